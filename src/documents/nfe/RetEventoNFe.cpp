// Reader of the event-batch answer and of event files read back from disk.
#include "documents/nfe/RetEventoNFe.h"

#include "documents/model/EventosNFe.h"
#include "documents/model/RetEnvDFe.h"
#include "platform/base/Error.h"

using namespace dfe;

namespace nfe {

using namespace Qt::StringLiterals;
using namespace docfiscal;

// Turns the XML text in XmlRetorno into an event as it was sent, the authority's replies to it, or
// both. The root's local name decides: evento gives only the event, retEnvEvento only the replies,
// and procEventoNFe and envEvento go through both paths. The event goes from lerEvento to
// lerDetalhe and its helpers and ends in InfEvento; lerResposta fills one retEvento entry per
// reply. The environment reader is outside the unnamed namespace because the protocol-query reader
// calls it as well.
TpcnTipoAmbiente LerTipoAmbiente(const TDAZuXmlNode *pai)
{
    bool ok = false;
    return StrToTipoAmbiente(ok, LerTexto(pai, u"tpAmb"_s));
}

namespace {

TpcnTpEvento tipoEvento(const TDAZuXmlNode *pai)
{
    bool ok = false;
    return StrToTpEvento(ok, LerTexto(pai, u"tpEvento"_s));
}

Currency valor(const TDAZuXmlNode *pai, const QString &nome)
{
    return Currency::fromDouble(LerConteudoNo(FilhoPorNome(pai, nome), xcDe2).toDouble());
}

// Used for the GPS coordinates, which stay doubles rather than Currency; the sixth decimal of a
// degree of latitude is about 11 centimetres.
double decimal6(const TDAZuXmlNode *pai, const QString &nome)
{
    return LerConteudoNo(FilhoPorNome(pai, nome), xcDe6).toDouble();
}

// The three totals are children of dest in the XML but are stored on the detail itself, where
// lerDetalhe may replace vNF and vICMS afterwards.
void lerDestinatario(const TDAZuXmlNode *no, TDetEvento &d)
{
    d.dest.UF = LerTexto(no, u"UF"_s);
    d.dest.CNPJCPF = LerCNPJCPF(no);
    d.dest.idEstrangeiro = LerTexto(no, u"idEstrangeiro"_s);
    d.dest.IE = LerTexto(no, u"IE"_s);
    d.vNF = valor(no, u"vNF"_s);
    d.vICMS = valor(no, u"vICMS"_s);
    d.vST = valor(no, u"vST"_s);
}

void lerPagamento(const TDAZuXmlNode *no, TdetPagCollectionItem &p)
{
    bool ok = false;
    p.indPag = StrToIndicadorPagamento(ok, LerTexto(no, u"indPag"_s));
    p.tPag = StrToFormaPagamento(ok, LerTexto(no, u"tPag"_s));
    p.xPag = LerTexto(no, u"xPag"_s);
    p.vPag = valor(no, u"vPag"_s);
    p.dPag = LerDataHora(no, u"dPag"_s);
    p.CNPJPag = LerTexto(no, u"CNPJPag"_s);
    p.UFPag = LerTexto(no, u"UFPag"_s);
    p.CNPJIF = LerTexto(no, u"CNPJIF"_s);
    const QString bandeira = LerTexto(no, u"tBand"_s);
    // A payment without tBand gets bcNenhum directly, so the converter only sees codes that are
    // present.
    p.tBand = bandeira.isEmpty() ? bcNenhum : StrToBandeiraCartao(ok, bandeira);
    p.cAut = LerTexto(no, u"cAut"_s);
    p.CNPJReceb = LerTexto(no, u"CNPJReceb"_s);
    p.UFReceb = LerTexto(no, u"UFReceb"_s);
}

// Entries are only added here, never removed. The lists start empty because LerXml replaces
// InfEvento before each parse; without that, a second read would pile its items onto the first's.
void lerListas(const TDAZuXmlNode *det, TDetEvento &d)
{
    if (const TDAZuXmlNode *aut = FilhoPorNome(det, u"autXML"_s))
        d.autXML.New()->CNPJCPF = LerCNPJCPF(aut);
    for (const TDAZuXmlNode *no : FilhosPorNome(det, u"itemPedido"_s)) {
        TitemPedidoCollectionItem *item = d.itemPedido.New();
        // The item number is an attribute, not a child element; toInt gives 0 when it is missing
        // or not a number.
        item->numItem = AtributoNo(no, u"numItem"_s).trimmed().toInt();
        item->qtdeItem = valor(no, u"qtdeItem"_s);
    }
    for (const TDAZuXmlNode *no : FilhosPorNome(det, u"detPag"_s))
        lerPagamento(no, *d.detPag.New());
}

// One routine serves every event type by trying the fields of all of them, so most are absent in a
// given event. Only the condition text depends on evento.tpEvento, which the caller must have set.
void lerDetalhe(const TDAZuXmlNode *det, TInfEvento &evento)
{
    TDetEvento &d = evento.detEvento;
    bool ok = false;
    d.versao = LerConteudoAtributo(det, u"versao"_s);
    d.descEvento = LerTexto(det, u"descEvento"_s);
    d.xCorrecao = LerTexto(det, u"xCorrecao"_s);
    // Only a correction letter stands for the fixed condition text when it has none.
    if (evento.tpEvento == teCCe)
        d.SetxCondUso(LerTexto(det, u"xCondUso"_s));
    else
        d.SetxCondUsoSemPadrao(LerTexto(det, u"xCondUso"_s));
    d.nProt = LerTexto(det, u"nProt"_s);
    d.xJust = LerTexto(det, u"xJust"_s);
    d.cOrgaoAutor = LerInteiro(det, u"cOrgaoAutor"_s);
    d.tpAutor = StrToTipoAutor(ok, LerTexto(det, u"tpAutor"_s));
    d.verAplic = LerTexto(det, u"verAplic"_s);
    d.dhEmi = LerDataHora(det, u"dhEmi"_s);
    d.tpNF = StrToTipoNFe(ok, LerTexto(det, u"tpNF"_s));
    d.IE = LerTexto(det, u"IE"_s);
    d.dhEntrega = LerDataHora(det, u"dhEntrega"_s);
    d.nDoc = LerTexto(det, u"nDoc"_s);
    d.xNome = LerTexto(det, u"xNome"_s);
    d.latGPS = decimal6(det, u"latGPS"_s);
    d.longGPS = decimal6(det, u"longGPS"_s);
    d.hashComprovante = LerTexto(det, u"hashComprovante"_s);
    d.dhHashComprovante = LerDataHora(det, u"dhHashComprovante"_s);
    d.nProtEvento = LerTexto(det, u"nProtEvento"_s);
    d.tpAutorizacao = StrToTpAutorizacao(ok, LerTexto(det, u"tpAutorizacao"_s));
    d.dhTentativaEntrega = LerDataHora(det, u"dhTentativaEntrega"_s);
    d.nTentativa = LerInteiro(det, u"nTentativa"_s);
    d.tpMotivo = StrToTpMotivo(ok, LerTexto(det, u"tpMotivo"_s));
    d.xJustMotivo = LerTexto(det, u"xJustMotivo"_s);
    d.hashTentativaEntrega = LerTexto(det, u"hashTentativaEntrega"_s);
    d.dhHashTentativaEntrega = LerDataHora(det, u"dhHashTentativaEntrega"_s);
    d.chNFeRef = LerTexto(det, u"chNFeRef"_s);
    d.idPedidoCancelado = LerTexto(det, u"idPedidoCancelado"_s);
    d.UF = LerTexto(det, u"UF"_s);
    if (const TDAZuXmlNode *dest = FilhoPorNome(det, u"dest"_s))
        lerDestinatario(dest, d);
    // An NFC-e's EPEC carries its values beside the recipient, not inside it.
    if (FilhoPorNome(det, u"vNF"_s)) {
        // The enclosing test keeps the values read from dest when the detail has no vNF of its
        // own. When both exist this later assignment wins: 100.00 in dest and 120.00 here leave
        // 120.00. vST is not touched and keeps what lerDestinatario stored.
        d.vNF = valor(det, u"vNF"_s);
        d.vICMS = valor(det, u"vICMS"_s);
    }
    lerListas(det, d);
}

void lerEvento(const TDAZuXmlNode *inf, TInfEvento &evento)
{
    evento.id = LerConteudoAtributo(inf, u"Id"_s);
    evento.SetcOrgao(LerInteiro(inf, u"cOrgao"_s));
    evento.tpAmb = LerTipoAmbiente(inf);
    evento.CNPJ = LerCNPJCPF(inf);
    evento.chNFe = LerTexto(inf, u"chNFe"_s);
    evento.dhEvento = LerDataHora(inf, u"dhEvento"_s);
    // Must come before lerDetalhe, which compares this type with teCCe to choose how the condition
    // text is set.
    evento.tpEvento = tipoEvento(inf);
    evento.nSeqEvento = LerInteiro(inf, u"nSeqEvento"_s);
    evento.versaoEvento = LerTexto(inf, u"verEvento"_s);
    if (const TDAZuXmlNode *det = FilhoPorNome(inf, u"detEvento"_s))
        lerDetalhe(det, evento);
}

void lerResposta(const TDAZuXmlNode *inf, TRetInfEvento &r)
{
    r.XML = QString::fromUtf8(XmlDoNo(inf));
    r.Id = LerConteudoAtributo(inf, u"Id"_s);
    r.tpAmb = LerTipoAmbiente(inf);
    r.verAplic = LerTexto(inf, u"verAplic"_s);
    r.cOrgao = LerInteiro(inf, u"cOrgao"_s);
    r.cStat = LerInteiro(inf, u"cStat"_s);
    r.xMotivo = LerTexto(inf, u"xMotivo"_s);
    r.chNFe = LerTexto(inf, u"chNFe"_s);
    r.tpEvento = tipoEvento(inf);
    r.xEvento = LerTexto(inf, u"xEvento"_s);
    r.nSeqEvento = LerInteiro(inf, u"nSeqEvento"_s);
    r.CNPJDest = LerTexto(inf, u"CNPJDest"_s);
    // CNPJDest holds either kind of document: the CPF is looked up only when the CNPJ is empty, so
    // a CNPJ wins if both are present.
    if (r.CNPJDest.isEmpty())
        r.CNPJDest = LerTexto(inf, u"CPFDest"_s);
    r.emailDest = LerTexto(inf, u"emailDest"_s);
    r.cOrgaoAutor = LerInteiro(inf, u"cOrgaoAutor"_s);
    r.dhRegEvento = LerDataHora(inf, u"dhRegEvento"_s);
    r.nProt = LerTexto(inf, u"nProt"_s);
    for (const TDAZuXmlNode *pend : FilhosPorNome(inf, u"chNFePend"_s))
        r.chNFePend.append(LerConteudoNo(pend, xcStr).toString());
}

} // namespace

bool TRetEventoNFe::LerXml()
{
    TDAZuXmlDocument doc;
    if (!CarregarRetorno(doc, XmlRetorno))
        return false;
    // Done only after the text has loaded, so a failed load leaves the previous event in place,
    // while a failure further down leaves a new, possibly half-filled one.
    InfEvento = TInfEvento{};
    signature.Clear();
    const TDAZuXmlNode *raiz = doc.Root();
    try {
        const QString nome = NomeLocal(raiz);
        const bool comEvento = nome == u"procEventoNFe" || nome == u"envEvento";
        if (comEvento || nome == u"evento") {
            const TDAZuXmlNode *evento = nome == u"evento" ? raiz : FilhoPorNome(raiz, u"evento"_s);
            // A wrapper without an evento is a failure, and returns before the batch fields and
            // replies are read. An evento without infEvento is not: InfEvento just stays empty.
            if (!evento)
                return false;
            if (const TDAZuXmlNode *inf = FilhoPorNome(evento, u"infEvento"_s))
                lerEvento(inf, InfEvento);
        }
        if (comEvento || nome == u"retEnvEvento") {
            versao = LerConteudoAtributo(raiz, u"versao"_s);
            // Read as 64 bits because a batch number may exceed 2147483647, the largest value of a
            // 32-bit int.
            idLote = LerConteudoNo(FilhoPorNome(raiz, u"idLote"_s), xcInt64).toLongLong();
            tpAmb = LerTipoAmbiente(raiz);
            verAplic = LerTexto(raiz, u"verAplic"_s);
            cOrgao = LerInteiro(raiz, u"cOrgao"_s);
            cStat = LerInteiro(raiz, u"cStat"_s);
            xMotivo = LerTexto(raiz, u"xMotivo"_s);
            for (const TDAZuXmlNode *ret : FilhosPorNome(raiz, u"retEvento"_s)) {
                // New() is called only once infEvento is found, so a retEvento without one leaves
                // no blank entry in the list.
                if (const TDAZuXmlNode *inf = FilhoPorNome(ret, u"infEvento"_s))
                    lerResposta(inf, retEvento.New()->RetInfEvento);
            }
        }
        if (const TDAZuXmlNode *sig = FilhoPorNome(raiz, u"Signature"_s))
            LerSignature(sig, signature);
    } catch (const base::Error &) {
        return false;
    } catch (const std::exception &) {
        // Standard exceptions also become a false result. TRetConsSitNFe::LerXml relies on this,
        // since it catches only base::Error and would otherwise be left in the middle of its event
        // loop.
        return false;
    }
    // True says that the text was read, not that the authority accepted the event; that is told by
    // cStat, of the batch and of each reply.
    return true;
}

} // namespace nfe
