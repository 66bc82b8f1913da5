// TLeitor: the field reader under the fiscal XML readers. It holds the document as text, cuts
// groups out of it level by level and reads typed fields and attributes of the current group.
#pragma once

#include "documents/dfe/Tipos.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>

class QTextStream;

namespace base {
class Currency;
}

namespace dfe {

class TElementosLidos;

class TLeitor {
public:
    static constexpr int kNiveis = 11; // level 0 (the whole document) to level 10

    // The whole document; readers assign it or load it with CarregarArquivo.
    QString Arquivo;
    // The current group, the text rCampo and rAtributo read; rExtrai sets it.
    QString Grupo;
    // Decimals read as digit strings with implied places ("1050" as 10.50 for tcDe2).
    bool FloatIsIntString = false;

    // The item-th group <TagInicio ...>...</TagFim> (TagFim empty: TagInicio) cut from the text of
    // level nivel-1; it becomes level nivel and Grupo. Empty when absent, and then the level keeps
    // its previous text. Reading items 1, 2, 3... of one level in turn costs one pass in total.
    QString rExtrai(int nivel, const QString &TagInicio, const QString &TagFim = QString(), int item = 1);
    // Element TAG of Grupo (letter case ignored) converted by type: QString, int, qlonglong,
    // double, QDate, QDateTime or QTime. Missing: empty text, 0 or a null date. TAGparada: a tag
    // whose opening before TAG means TAG is not in this group. Throws base::Error for content the
    // type cannot hold (an integer with decimals, an impossible date).
    QVariant rCampo(TpcnTipoCampo Tipo, const QString &TAG, const QString &TAGparada = QString());
    // rExtrai(nivel, Tag, {}, item) told as present or absent, without making the group's text
    // when the tree is held.
    bool rGrupo(int nivel, const QString &Tag, int item = 1);
    // Whether the current group has an element <nome> (this letter case, without attributes).
    bool rContem(const QString &nome);
    // A decimal element read straight into fixed point while the tree is held and its text is
    // plain ("-12.5", up to four places): true with `valor` set (zero when absent). False when the
    // caller must read it as text.
    bool rMoeda(const QString &TAG, base::Currency &valor);
    // The same for a decimal read as a double.
    bool rReal(const QString &TAG, double &valor);
    // The same for a whole number read from its digits alone (0 when too large for an int).
    bool rInteiroDigitos(const QString &TAG, int &valor);
    // CNPJ, or CPF when CNPJ is empty.
    QString rCampoCNPJCPF(const QString &TAGparada = QString());
    // Attribute value in Grupo, searched from Tag's position when Tag comes after its first match.
    QString rAtributo(const QString &Atributo, const QString &Tag = QString());

    // Calls `ler` with the number of each <det nItem=...> item of the document, in order, while
    // Arquivo holds only that item's text, so that every lookup stays inside it; Arquivo and Grupo
    // are the whole document again afterwards. When `ler` throws, Arquivo keeps the failing item's
    // text (the reader's error shows where it stopped). Items lie between the first
    // item and the totals: a text without totals has none. `aspas` is the quote the document uses;
    // `semQuebras` drops the line ends a loaded file got.
    void ParaCadaItem(QChar aspas, bool semQuebras, const std::function<void(const QString &numero)> &ler);

    // Parses Arquivo once with libxml2. While the tree is held, groups, fields, attributes and
    // items are looked up by element in document order, with the results the text searches give,
    // and Grupo is left alone (rExtrai still gives a group's text). False, and the text is searched
    // as before, when Arquivo is not well-formed XML. `lidos` gets the record of the elements the
    // document had, made from the same parse.
    bool CarregarArvore(TElementosLidos *lidos = nullptr);
    void DescartarArvore();
    bool EmArvore() const;

    // Loads a file: by its byte-order mark, else as UTF-8; every line followed by CR LF. Throws
    // base::Error when the file cannot be read or is not valid in its encoding.
    bool CarregarArquivo(const QString &CaminhoArquivo);
    bool CarregarArquivo(QTextStream &stream);

    // Position (from 1) of the last SubStr in S, 0 when none.
    static int PosLast(const QString &SubStr, const QString &S);
    void GroupStore();
    void GroupRestore(bool ARemoveLast = true);

private:
    // Where the skipping of closing tags stopped on the last cut of a level, so the next item of
    // the same source continues from there instead of from the start.
    struct Salto {
        QString fonte; // shares the source's buffer: same buffer, same text
        QString tagFim;
        int pulados = 0;
        qsizetype posicao = 0;
    };

    // Where an element name first opens as "<NAME>" and first closes as "</NAME>" in Grupo
    // (positions of the '<'), -1 when it does not.
    struct Marcas {
        qsizetype abre = -1;
        qsizetype fecha = -1;
    };
    // Grupo with every character upper-cased on its own (same length, same positions), and the
    // marks of every element name in it, made in one pass when Grupo changes: a field lookup is
    // then one hash lookup, and an absent optional field costs no search of the text.
    const QString &grupoMaiusculo();
    Marcas marcas(QStringView nomeMaiusculo);
    // Where the item-th group can start: after the closing tags of the items before it.
    qsizetype pularItens(int nivel, const QString &fonte, QStringView T, int item);
    // The trimmed text of element `tag` (upper case) in Grupo, empty when it is not there.
    QString textoDoCampo(QStringView tag, const QString &TAGparada);

    // The names of the elements that open in a level's text (a name with a prefix also under the
    // part before its ':'): a group whose name is not there is known absent without a search.
    struct NomesAbertos {
        QString fonte; // shares the text's buffer: same buffer, same text
        QSet<QStringView> nomes;
    };
    bool podeConter(int nivel, const QString &fonte, QStringView nome);

    // The same reads on the parsed tree (LeitorArvore.cpp).
    struct Arvore;
    bool grupoArvore(int nivel, const QString &TagInicio, int item);
    QString textoArvore(const QString &TAG, const QString &TAGparada, bool &simples);
    QString atributoArvore(const QString &Atributo, const QString &Tag);
    bool contemArvore(const QString &nome);
    void itensArvore(const std::function<void(const QString &numero)> &ler);
    QString grupoArvoreComoTexto();
    // The tree stays with the reader that parsed it: a copy searches the text.
    struct ArvorePropria {
        std::shared_ptr<Arvore> p;
        ArvorePropria() = default;
        ArvorePropria(const ArvorePropria &) {}
        ArvorePropria &operator=(const ArvorePropria &)
        {
            p.reset();
            return *this;
        }
        ArvorePropria(ArvorePropria &&) = default;
        ArvorePropria &operator=(ArvorePropria &&) = default;
    };
    ArvorePropria FArvore;

    QString FGrupoBase;
    QString FGrupoMaiusculo;
    std::array<NomesAbertos, kNiveis> FNomesAbertos;
    QHash<QStringView, Marcas> FMarcas; // names viewed in FGrupoMaiusculo
    std::array<QString, kNiveis> FNivel;
    std::array<Salto, kNiveis> FSaltos;
    QStringList FGroup;
};

} // namespace dfe
