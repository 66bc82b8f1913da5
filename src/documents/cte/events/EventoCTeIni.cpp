// The CT-e event list from ini text: EVENTOnnn sections with their detail sections.
#include "documents/cte/events/EventoCTe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/SecaoIni.h"

using docfiscal::SecaoIni;
using docfiscal::SecaoNumerada;
using namespace dfe;

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// A missing end-marker key reads as "FIM", which ends its list as an empty one does.
bool fimDaLista(const SecaoIni &s, const QString &chave)
{
    // The end test serves every numbered list here. A gap in the numbering ends a list too: with
    // sections 001 and 003 present, the read of 002 yields "FIM" and 003 is never reached.
    const QString valor = s.texto(chave, u"FIM"_s);
    return valor.isEmpty() || valor == u"FIM";
}

// Empty text, "0" and text that DataHoraIni cannot convert all come back as a null QDateTime, so
// callers cannot tell a missing date from a malformed one.
QDateTime dataHora(const SecaoIni &s, const QString &chave)
{
    const QString texto = s.texto(chave).trimmed();
    if (texto.isEmpty() || texto == u"0")
        return {};
    return docfiscal::DataHoraIni(texto).value_or(QDateTime());
}

Currency moeda(const SecaoIni &s, const QString &chave)
{
    return s.moeda(chave);
}

// Shared by the counting pass and lerEvento, so both classify a section in the same way.
TpcnTpEvento tipoDoEvento(const SecaoIni &s)
{
    bool ok = false;
    return StrToTpEventoCTe(ok, s.texto(u"tpEvento"_s));
}

// Correction sections (DETEVENTOnnn) and delivery keys (infEntregannnn) carry no event number: a
// text with two such events could only give both the first one's details, so it is refused.
void recusarDetalhesAmbiguos(const base::IniFile &ini)
{
    int cartas = 0, entregas = 0;
    // This loop must walk the sections with the same numbering and end test as the one in
    // LerFromIni; otherwise an event could be read without having been counted.
    for (int n = 1;; ++n) {
        const SecaoIni s(ini, SecaoNumerada(u"EVENTO"_s, n));
        if (fimDaLista(s, u"chCTe"_s))
            break;
        const TpcnTpEvento tipo = tipoDoEvento(s);
        cartas += tipo == teCCe;
        // Both delivery types take their keys from the same infEntrega sections, so they share one
        // counter: one of each makes entregas 2 and the text is refused.
        entregas += tipo == teComprEntrega || tipo == teInsucessoEntregaCTe;
    }
    // The two counters are tested separately, because one correction letter beside one delivery
    // event is unambiguous: they read different detail sections.
    if (cartas > 1)
        throw base::Error(u"O INI informa mais de uma Carta de Correção: as seções DETEVENTO não dizem a qual "
                          u"evento pertencem. Informe uma Carta de Correção por vez."_s);
    if (entregas > 1)
        throw base::Error(u"O INI informa mais de um evento de entrega: as seções infEntrega não dizem a qual "
                          u"evento pertencem. Informe um evento de entrega por vez."_s);
}

void lerCorrecoes(const base::IniFile &ini, TDetEvento &d)
{
    for (int n = 1;; ++n) {
        const SecaoIni s(ini, SecaoNumerada(u"DETEVENTO"_s, n));
        if (fimDaLista(s, u"grupoAlterado"_s))
            break;
        // The item is appended first and filled in place, which is safe only after the end test
        // has accepted the section.
        TInfCorrecaoCollectionItem *c = d.infCorrecao.New();
        c->grupoAlterado = s.texto(u"grupoAlterado"_s);
        c->campoAlterado = s.texto(u"campoAlterado"_s);
        c->valorAlterado = s.texto(u"valorAlterado"_s);
        c->nroItemAlterado = s.inteiro(u"nroItemAlterado"_s, 0);
    }
}

