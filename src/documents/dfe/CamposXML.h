// The fields of one XML group declared once, as a table that the document's writer walks through
// TGerador and its reader through TLeitor: tag, ID, type, sizes, occurrence, description and the
// member of the model the field maps to. Groups with choices, conditions or lists keep that
// logic in code and use tables for their leaves. The exchange texts that carry the same fields (the
// NF-e INI) take their keys from the table too, and read and write the members through it.
#pragma once

#include "documents/dfe/Gerador.h"
#include "documents/dfe/Leitor.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace dfe {

// Typed reads of the element `tag` in Leitor.Grupo; an absent tag gives an empty text, 0 or a
// null date.
QString LerTexto(TLeitor &leitor, const QString &tag); // entities decoded
QString LerBruto(TLeitor &leitor, const QString &tag); // as written
int LerInteiro(TLeitor &leitor, const QString &tag);   // digits only, 0 when too large
base::Currency LerMoeda(TLeitor &leitor, const QString &tag); // exact, from the decimal text
double LerReal(TLeitor &leitor, const QString &tag);
QDateTime LerData(TLeitor &leitor, const QString &tag);
QDateTime LerDataHora(TLeitor &leitor, const QString &tag);
QDateTime LerHora(TLeitor &leitor, const QString &tag); // that time on the null date
// A coded field through its from-text converter (unknown codes give the converter's fallback).
template <typename E>
E LerCodigo(TLeitor &leitor, E (*conversor)(bool &, const QString &), const QString &tag)
{
    bool ok = false;
    return conversor(ok, LerTexto(leitor, tag));
}

// A format that a later layout changed (rates got four decimals in 3.10, unit values ten in 2.00):
// from layout `desde` on the field is written as `tipo` of up to `max` characters.
struct TFormatoDesde {
    double desde = 0; // 0: the declared format in every layout
    TpcnTipoCampo tipo = tcStr;
    int max = 0;
};

enum class TLeituraInteiroIni { Padrao, Estrita, ZeroSeInvalido };

// What a field declares beyond its place in the layout. Versions are layout versions as numbers
// (3.10 is 3.1); both the writer and the reader skip a field outside [desde, ate).
template <class G>
struct TOpcoesCampo {
    double desde = 0;
    double ate = 0; // 0: still in the current layout
    // Written only when this holds for the group (the reader reads the field regardless).
    bool (*se)(const G &) = nullptr;
    // The text the writer puts out instead of the member's own (only digits, for instance).
    QString (*escrita)(const QString &) = nullptr;
    // False for the value written: a "Conteúdo inválido" alert follows the field.
    bool (*valido)(const QString &) = nullptr;
    // The description of that alert when it is not the field's own.
    const char16_t *descricaoInvalido = nullptr;
    bool ParseTextoXML = true;
    // Left to the reader's code (read in another way) or only read.
    bool somenteEscrita = false;
    // Required when this holds for the group and optional otherwise (the declared occurrence
    // is ignored).
    bool (*obrigatorioSe)(const G &) = nullptr;
    TFormatoDesde formato{};
    // The text of the invalid-content alert when the layout's manual gives another.
    const char16_t *mensagemInvalido = nullptr;
    // Read only when the document holds a non-blank value: a form that leaves the field out keeps
    // what the model holds.
    bool somenteSeLido = false;
    // The exchange texts that carry the same fields (the INI): the key when it is not the tag, the
    // older descriptive keys read in its absence (several are separated by "|" and read in that
    // order), the value read when all are absent, and the rows those texts leave out (an older
    // layout's second tag for one member).
    const char16_t *chaveIni = nullptr;
    const char16_t *chaveIniAntiga = nullptr;
    const char16_t *padraoIni = nullptr;
    bool foraIni = false;
    // The key the text's writer puts out when it is not the one read first (an older name that
    // the texts in use still carry).
    const char16_t *chaveIniEscrita = nullptr;
    // Written to the text only when this holds (the reader reads the key regardless).
    bool (*seIni)(const G &) = nullptr;
    // How the text's integer is taken: as the INI reads any number (a bad text gives the default),
    // strictly (a bad text stops the reading), or as 0 when the text is no integer.
    TLeituraInteiroIni inteiroIni = TLeituraInteiroIni::Padrao;
    // An empty value in the text keeps what the member held.
    bool vazioMantemIni = false;
};

