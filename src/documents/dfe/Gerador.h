// TGerador: the field writer under every fiscal XML writer. It appends groups and typed fields
// to its XML text, checks presence and sizes, and records each problem as an alert line.
#pragma once

#include "documents/dfe/ElementosLidos.h"
#include "documents/dfe/Tipos.h"
#include "documents/dfe/ValorCampo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace dfe {

class TGeradorOpcoes {
public:
    QChar DecimalChar = u'.';
    // Check and record alerts only: fields are not written (groups still are).
    bool SomenteValidar = false;
    // Every group and field on its own line, indented, ending with CR LF.
    bool IdentarXML = false;
    bool RetirarEspacos = true;
    bool RetirarAcentos = true;
    int TamanhoIdentacao = 3;
    // A decimal without fraction is written as an integer and sizes are not widened for the
    // decimal character.
    bool SuprimirDecimais = false;
    // An empty required field as "<tag/>" rather than "<tag></tag>".
    bool TagVaziaNoFormatoResumido = true;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    // What a line break inside a text value becomes (nothing by default).
    QString QuebraLinha;
};

class TGerador {
public:
    // The XML built so far; the document writer empties it before each document.
    QString ArquivoFormatoXML;
    // The fixed-layout TXT rendition, produced only while LayoutArquivoTXT holds templates.
    QString ArquivoFormatoTXT;
    QStringList LayoutArquivoTXT;
    // One line per alert, in order; only the owner empties it.
    QStringList ListaDeAlertas;
    QString IDNivel;
    TGeradorOpcoes Opcoes;
    QString Prefixo;
    // "|a|b|": groups whose tag text begins with an item stay out of the alert path
    // (FIgnorarTagNivel) or move the indentation one level back (FIgnorarTagIdentacao).
    QString FIgnorarTagNivel;
    QString FIgnorarTagIdentacao;
    // Set while a document read from outside is written back (not owned): a field goes out only
    // when the document had it, and then even when empty or zero, whatever its occurrence says.
    const TElementosLidos *ElementosLidos = nullptr;

    // TAG is the inside of the tag (name and attributes); "/name" closes the group.
    void wGrupo(const QString &TAG, const QString &ID = QString(), bool Identar = true);
    // ocorrencias: below 0 nothing, 0 optional (left out when empty), 1 required.
    void wCampo(TpcnTipoCampo Tipo, const QString &ID, const QString &TAG, int min, int max,
                int ocorrencias, const ValorCampo &valor, const QString &Descricao = QString(),
                bool ParseTextoXML = true, const QString &Atributo = QString());
    // CNPJ or CPF by the number of digits; a number with letters is always a CNPJ (alphanumeric).
    void wCampoCNPJCPF(const QString &ID1, const QString &ID2, const QString &CNPJCPF,
                       bool obrigatorio = true, bool PreencheZeros = true);
    // The CNPJ (CPF) of an address in Brazil (cPais 1058), an empty element elsewhere.
    void wCampoCNPJ(const QString &ID, const QString &CNPJ, int cPais, bool obrigatorio);
    void wCampoCPF(const QString &ID, const QString &CPF, int cPais, bool obrigatorio);
    // Swapped country and required flag would convert silently; refuse them at compile time.
    void wCampoCNPJ(const QString &, const QString &, bool, int) = delete;
    void wCampoCPF(const QString &, const QString &, bool, int) = delete;
    void wAlerta(const QString &ID, const QString &TAG, const QString &Descricao, const QString &Alerta);
    void wTexto(const QString &Texto);
    // Writes the XML (or TXT) text and a CR LF as UTF-8; throws base::Error when it cannot.
    bool SalvarArquivo(const QString &CaminhoArquivo, TpcnFormatoGravacao FormatoGravacao = fgXML);

    // Steps of the TXT rendition; nothing happens while LayoutArquivoTXT is empty.
    void gtNivel(const QString &ID);
    void gtCampo(const QString &Tag, const QString &ConteudoProcessado);
    void gtAjustarRegistros(const QString &ID);

    // Whether the document read had the next element named `tag` under the open groups (true when
    // no document read is being written).
    bool Presente(const QString &tag) const;
    // The path of the next element named `tag` under the open groups, as TElementosLidos names it
    // (paths are followed only while ElementosLidos is set).
    QString ProximoCaminho(const QString &tag) const;
    // Back at the root, for the next document (after one whose writing stopped half-way too).
    void ReiniciarCaminho()
    {
        m_caminho = {TNivelCaminho{}};
        m_niveisTXT.clear();
        m_inicioNivelTXT.clear();
    }

    // The path of open groups shown as %TAGNIVEL% in alerts.
    const QString &TagNivel() const { return FTagNivel; }
    int NivelIdentacao() const { return FNivelIdentacao; }

private:
    void addStringArquivoXML(const QString &texto);
    void atualizarTagNivel(const QString &texto, bool fechando);
    QString identacao() const;
    QString formatarCampo(TpcnTipoCampo Tipo, const ValorCampo &valor, int ocorrencias, int &tamMin,
                          int &tamMax, bool &vazio, const QString &ID, const QString &TAG,
                          const QString &Descricao);
    QString formatarDecimal(int casas, const ValorCampo &valor, int ocorrencias, int &tamMin,
                            int &tamMax, bool &vazio, const QString &ID, const QString &TAG,
                            const QString &Descricao);
    void wCampoDocumentoPais(const QString &ID, const QString &TAG, const QString &numero, int tamanho,
                             const QString &Descricao, bool (*valido)(const QString &), int cPais, bool obrigatorio);
    void escreverCampo(const QString &TAG, const QString &atributo, const QString &conteudo,
                       bool vazio, int ocorrencias, bool ParseTextoXML);

    // The open groups as element paths, each with how many children of each name it has had.
    struct TNivelCaminho {
        QString caminho;
        QHash<QString, int> filhos;
    };
    void atualizarCaminho(const QString &TAG, bool fechando);
    QString contarCaminho(const QString &nome);

    // A "|a|b|" list split once, again only when another list is given.
    struct TItensLista {
        QString fonte;
        QList<QStringView> itens;
        bool comecaCom(const QString &lista, const QString &texto);
    };
    TItensLista m_ignorarNivel;
    TItensLista m_ignorarIdentacao;

    QString FTagNivel;
    int FNivelIdentacao = 0;
    // TXT rendition: the identifiers of the open groups, so that closing a sub-group gives the
    // enclosing group's identifier back, and the first line taken in by the last opening of each
    // identifier, so that a field fills its own record and never one of an earlier item.
    QStringList m_niveisTXT;
    QHash<QString, int> m_inicioNivelTXT;
    QList<TNivelCaminho> m_caminho{TNivelCaminho{}};
};

} // namespace dfe