void lerEPEC(const base::IniFile &ini, const SecaoIni &s, TDetEvento &d)
{
    d.vICMS = moeda(s, u"vICMS"_s);
    d.vICMSST = moeda(s, u"vICMSST"_s);
    d.vTPrest = moeda(s, u"vTPrest"_s);
    d.vCarga = moeda(s, u"vCarga"_s);
    d.modal = s.codigo(StrToModal, u"modal"_s, u"01"_s);
    d.UFIni = s.texto(u"UFIni"_s);
    d.UFFim = s.texto(u"UFFim"_s);
    d.dhEmi = dataHora(s, u"dhEmi"_s);
    // The taker comes from the single TOMADOR section, which has no number, while the values,
    // route and emission date come from the event's own section.
    const SecaoIni toma(ini, u"TOMADOR"_s);
    d.toma = toma.codigo(StrToTomador, u"toma"_s, u"1"_s);
    d.UF = toma.texto(u"UF"_s);
    d.CNPJCPF = toma.texto(u"CNPJCPF"_s);
    d.IE = toma.texto(u"IE"_s);
}

// A party of GTV item GGG; false when its section (or its CNPJCPF) is missing.
bool lerParte(const base::IniFile &ini, const QString &nome, TInfRemDest &p)
{
    const SecaoIni s(ini, nome);
    const QString documento = s.texto(u"CNPJCPF"_s);
    // On a missing document p is left untouched, and the false result tells lerGTV to stop.
    if (documento.isEmpty())
        return false;
    p.CNPJCPF = documento;
    p.IE = s.texto(u"IE"_s);
    p.UF = s.texto(u"UF"_s);
    p.xNome = s.texto(u"xNome"_s);
    return true;
}

void lerGTV(const base::IniFile &ini, TDetEvento &d)
{
    for (int n = 1;; ++n) {
        const SecaoIni s(ini, SecaoNumerada(u"infGTV"_s, n));
        if (fimDaLista(s, u"nDoc"_s))
            break;
        TInfGTVCollectionItem *g = d.infGTV.New();
        g->nDoc = s.texto(u"nDoc"_s);
        g->id = s.texto(u"id"_s);
        g->serie = s.texto(u"serie"_s);
        g->subserie = s.texto(u"subserie"_s);
        g->dEmi = dataHora(s, u"dEmi"_s);
        g->nDV = s.inteiro(u"nDV"_s, 0);
        g->qCarga = moeda(s, u"qCarga"_s);
        g->placa = s.texto(u"placa"_s);
        g->UF = s.texto(u"UF"_s);
        g->RNTRC = s.texto(u"RNTRC"_s);
        // The item number becomes part of the names of its child sections. For n = 2, GGG is
        // "002": the first kind is read from infEspecie002001 and the parties from rem002 and
        // dest002.
        const QString GGG = IntToStrZero(n, 3);
        for (int e = 1;; ++e) {
            const SecaoIni esp(ini, SecaoNumerada(u"infEspecie"_s + GGG, e));
            if (fimDaLista(esp, u"tpEspecie"_s))
                break;
            TInfEspecieCollectionItem *item = g->infEspecie.New();
            item->tpEspecie = esp.codigo(StrToEspecie, u"tpEspecie"_s, {});
            item->vEspecie = moeda(esp, u"vEspecie"_s);
        }
        // The sender is read first, and without it the recipient is not tried. A missing party
        // ends the whole GTV list, not just this item; the item already appended stays in it.
        if (!lerParte(ini, u"rem"_s + GGG, g->rem) || !lerParte(ini, u"dest"_s + GGG, g->dest))
            break;
    }
}

void lerEntregas(const base::IniFile &ini, TDetEvento &d)
{
    for (int n = 1;; ++n) {
        // The number has four digits here, unlike the other lists: the first section is
        // infEntrega0001.
        const SecaoIni s(ini, SecaoNumerada(u"infEntrega"_s, n, 4));
        if (fimDaLista(s, u"chNFe"_s))
            break;
        d.infEntrega.New()->chNFe = s.texto(u"chNFe"_s);
    }
}