// A field's value as an exchange text holds it, taken as the member's type: the text's reader
// says how its numbers and dates are written.
class TFonteCampo {
public:
    virtual ~TFonteCampo() = default;
    virtual QString texto() const = 0;
    virtual int inteiro() const = 0;
    virtual base::Currency moeda() const = 0;
    virtual double real() const = 0;
    virtual QDateTime dataHora() const = 0;
};

template <class G>
class TCampoXML {
public:
    using Opcoes = TOpcoesCampo<G>;

    TpcnTipoCampo Tipo;
    QString ID;
    QString TAG;
    int min;
    int max;
    int ocorrencias;
    QString Descricao;
    Opcoes opcoes;

    // A member holding text, a number, money, a date or a time.
    template <class M>
    TCampoXML(TpcnTipoCampo tipo, QStringView id, QStringView tag, int tamMin, int tamMax, int ocorr,
              M G::*membro, QStringView descricao = {}, Opcoes o = {})
        : Tipo(tipo), ID(id.toString()), TAG(tag.toString()), min(tamMin), max(tamMax), ocorrencias(ocorr),
          Descricao(descricao.toString()), opcoes(o)
    {
        m_valor = [membro](const G &g) { return ValorCampo(g.*membro); };
        m_ler = [membro, tipo](G &g, TLeitor &l, const QString &t) { g.*membro = lerMembro<M>(l, tipo, t); };
        m_definir = [membro](G &g, const TFonteCampo &f, bool vazioMantem) {
            if constexpr (std::is_same_v<M, QString>) {
                const QString lido = f.texto();
                if (!vazioMantem || !lido.isEmpty())
                    g.*membro = lido;
            } else {
                g.*membro = daFonte<M>(f);
            }
        };
    }

    // A coded member, written and read through its pair of converters.
    template <class E>
        requires std::is_enum_v<E>
    TCampoXML(TpcnTipoCampo tipo, QStringView id, QStringView tag, int tamMin, int tamMax, int ocorr,
              E G::*membro, QString (*paraTexto)(E), E (*deTexto)(bool &, const QString &),
              QStringView descricao = {}, Opcoes o = {})
        : Tipo(tipo), ID(id.toString()), TAG(tag.toString()), min(tamMin), max(tamMax), ocorrencias(ocorr),
          Descricao(descricao.toString()), opcoes(o)
    {
        m_valor = [membro, paraTexto](const G &g) { return ValorCampo(paraTexto(g.*membro)); };
        m_ler = [membro, deTexto](G &g, TLeitor &l, const QString &t) { g.*membro = LerCodigo(l, deTexto, t); };
        m_definir = [membro, deTexto](G &g, const TFonteCampo &f, bool) {
            bool ok = false;
            g.*membro = deTexto(ok, f.texto());
        };
    }

    // A value the group keeps in another form (one moment seen as a date and as a time): taken
    // through the group's function and set from the value read. The exchange texts do not carry it.
    TCampoXML(TpcnTipoCampo tipo, QStringView id, QStringView tag, int tamMin, int tamMax, int ocorr,
              ValorCampo (*obter)(const G &), void (*definirLido)(G &, const QVariant &), QStringView descricao = {},
              Opcoes o = {})
        : Tipo(tipo), ID(id.toString()), TAG(tag.toString()), min(tamMin), max(tamMax), ocorrencias(ocorr),
          Descricao(descricao.toString()), opcoes(o)
    {
        opcoes.foraIni = true;
        m_valor = obter;
        m_ler = [tipo, definirLido](G &g, TLeitor &l, const QString &t) { definirLido(g, l.rCampo(tipo, t)); };
        m_definir = [](G &, const TFonteCampo &, bool) {};
    }

