// Reader of the CT-e event answer, the processed event and the signed event.
#include "documents/cte/events/RetEventoCTe.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/RetEnvDFe.h"

#include <exception>

using namespace dfe;

namespace cte {

using namespace Qt::StringLiterals;

// Outside the unnamed namespace because the protocol-query reader calls it too. The ok flag is
// dropped, so an unknown code does not make a read fail.
TpcnTipoAmbiente LerTipoAmbiente(const TDAZuXmlNode *pai)
{
    bool ok = false;
    return StrToTipoAmbiente(ok, LerTexto(pai, u"tpAmb"_s));
}

namespace {

// Serves both the event and its answer. For the event the result also decides, through
// grupoDoTipo, which detail group is read.
TpcnTpEvento tipoEvento(const TDAZuXmlNode *pai)
{
    bool ok = false;
    return StrToTpEventoCTe(ok, LerTexto(pai, u"tpEvento"_s));
}

// The number passes through a double on its way to Currency. The field format is xcDe2 unless the
// caller names another, as lerGTV does with xcDe4 for qCarga.
Currency valor(const TDAZuXmlNode *pai, const QString &nome, TDAZuTipoCampoXml tipo = xcDe2)
{
    return Currency::fromDouble(LerConteudoNo(FilhoPorNome(pai, nome), tipo).toDouble());
}

// For latitude and longitude, which stay plain doubles and are read in the xcDe6 format instead of
// a money format.
double decimal6(const TDAZuXmlNode *pai, const QString &nome)
{
    return LerConteudoNo(FilhoPorNome(pai, nome), xcDe6).toDouble();
}

void lerParte(const TDAZuXmlNode *no, TInfRemDest &p)
{
    p.CNPJCPF = LerCNPJCPF(no);
    p.IE = LerTexto(no, u"IE"_s);
    p.UF = LerTexto(no, u"UF"_s);
    p.xNome = LerTexto(no, u"xNome"_s);
}

void lerGTV(const TDAZuXmlNode *no, TInfGTVCollectionItem &g)
{
    bool ok = false;
    g.nDoc = LerTexto(no, u"nDoc"_s);
    g.id = LerTexto(no, u"id"_s);
    g.serie = LerTexto(no, u"serie"_s);
    g.subserie = LerTexto(no, u"subserie"_s);
    // The XML has a bare date while the model keeps a date-time, so a valid day is stored at
    // midnight: 2024-03-05 becomes 2024-03-05 00:00. An invalid one gives a null QDateTime, which
    // callers can tell from a real day.
    const QDate dEmi = LerConteudoNo(FilhoPorNome(no, u"dEmi"_s), xcDat).toDate();
    g.dEmi = dEmi.isValid() ? QDateTime(dEmi, QTime(0, 0)) : QDateTime();
    g.nDV = LerInteiro(no, u"nDV"_s);
    g.qCarga = valor(no, u"qCarga"_s, xcDe4);
    g.placa = LerTexto(no, u"placa"_s);
    g.UF = LerTexto(no, u"UF"_s);
    g.RNTRC = LerTexto(no, u"RNTRC"_s);
    for (const TDAZuXmlNode *esp : FilhosPorNome(no, u"infEspecie"_s)) {
        TInfEspecieCollectionItem *e = g.infEspecie.New();
        e->tpEspecie = StrToEspecie(ok, LerTexto(esp, u"tpEspecie"_s));
        e->vEspecie = valor(esp, u"vEspecie"_s);
    }
    if (const TDAZuXmlNode *rem = FilhoPorNome(no, u"rem"_s))
        lerParte(rem, g.rem);
    if (const TDAZuXmlNode *dest = FilhoPorNome(no, u"dest"_s))
        lerParte(dest, g.dest);
}

// The EPEC taker, inside toma4 (toma04 in layout 2.00), where the writer puts it.
void lerTomador(const TDAZuXmlNode *grupo, TDetEvento &d)
{
    const TDAZuXmlNode *toma = FilhoPorNome(grupo, u"toma4"_s);
    if (!toma)
        toma = FilhoPorNome(grupo, u"toma04"_s);
    // With neither group present, the taker values that lerDetalhe read from the event group
    // itself stay as they are.
    if (!toma)
        return;
    bool ok = false;
    d.toma = StrToTomador(ok, LerTexto(toma, u"toma"_s));
    d.UF = LerTexto(toma, u"UF"_s);
    d.CNPJCPF = LerCNPJCPF(toma);
    d.IE = LerTexto(toma, u"IE"_s);
}

// One reader for the groups of all event kinds: it asks for the fields of every kind, and an event
// fills just those its group carries. The lists are appended to, so d must come in empty, which
// LerXml ensures by renewing InfEvento.
void lerDetalhe(const TDAZuXmlNode *g, TDetEvento &d)
{
    bool ok = false;
    d.descEvento = LerTexto(g, u"descEvento"_s);
    d.nProt = LerTexto(g, u"nProt"_s);
    // A disagreement's cancellation names its protocol apart.
    if (d.nProt.isEmpty())
        d.nProt = LerTexto(g, u"nProtEvPrestDes"_s);
    d.xJust = LerTexto(g, u"xJust"_s);
    d.UF = LerTexto(g, u"UF"_s);
    d.IE = LerTexto(g, u"IE"_s);
    d.UFIni = LerTexto(g, u"UFIni"_s);
    d.UFFim = LerTexto(g, u"UFFim"_s);
    d.nDoc = LerTexto(g, u"nDoc"_s);
    d.xNome = LerTexto(g, u"xNome"_s);
    d.hashEntrega = LerTexto(g, u"hashEntrega"_s);
    d.nProtCE = LerTexto(g, u"nProtCE"_s);
    d.xJustMotivo = LerTexto(g, u"xJustMotivo"_s);
    d.hashTentativaEntrega = LerTexto(g, u"hashTentativaEntrega"_s);
    d.nProtIE = LerTexto(g, u"nProtIE"_s);
    d.xUnidFiscal = LerTexto(g, u"xUnidFiscal"_s);
    d.CPFFunc = LerTexto(g, u"CPFFunc"_s);
    d.xFunc = LerTexto(g, u"xFunc"_s);
    d.tpTransm = LerTexto(g, u"tpTransm"_s);
    d.tpSentido = LerTexto(g, u"tpSentido"_s);
    d.placa = LerTexto(g, u"placa"_s);
    d.SegCodBarras = LerTexto(g, u"SegCodBarras"_s);
    d.chMDFe = LerTexto(g, u"chMDFe"_s);
    d.xOBS = LerTexto(g, u"xOBS"_s);
    // XML names are case-sensitive, so the other spelling is a different element; it is tried only
    // when the first gave no text.
    if (d.xOBS.isEmpty())
        d.xOBS = LerTexto(g, u"xObs"_s);
    d.indDesacordoOper = LerTexto(g, u"indDesacordoOper"_s);
    d.xRegistro = LerTexto(g, u"xRegistro"_s);
    d.vICMS = valor(g, u"vICMS"_s);
    d.vICMSST = valor(g, u"vICMSST"_s);
    d.vTPrest = valor(g, u"vTPrest"_s);
    d.vCarga = valor(g, u"vCarga"_s);
    d.toma = StrToTomador(ok, LerTexto(g, u"toma"_s));
    d.modal = StrToModal(ok, LerTexto(g, u"modal"_s));
    d.tpMotivo = StrToTpMotivoCTe(ok, LerTexto(g, u"tpMotivo"_s));
    d.tpCTe = StrToTipoCTe(ok, LerTexto(g, u"tpCTe"_s));
    d.CNPJCPF = LerCNPJCPF(g);
    // Must follow the reading of UF, IE, toma and CNPJCPF above: a toma4 group replaces these four
    // with the taker's own values, and read earlier it would be overwritten by those of the outer
    // group.
    lerTomador(g, d);
    d.dhEmi = LerDataHora(g, u"dhEmi"_s);
    d.dhEntrega = LerDataHora(g, u"dhEntrega"_s);
    d.dhHashEntrega = LerDataHora(g, u"dhHashEntrega"_s);
    d.dhTentativaEntrega = LerDataHora(g, u"dhTentativaEntrega"_s);
    d.dhHashTentativaEntrega = LerDataHora(g, u"dhHashTentativaEntrega"_s);
    d.dhPass = LerDataHora(g, u"dhPass"_s);
    d.latitude = decimal6(g, u"latitude"_s);
    d.longitude = decimal6(g, u"longitude"_s);
    d.nTentativa = LerInteiro(g, u"nTentativa"_s);
    d.cUFTransito = LerInteiro(g, u"cUFTransito"_s);
    d.cUnidFiscal = LerInteiro(g, u"cUnidFiscal"_s);
    for (const TDAZuXmlNode *no : FilhosPorNome(g, u"infCorrecao"_s)) {
        TInfCorrecaoCollectionItem *c = d.infCorrecao.New();
        c->grupoAlterado = LerTexto(no, u"grupoAlterado"_s);
        c->campoAlterado = LerTexto(no, u"campoAlterado"_s);
        c->valorAlterado = LerTexto(no, u"valorAlterado"_s);
        c->nroItemAlterado = LerInteiro(no, u"nroItemAlterado"_s);
    }
    for (const TDAZuXmlNode *no : FilhosPorNome(g, u"infGTV"_s))
        lerGTV(no, *d.infGTV.New());
    for (const TDAZuXmlNode *no : FilhosPorNome(g, u"infEntrega"_s))
        d.infEntrega.New()->chNFe = LerTexto(no, u"chNFe"_s);
    // The manifest's key, modal and protocol go into d.MDFe, so they do not overwrite d.chMDFe,
    // d.modal and d.nProt, which were read from the outer group.
    if (const TDAZuXmlNode *mdfe = FilhoPorNome(g, u"MDFe"_s)) {
        d.MDFe.chMDFe = LerTexto(mdfe, u"chMDFe"_s);
        d.MDFe.modal = StrToModal(ok, LerTexto(mdfe, u"modal"_s));
        d.MDFe.dhEmi = LerDataHora(mdfe, u"dhEmi"_s);
        d.MDFe.nProt = LerTexto(mdfe, u"nProt"_s);
        d.MDFe.dhRecbto = LerDataHora(mdfe, u"dhRecbto"_s);
    }
    if (const TDAZuXmlNode *emitente = FilhoPorNome(g, u"emit"_s))
        lerParte(emitente, d.Emit);
}

// Names the child of detEvento that holds the details of a type: teCancelamento gives evCancCTe,
// from which lerDetalhe takes nProt and xJust. A type without a case gives nullptr and lerEvento
// then leaves detEvento unfilled, so a new event type needs its case here.
const char16_t *grupoDoTipo(TpcnTpEvento tipo)
{
    switch (tipo) {
    case teCCe: return u"evCCeCTe";
    case teCancelamento: return u"evCancCTe";
    case teEPEC: return u"evEPECCTe";
    case teMultiModal: return u"evRegMultimodal";
    case tePrestDesacordo: return u"evPrestDesacordo";
    case teGTV: return u"evGTV";
    case teMDFeAutorizado2: return u"evCTeAutorizadoMDFe";
    case teComprEntrega: return u"evCECTe";
    case teCancComprEntrega: return u"evCancCECTe";
    case teCancPrestDesacordo: return u"evCancPrestDesacordo";
    case teInsucessoEntregaCTe: return u"evIECTe";
    case teCancInsucessoEntregaCTe: return u"evCancIECTe";
    default: return nullptr;
    }
}

void lerEvento(const TDAZuXmlNode *inf, TInfEvento &evento)
{
    evento.Id = LerConteudoAtributo(inf, u"Id"_s);
    evento.tpAmb = LerTipoAmbiente(inf);
    evento.SetcOrgao(LerInteiro(inf, u"cOrgao"_s));
    evento.CNPJ = LerCNPJCPF(inf);
    evento.chCTe = LerTexto(inf, u"chCTe"_s);
    evento.dhEvento = LerDataHora(inf, u"dhEvento"_s);
    evento.tpEvento = tipoEvento(inf);
    evento.nSeqEvento = LerInteiro(inf, u"nSeqEvento"_s);
    const TDAZuXmlNode *det = FilhoPorNome(inf, u"detEvento"_s);
    evento.versaoEvento = LerConteudoAtributo(det, u"versaoEvento"_s);
    // Relies on tpEvento having been read above. The type alone chooses the group: a detail group
    // whose name does not match it is not read, and the event still counts as read.
    const char16_t *nome = grupoDoTipo(evento.tpEvento);
    if (const TDAZuXmlNode *g = nome ? FilhoPorNome(det, QString::fromUtf16(nome)) : nullptr)
        lerDetalhe(g, evento.detEvento);
}

void lerResposta(const TDAZuXmlNode *inf, TRetInfEvento &r)
{
    // The text of this one infEvento, not of the whole retEventoCTe around it, so each answer item
    // keeps its own part.
    r.XML = QString::fromUtf8(XmlDoNo(inf));
    r.Id = LerConteudoAtributo(inf, u"Id"_s);
    r.tpAmb = LerTipoAmbiente(inf);
    r.verAplic = LerTexto(inf, u"verAplic"_s);
    r.cOrgao = LerInteiro(inf, u"cOrgao"_s);
    r.cStat = LerInteiro(inf, u"cStat"_s);
    r.xMotivo = LerTexto(inf, u"xMotivo"_s);
    r.chCTe = LerTexto(inf, u"chCTe"_s);
    r.tpEvento = tipoEvento(inf);
    r.xEvento = LerTexto(inf, u"xEvento"_s);
    r.nSeqEvento = LerInteiro(inf, u"nSeqEvento"_s);
    r.CNPJDest = LerTexto(inf, u"CNPJDest"_s);
    r.dhRegEvento = LerDataHora(inf, u"dhRegEvento"_s);
    r.nProt = LerTexto(inf, u"nProt"_s);
}

} // namespace

bool TRetEventoCTe::LerXml()
{
    // Emptied before the text is parsed, so that after a failed read no answer, event or signature
    // of an earlier one is left to be taken for the new one.
    retEvento.Clear();
    InfEvento = TInfEvento{};
    signature.Clear();
    TDAZuXmlDocument doc;
    if (!docfiscal::CarregarRetorno(doc, XmlRetorno))
        return false;
    try {
        const TDAZuXmlNode *raiz = doc.Root();
        // The root's local name picks the branch below, so one entry point takes the three kinds
        // of document.
        const QString nome = NomeLocal(raiz);
        // Each infEvento becomes an item of retEvento and also overwrites the summary fields, so
        // the last one wins: answers with cStat 135 and then 136 leave two items and a cStat of
        // 136.
        auto lerRespostas = [this](const TDAZuXmlNode *ret) {
            for (const TDAZuXmlNode *inf : FilhosPorNome(ret, u"infEvento"_s)) {
                TRetInfEvento &r = retEvento.New()->RetInfEvento;
                lerResposta(inf, r);
                tpAmb = r.tpAmb;
                cStat = r.cStat;
                xMotivo = r.xMotivo;
            }
        };
        // A missing infEvento or Signature is passed over without failing; the emptied InfEvento
        // or signature then stays empty.
        auto lerEventoAssinado = [this](const TDAZuXmlNode *evento) {
            if (const TDAZuXmlNode *inf = FilhoPorNome(evento, u"infEvento"_s))
                lerEvento(inf, InfEvento);
            if (const TDAZuXmlNode *sig = FilhoPorNome(evento, u"Signature"_s))
                LerSignature(sig, signature);
        };
        if (nome == u"procEventoCTe") {
            versao = LerConteudoAtributo(raiz, u"versao"_s);
            // The element is accepted under either name, eventoCTe first; the same two names are
            // accepted as a root further down.
            const TDAZuXmlNode *evento = FilhoPorNome(raiz, u"eventoCTe"_s);
            if (!evento)
                evento = FilhoPorNome(raiz, u"evento"_s);
            if (!evento)
                return false;
            lerEventoAssinado(evento);
            // The answer is optional here: a processed event without retEventoCTe still gives
            // true, with retEvento empty.
            if (const TDAZuXmlNode *ret = FilhoPorNome(raiz, u"retEventoCTe"_s))
                lerRespostas(ret);
        } else if (nome == u"retEventoCTe") {
            // Here the root is itself the answer element, so its infEvento children are read
            // straight from it.
            lerRespostas(raiz);
        } else if (nome == u"eventoCTe" || nome == u"evento") {
            lerEventoAssinado(raiz);
        }
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

} // namespace cte
