// Reader of the MDF-e event answer and of events read back from disk.
#include "documents/mdfe/events/RetEventoMDFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/RetEnvDFe.h"
#include "platform/base/Error.h"

using namespace dfe;

namespace mdfe {

using namespace Qt::StringLiterals;

namespace {

// Turns the XML of an event, or of the answer to one, into the model. LerXml picks the path by the
// root's local name: a processed event yields both request and answer, the other known roots only
// one of them. lerEvento fills the request and hands detEvento to lerDetalhe, which needs tpEvento
// already read to find the group to open; lerResposta fills one answer item per infEvento. Lists
// are appended to and never emptied here, so a reader object is meant for one text.
TpcnTipoAmbiente ambiente(const TDAZuXmlNode *pai)
{
    bool ok = false;
    return StrToTipoAmbiente(ok, LerTexto(pai, u"tpAmb"_s));
}

TpcnTpEvento tipoEvento(const TDAZuXmlNode *pai)
{
    bool ok = false;
    return StrToTpEventoMDFe(ok, LerTexto(pai, u"tpEvento"_s));
}

// The payment amounts all pass through here: the element's text is converted as a two-decimal
// value and then held as Currency.
Currency valor(const TDAZuXmlNode *pai, const QString &nome)
{
    return Currency::fromDouble(LerConteudoNo(FilhoPorNome(pai, nome), xcDe2).toDouble());
}

QDate data(const TDAZuXmlNode *pai, const QString &nome)
{
    return LerConteudoNo(FilhoPorNome(pai, nome), xcDat).toDate();
}

void lerPagamento(const TDAZuXmlNode *no, TinfPagCollectionItem &p)
{
    bool ok = false;
    p.xNome = LerTexto(no, u"xNome"_s);
    p.idEstrangeiro = LerTexto(no, u"idEstrangeiro"_s);
    p.CNPJCPF = LerCNPJCPF(no);
    p.vContrato = valor(no, u"vContrato"_s);
    p.indPag = StrToIndPag(ok, LerTexto(no, u"indPag"_s));
    p.vAdiant = valor(no, u"vAdiant"_s);
    // Converted only when present; otherwise the member keeps its initial value instead of
    // whatever an empty code would convert to.
    const QString antecipa = LerTexto(no, u"indAntecipaAdiant"_s);
    if (!antecipa.isEmpty())
        p.indAntecipaAdiant = StrToIndicador(ok, antecipa);
    p.tpAntecip = StrToTpAntecip(ok, LerTexto(no, u"tpAntecip"_s));
    for (const TDAZuXmlNode *c : FilhosPorNome(no, u"Comp"_s)) {
        TCompCollectionItem *comp = p.Comp.New();
        comp->tpComp = StrToComp(ok, LerTexto(c, u"tpComp"_s));
        comp->vComp = valor(c, u"vComp"_s);
        comp->xComp = LerTexto(c, u"xComp"_s);
    }
    // Depends on indPag read above: infPrazo elements under another kind of payment are skipped.
    if (p.indPag == ipPrazo) {
        for (const TDAZuXmlNode *pr : FilhosPorNome(no, u"infPrazo"_s)) {
            TInfPrazoCollectionItem *parcela = p.infPrazo.New();
            parcela->nParcela = LerInteiro(pr, u"nParcela"_s);
            parcela->dVenc = data(pr, u"dVenc"_s);
            parcela->vParcela = valor(pr, u"vParcela"_s);
        }
    }
    // The four bank fields are taken as they stand, with no order of preference between them, so
    // what was sent is what is read back.
    if (const TDAZuXmlNode *banc = FilhoPorNome(no, u"infBanc"_s)) {
        p.infBanc.PIX = LerTexto(banc, u"PIX"_s);
        p.infBanc.CNPJIPEF = LerTexto(banc, u"CNPJIPEF"_s);
        p.infBanc.codBanco = LerTexto(banc, u"codBanco"_s);
        p.infBanc.codAgencia = LerTexto(banc, u"codAgencia"_s);
    }
}

// The group child of detEvento that belongs to the type; nullptr for the others.
const TDAZuXmlNode *grupoDoTipo(const TDAZuXmlNode *det, TpcnTpEvento tipo)
{
    // Built once, on the first call. A type added to the events needs its group name here, or its
    // detail is not read; the key is an int because the enum value is cast for the lookup.
    static const QHash<int, QString> grupos = {
        {teCancelamento, u"evCancMDFe"_s},
        {teEncerramento, u"evEncMDFe"_s},
        {teInclusaoCondutor, u"evIncCondutorMDFe"_s},
        {teInclusaoDFe, u"evIncDFeMDFe"_s},
        {tePagamentoOperacao, u"evPagtoOperMDFe"_s},
        {teConfirmaServMDFe, u"evConfirmaServMDFe"_s},
        {teAlteracaoPagtoServMDFe, u"evAlteracaoPagtoServMDFe"_s},
    };
    const auto it = grupos.constFind(int(tipo));
    return it == grupos.cend() ? nullptr : FilhoPorNome(det, *it);
}

void lerDetalhe(const TDAZuXmlNode *det, TInfEvento &evento)
{
    TDetEvento &d = evento.detEvento;
    // Replaces the verEvento that lerEvento stored just before, so with a detEvento present its
    // attribute decides the version in both places.
    evento.versaoEvento = LerConteudoAtributo(det, u"versaoEvento"_s);
    d.versaoEvento = evento.versaoEvento;
    const TDAZuXmlNode *g = grupoDoTipo(det, evento.tpEvento);
    // A type without a known group, or a detEvento that lacks it, keeps the version and nothing
    // else of the detail.
    if (!g)
        return;
    d.descEvento = LerTexto(g, u"descEvento"_s);
    d.nProt = LerTexto(g, u"nProt"_s);
    // The fields of all types are asked for without looking at the type again, since the group
    // holds those that belong to it.
    d.dtEnc = data(g, u"dtEnc"_s);
    d.cUF = LerInteiro(g, u"cUF"_s);
    d.cMun = LerInteiro(g, u"cMun"_s);
    d.xJust = LerTexto(g, u"xJust"_s);
    // The driver's name and CPF lie one level deeper than the other fields, inside condutor.
    const TDAZuXmlNode *condutor = FilhoPorNome(g, u"condutor"_s);
    d.xNome = LerTexto(condutor, u"xNome"_s);
    d.CPF = LerTexto(condutor, u"CPF"_s);
    // Anything but "1", a missing element included, leaves the indicator at its initial tiNao.
    if (LerTexto(g, u"indEncPorTerceiro"_s) == u"1")
        d.indEncPorTerceiro = tiSim;
    d.cMunCarrega = LerInteiro(g, u"cMunCarrega"_s);
    d.xMunCarrega = LerTexto(g, u"xMunCarrega"_s);
    if (const TDAZuXmlNode *v = FilhoPorNome(g, u"infViagens"_s)) {
        d.infViagens.qtdViagens = LerInteiro(v, u"qtdViagens"_s);
        d.infViagens.nroViagem = LerInteiro(v, u"nroViagem"_s);
    }
    for (const TDAZuXmlNode *doc : FilhosPorNome(g, u"infDoc"_s)) {
        TInfDocCollectionItem *item = d.infDoc.New();
        item->cMunDescarga = LerInteiro(doc, u"cMunDescarga"_s);
        item->xMunDescarga = LerTexto(doc, u"xMunDescarga"_s);
        item->chNFe = LerTexto(doc, u"chNFe"_s);
    }
    for (const TDAZuXmlNode *pag : FilhosPorNome(g, u"infPag"_s))
        lerPagamento(pag, *d.infPag.New());
}

void lerEvento(const TDAZuXmlNode *inf, TInfEvento &evento)
{
    // Callers pass the result of a search by name, which is null when the element is absent; the
    // event then keeps its defaults.
    if (!inf)
        return;
    evento.Id = LerConteudoAtributo(inf, u"Id"_s);
    evento.SetcOrgao(LerInteiro(inf, u"cOrgao"_s));
    evento.tpAmb = ambiente(inf);
    evento.CNPJCPF = LerCNPJCPF(inf);
    evento.chMDFe = LerTexto(inf, u"chMDFe"_s);
    evento.dhEvento = LerDataHora(inf, u"dhEvento"_s);
    // Must come before detEvento is read, because lerDetalhe chooses the group by this type.
    evento.tpEvento = tipoEvento(inf);
    evento.nSeqEvento = LerInteiro(inf, u"nSeqEvento"_s);
    evento.versaoEvento = LerTexto(inf, u"verEvento"_s);
    if (const TDAZuXmlNode *det = FilhoPorNome(inf, u"detEvento"_s))
        lerDetalhe(det, evento);
}

void lerResposta(const TDAZuXmlNode *inf, TRetInfEvento &r)
{
    // Keeps the element's own text next to the parsed fields, so that the answer can be stored or
    // shown without building it again.
    r.XML = QString::fromUtf8(XmlDoNo(inf));
    r.Id = LerConteudoAtributo(inf, u"Id"_s);
    r.tpAmb = ambiente(inf);
    r.verAplic = LerTexto(inf, u"verAplic"_s);
    r.cOrgao = LerInteiro(inf, u"cOrgao"_s);
    r.cStat = LerInteiro(inf, u"cStat"_s);
    r.xMotivo = LerTexto(inf, u"xMotivo"_s);
    r.chMDFe = LerTexto(inf, u"chMDFe"_s);
    r.tpEvento = tipoEvento(inf);
    r.xEvento = LerTexto(inf, u"xEvento"_s);
    r.nSeqEvento = LerInteiro(inf, u"nSeqEvento"_s);
    r.dhRegEvento = LerDataHora(inf, u"dhRegEvento"_s);
    r.nProt = LerTexto(inf, u"nProt"_s);
}

} // namespace

bool TRetEventoMDFe::LerXml()
{
    TDAZuXmlDocument doc;
    if (!docfiscal::CarregarRetorno(doc, XmlRetorno))
        return false;
    const TDAZuXmlNode *raiz = doc.Root();
    // Conversions and searches below may throw; the catch turns that into false. Fields filled
    // before the failure are not undone.
    try {
        const QString nome = NomeLocal(raiz);
        const TDAZuXmlNode *respostas = nullptr;
        if (nome == u"procEventoMDFe") {
            versao = LerConteudoAtributo(raiz, u"versao"_s);
            const TDAZuXmlNode *evento = FilhoPorNome(raiz, u"eventoMDFe"_s);
            // Both eventoMDFe and evento are accepted as the request's element, here and as a
            // root.
            if (!evento)
                evento = FilhoPorNome(raiz, u"evento"_s);
            if (!evento)
                return false;
            lerEvento(FilhoPorNome(evento, u"infEvento"_s), InfEvento);
            respostas = FilhoPorNome(raiz, u"retEventoMDFe"_s);
        } else if (nome == u"retEventoMDFe") {
            // The root is itself the answer, so the loop below serves this form and the processed
            // event alike.
            respostas = raiz;
        } else if (nome == u"eventoMDFe" || nome == u"evento") {
            lerEvento(FilhoPorNome(raiz, u"infEvento"_s), InfEvento);
        }
        // Stays null for a bare request and for an unknown root, which therefore add no answer.
        if (respostas) {
            for (const TDAZuXmlNode *inf : FilhosPorNome(respostas, u"infEvento"_s)) {
                TRetInfEvento &r = retEvento.New()->RetInfEvento;
                lerResposta(inf, r);
                // The summary fields are overwritten on each turn: with answers of cStat 135 and
                // then 136, cStat ends as 136 while retEvento keeps both.
                tpAmb = r.tpAmb;
                cStat = r.cStat;
                xMotivo = r.xMotivo;
            }
        }
        // Only a direct child of the root is looked up.
        if (const TDAZuXmlNode *sig = FilhoPorNome(raiz, u"Signature"_s))
            LerSignature(sig, signature);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

} // namespace mdfe