    bool naVersao(double versao) const
    {
        return versao >= opcoes.desde && (opcoes.ate <= 0 || versao < opcoes.ate);
    }
    TpcnTipoCampo tipoNaVersao(double versao) const
    {
        return opcoes.formato.desde > 0 && versao >= opcoes.formato.desde ? opcoes.formato.tipo : Tipo;
    }
    int maxNaVersao(double versao) const
    {
        return opcoes.formato.desde > 0 && versao >= opcoes.formato.desde ? opcoes.formato.max : max;
    }
    int ocorrenciasPara(const G &g) const
    {
        return opcoes.obrigatorioSe ? (opcoes.obrigatorioSe(g) ? 1 : 0) : ocorrencias;
    }
    ValorCampo valor(const G &g) const { return m_valor(g); }
    void ler(G &g, TLeitor &l) const
    {
        if (!opcoes.somenteSeLido || !LerTexto(l, TAG).trimmed().isEmpty())
            m_ler(g, l, TAG);
    }
    QString ChaveIni() const { return opcoes.chaveIni ? QString::fromUtf16(opcoes.chaveIni) : TAG; }
    QString ChaveIniEscrita() const
    {
        return opcoes.chaveIniEscrita ? QString::fromUtf16(opcoes.chaveIniEscrita) : ChaveIni();
    }
    // The member from an exchange text's value.
    void definir(G &g, const TFonteCampo &fonte) const { m_definir(g, fonte, opcoes.vazioMantemIni); }

private:
    template <class M>
    static M lerMembro(TLeitor &l, TpcnTipoCampo tipo, const QString &tag)
    {
        // Texts are decoded; codes, keys and numbers in text members are taken as written.
        if constexpr (std::is_same_v<M, QString>)
            return tipo == tcStr || tipo == tcStrOrig ? LerTexto(l, tag) : LerBruto(l, tag);
        else if constexpr (std::is_same_v<M, int>)
            return LerInteiro(l, tag);
        else if constexpr (std::is_same_v<M, qint64>)
            return l.rCampo(tcInt64, tag).toLongLong();
        else if constexpr (std::is_same_v<M, base::Currency>)
            return LerMoeda(l, tag);
        else if constexpr (std::is_same_v<M, double>)
            return LerReal(l, tag);
        else if constexpr (std::is_same_v<M, QDateTime>)
            return tipo == tcDat ? LerData(l, tag) : tipo == tcHor ? LerHora(l, tag) : LerDataHora(l, tag);
        else
            static_assert(sizeof(M) == 0, "campo de tipo sem leitura declarada");
    }

    template <class M>
    static M daFonte(const TFonteCampo &f)
    {
        if constexpr (std::is_same_v<M, QString>)
            return f.texto();
        else if constexpr (std::is_same_v<M, int> || std::is_same_v<M, qint64>)
            return f.inteiro();
        else if constexpr (std::is_same_v<M, base::Currency>)
            return f.moeda();
        else if constexpr (std::is_same_v<M, double>)
            return f.real();
        else
            return f.dataHora();
    }

    std::function<ValorCampo(const G &)> m_valor;
    std::function<void(G &, TLeitor &, const QString &)> m_ler;
    std::function<void(G &, const TFonteCampo &, bool)> m_definir;
};

template <class G>
using TCamposXML = std::vector<TCampoXML<G>>;

// Writes the fields of the table present in `versao`, in order, for one group whose tag the
// caller opened. For a document read (gerador.ElementosLidos set) a field's condition gives way to
// what the document had: the field is offered to the writer, which puts it out when it was there;
// of two declarations of one tag (one per condition) only the first is offered.
template <class G>
void wCampos(TGerador &gerador, const TCamposXML<G> &campos, const G &grupo, double versao)
{
    const bool lido = gerador.ElementosLidos != nullptr;
    QStringList oferecidos;
    for (const TCampoXML<G> &c : campos) {
        if (!c.naVersao(versao))
            continue;
        if (lido ? oferecidos.contains(c.TAG) : (c.opcoes.se && !c.opcoes.se(grupo)))
            continue;
        if (lido)
            oferecidos << c.TAG;
        ValorCampo valor = c.valor(grupo);
        if (c.opcoes.escrita)
            valor = c.opcoes.escrita(valor.texto());
        const int ocorrencias = c.ocorrenciasPara(grupo);
        gerador.wCampo(c.tipoNaVersao(versao), c.ID, c.TAG, c.min, c.maxNaVersao(versao), ocorrencias, valor,
                       c.Descricao, c.opcoes.ParseTextoXML);
        // An optional field left out is not a content to judge.
        const bool ausente = ocorrencias == 0 && valor.texto().trimmed().isEmpty();
        if (c.opcoes.valido && !ausente && !c.opcoes.valido(valor.texto()))
            gerador.wAlerta(c.ID, c.TAG,
                            c.opcoes.descricaoInvalido ? QString::fromUtf16(c.opcoes.descricaoInvalido) : c.Descricao,
                            c.opcoes.mensagemInvalido ? QString::fromUtf16(c.opcoes.mensagemInvalido)
                                                      : QStringLiteral("Conteúdo inválido"));
    }
}