void lerEvento(const base::IniFile &ini, const SecaoIni &s, TInfEvento &e)
{
    e.chCTe = s.texto(u"chCTe"_s);
    // A missing cOrgao is stored as 0, which leaves TInfEvento::cOrgao() to derive the code from
    // the key.
    e.SetcOrgao(s.inteiro(u"cOrgao"_s, 0));
    e.CNPJ = s.texto(u"CNPJ"_s);
    e.dhEvento = dataHora(s, u"dhEvento"_s);
    e.tpEvento = tipoDoEvento(s);
    // A missing sequence number reads as 1, not as the field's own default of 0.
    e.nSeqEvento = s.inteiro(u"nSeqEvento"_s, 1);
    TDetEvento &d = e.detEvento;
    d.xJust = s.texto(u"xJust"_s);
    d.nProt = s.texto(u"nProt"_s);
    d.nProtCE = s.texto(u"nProtCE"_s);
    d.nProtIE = s.texto(u"nProtIE"_s);
    d.SetxCondUso({});
    // tpEvento must be set before this point, since it selects the details to read. A type without
    // a case keeps just the common fields read above.
    switch (e.tpEvento) {
    case teCCe:
        lerCorrecoes(ini, d);
        break;
    case teEPEC:
        lerEPEC(ini, s, d);
        break;
    case teMultiModal:
        d.xRegistro = s.texto(u"xRegistro"_s);
        d.nDoc = s.texto(u"nDoc"_s);
        break;
    case tePrestDesacordo:
        d.xOBS = s.texto(u"xObs"_s);
        break;
    case teGTV:
        lerGTV(ini, d);
        break;
    case teComprEntrega:
        d.UF = s.texto(u"UF"_s);
        d.nDoc = s.texto(u"nDoc"_s);
        d.xNome = s.texto(u"xNome"_s);
        d.hashEntrega = s.texto(u"hashEntrega"_s);
        d.dhEntrega = dataHora(s, u"dhEntrega"_s);
        d.dhHashEntrega = dataHora(s, u"dhHashEntrega"_s);
        d.latitude = s.real(u"latitude"_s);
        d.longitude = s.real(u"longitude"_s);
        // The delivery keys are looked up in the whole ini, not in this event's section, which
        // relies on recusarDetalhesAmbiguos having admitted at most one delivery event.
        lerEntregas(ini, d);
        break;
    case teInsucessoEntregaCTe:
        d.UF = s.texto(u"UF"_s);
        d.xJustMotivo = s.texto(u"xJustMotivo"_s);
        d.hashTentativaEntrega = s.texto(u"hashTentativaEntrega"_s);
        d.dhTentativaEntrega = dataHora(s, u"dhTentativaEntrega"_s);
        d.dhHashTentativaEntrega = dataHora(s, u"dhHashTentativaEntrega"_s);
        d.nTentativa = s.inteiro(u"nTentativa"_s, 0);
        d.tpMotivo = s.codigo(StrToTpMotivoCTe, u"tpMotivo"_s, u"1"_s);
        d.latitude = s.real(u"latitude"_s);
        d.longitude = s.real(u"longitude"_s);
        lerEntregas(ini, d);
        break;
    default:
        break;
    }
}

} // namespace

bool TEventoCTe::LerFromIni(const QString &AIniString, bool)
{
    // Cleared before the text is opened, so a failure in AbrirIni leaves an empty list rather than
    // the events of an earlier call.
    Evento.Clear();
    const base::IniFile ini = docfiscal::AbrirIni(AIniString);
    // Must run before the first item is appended, so that a refused text leaves no partly filled
    // list.
    recusarDetalhesAmbiguos(ini);
    // The batch number sits in the EVENTO section without a number; empty or non-numeric text
    // gives 0.
    idLote = SecaoIni(ini, u"EVENTO"_s).texto(u"idLote"_s).trimmed().toLongLong();
    for (int n = 1;; ++n) {
        const SecaoIni s(ini, SecaoNumerada(u"EVENTO"_s, n));
        if (fimDaLista(s, u"chCTe"_s))
            break;
        lerEvento(ini, s, Evento.New()->InfEvento);
    }
    // Failures are reported by exceptions, so a text with no events also returns true, with Evento
    // empty.
    return true;
}

} // namespace cte