// One field of a declared table as one variant of the group uses it, by its tag: the ID,
// occurrence, format or condition that the variant gives it where they differ from the declaration.
// A format given here is fixed in every layout.
template <class G>
struct TUsoCampo {
    QStringView tag;
    QStringView id = {};
    std::optional<int> ocorrencias = {};
    std::optional<TpcnTipoCampo> tipo = {};
    std::optional<int> max = {};
    bool (*se)(const G &) = nullptr;
    // False: this variant leaves the field out (a layout or an option that the writer's code
    // decided on when it built the list).
    bool usado = true;
    std::optional<int> min = {};
};

// The fields that one variant of a group has, in its order, taken from the group's declarations:
// variants that share most fields declare each one once.
template <class G>
TCamposXML<G> SelecaoCampos(const TCamposXML<G> &declarados, std::span<const TUsoCampo<G>> usos)
{
    TCamposXML<G> campos;
    campos.reserve(usos.size());
    for (const TUsoCampo<G> &uso : usos) {
        if (!uso.usado)
            continue;
        auto c = std::find_if(declarados.begin(), declarados.end(),
                              [&](const TCampoXML<G> &d) { return d.TAG == uso.tag; });
        if (c == declarados.end())
            throw std::logic_error("campo não declarado no grupo: " + uso.tag.toString().toStdString());
        TCampoXML<G> &campo = campos.emplace_back(*c);
        if (!uso.id.isEmpty())
            campo.ID = uso.id.toString();
        if (uso.ocorrencias)
            campo.ocorrencias = *uso.ocorrencias;
        if (uso.tipo) {
            campo.Tipo = *uso.tipo;
            campo.opcoes.formato = {};
        }
        if (uso.max)
            campo.max = *uso.max;
        if (uso.min)
            campo.min = *uso.min;
        if (uso.se)
            campo.opcoes.se = uso.se;
    }
    return campos;
}
template <class G>
TCamposXML<G> SelecaoCampos(const TCamposXML<G> &declarados, std::initializer_list<TUsoCampo<G>> usos)
{
    return SelecaoCampos(declarados, std::span<const TUsoCampo<G>>(usos.begin(), usos.size()));
}

// The table without the rows of these tags (every declaration of each): the variant of a group
// that leaves some fields to another party.
template <class G>
TCamposXML<G> SemCampos(const TCamposXML<G> &declarados, std::initializer_list<QStringView> tags)
{
    TCamposXML<G> campos;
    for (const TCampoXML<G> &c : declarados)
        if (std::find(tags.begin(), tags.end(), QStringView(c.TAG)) == tags.end())
            campos.push_back(c);
    return campos;
}

// The rows of a table that an exchange text carries, in order: one per tag (the first declaration),
// whatever the layout, and without the XML's conditions.
template <class G, class F>
void ParaCadaCampoIni(const TCamposXML<G> &campos, F &&f)
{
    QStringList vistas;
    for (const TCampoXML<G> &c : campos) {
        if (c.opcoes.foraIni || vistas.contains(c.TAG))
            continue;
        vistas << c.TAG;
        f(c);
    }
}

// Reads the fields of the table present in `versao` from Leitor.Grupo into the group.
template <class G>
void rCampos(TLeitor &leitor, const TCamposXML<G> &campos, G &grupo, double versao)
{
    for (const TCampoXML<G> &c : campos)
        if (c.naVersao(versao) && !c.opcoes.somenteEscrita)
            c.ler(grupo, leitor);
}

} // namespace dfe
