// The detEvento of each NF-e event kind.
#include "documents/dfe/Conversao.h"
#include "documents/model/UtilNFe.h"
#include "documents/nfe/EventoNFeEscrita.h"

using namespace dfe;

namespace nfe::escrita {

using namespace Qt::StringLiterals;
using namespace docfiscal;

namespace {

// Shared opening of the three repetition alerts. Callers append the limit straight after the
// trailing space, so 990 gives "... - Máximo 990".
const QString kMaximo = u"Número de ocorrências maior que o máximo permitido - Máximo "_s;

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. It takes nothing from the event: every permission event carries the same words.
const QString &condicaoUsoAtor()
{
    static const QString texto =
        u"O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo CNPJ/CPF "
        u"deste evento a autorizar os transportadores subcontratados ou redespachados a terem acesso ao download "
        u"da NF-e"_s;
    return texto;
}

// The author part: cOrgaoAutor, tpAutor, verAplic.
void autor(TEventoNFe &w, TDAZuXmlNode *det, const TDetEvento &d, const QString &tpAutor)
{
    // The caller supplies tpAutor. EPEC, delivery proof, its cancellation and cancellation by
    // substitution pass a fixed "1", whatever d.tpAutor holds; only atorInteressado passes the
    // event's own value.
    Campo(w, det, xcInt, u"HP20"_s, u"cOrgaoAutor"_s, 1, 2, 1, d.cOrgaoAutor);
    Campo(w, det, xcStr, u"HP21"_s, u"tpAutor"_s, 1, 1, 1, tpAutor);
    Campo(w, det, xcStr, u"HP22"_s, u"verAplic"_s, 1, 20, 1, d.verAplic);
}

// One sign is enough: a foreign id wins even beside a Brazilian state, and state "EX" counts even
// with an empty id. In the second case epec still picks idEstrangeiro and never falls back to CNPJ
// or CPF.
bool estrangeiro(const TDestinatario &d)
{
    return !d.idEstrangeiro.isEmpty() || d.UF == u"EX";
}

// The parent differs by model: for an NF-e the totals go inside dest, for an NFC-e straight into
// detEvento. Only the NF-e asks for vST, hence comST.
void valoresEPEC(TEventoNFe &w, TDAZuXmlNode *pai, const TDetEvento &d, bool comST)
{
    Campo(w, pai, xcDe2, u"HP32"_s, u"vNF"_s, 1, 15, 1, d.vNF, u"Valor Total do DF-e"_s);
    Campo(w, pai, xcDe2, u"HP33"_s, u"vICMS"_s, 1, 15, 1, d.vICMS, u"Valor do ICMS"_s);
    if (comST)
        Campo(w, pai, xcDe2, u"HP34"_s, u"vST"_s, 1, 15, 1, d.vST, u"Valor TOTAL Icms substituição Tributária"_s);
}

void epec(TEventoNFe &w, TDAZuXmlNode *det, const TInfEvento &evento)
{
    const TDetEvento &d = evento.detEvento;
    autor(w, det, d, u"1"_s);
    // The offset is worked out from cOrgaoAutor, so that field has to hold the IBGE code of a
    // state for this date-time to come out right.
    Campo(w, det, xcStr, u"HP23"_s, u"dhEmi"_s, 1, 50, 1, DataHoraComFusoCodigoUF(d.dhEmi, d.cOrgaoAutor));
    Campo(w, det, xcStr, u"HP24"_s, u"tpNF"_s, 1, 1, 1, TipoNFeToStr(d.tpNF));
    Campo(w, det, xcStr, u"HP25"_s, u"IE"_s, 2, 14, 1, d.IE);
    // The model is taken from the access key, not from a field of the event. Anything other than
    // "55" follows the NFC-e layout below.
    const bool nfe = ModeloChaveAcesso(evento.chNFe) == u"55";
    // The NFC-e's recipient is optional: without a state or a document there is none to write.
    if (!nfe && (d.dest.UF.isEmpty() || (d.dest.CNPJCPF.isEmpty() && d.dest.idEstrangeiro.isEmpty()))) {
        valoresEPEC(w, det, d, false);
        return;
    }
    // Fields land in the XML in the order of these calls, so dest has to be attached here, after
    // IE and before any totals that follow it in detEvento.
    TDAZuXmlNode *dest = AdicionarFilho(det, w.CriarElemento(u"dest"_s));
    Campo(w, dest, xcStr, u"HP27"_s, u"UF"_s, 2, 2, 1, d.dest.UF);
    if (estrangeiro(d.dest))
        Campo(w, dest, xcStr, u"HP30"_s, u"idEstrangeiro"_s, 5, 20, 1, d.dest.idEstrangeiro);
    else
        CampoCNPJouCPF(w, dest, DocumentoLimpo(d.dest.CNPJCPF), u"HP28"_s, u"HP29"_s);
    // The layouts part here. The NFC-e closes dest after the document and writes vNF and vICMS
    // beside it; the NF-e goes on inside dest with the optional IE, then vNF, vICMS and vST.
    if (!nfe) {
        valoresEPEC(w, det, d, false);
        return;
    }
    Campo(w, dest, xcStr, u"HP31"_s, u"IE"_s, 2, 14, 0, d.dest.IE);
    valoresEPEC(w, dest, d, true);
}

void prorrogacao(TEventoNFe &w, TDAZuXmlNode *det, const TDetEvento &d)
{
    Campo(w, det, xcStr, u"HP20"_s, u"nProt"_s, 15, 15, 1, d.nProt);
    for (int i = 0; i < d.itemPedido.Count(); ++i) {
        const TitemPedidoCollectionItem &item = d.itemPedido[i];
        TDAZuXmlNode *no = AdicionarFilho(det, w.CriarElemento(u"itemPedido"_s));
        // The item number is an attribute of itemPedido, while the quantity is a child element.
        SetAtributo(no, u"numItem"_s, QString::number(item.numItem));
        Campo(w, no, xcDe2, u"HP22"_s, u"qtdeItem"_s, 1, 15, 1, item.qtdeItem);
    }
    // The count is checked after the loop, so the alert comes in addition to the elements, not
    // instead of them: 991 items give 991 itemPedido nodes and one alert.
    if (d.itemPedido.Count() > 990)
        w.AddAlerta(u"#1"_s, u"itemPedido"_s, {}, kMaximo + u"990"_s);
}

void comprovanteEntrega(TEventoNFe &w, TDAZuXmlNode *det, const TDetEvento &d)
{
    autor(w, det, d, u"1"_s);
    // Exactly 25 characters: 19 for "YYYY-MM-DDThh:nn:ss" and 6 for an offset such as "-03:00". A
    // date-time without its offset would fall short of the minimum.
    Campo(w, det, xcStr, u"HP23"_s, u"dhEntrega"_s, 25, 25, 1, DataHoraComFusoCodigoUF(d.dhEntrega, d.cOrgaoAutor),
          u"Data de emissão"_s);
    Campo(w, det, xcStr, u"HP24"_s, u"nDoc"_s, 2, 20, 1, d.nDoc);
    Campo(w, det, xcStr, u"HP25"_s, u"xNome"_s, 2, 60, 1, d.xNome);
    // Both coordinates are optional (occurrence 0). Longitude gets one character more because it
    // can have three integer digits: "-23.550520" takes 10, "-123.456789" takes 11.
    Campo(w, det, xcDe6, u"HP26"_s, u"latGPS"_s, 1, 10, 0, d.latGPS);
    Campo(w, det, xcDe6, u"HP27"_s, u"longGPS"_s, 1, 11, 0, d.longGPS);
    Campo(w, det, xcStr, u"HP28"_s, u"hashComprovante"_s, 28, 28, 1, d.hashComprovante);
    Campo(w, det, xcStr, u"HP29"_s, u"dhHashComprovante"_s, 25, 25, 1,
          DataHoraComFusoCodigoUF(d.dhHashComprovante, d.cOrgaoAutor), u"Data de emissão"_s);
}

void atorInteressado(TEventoNFe &w, TDAZuXmlNode *det, const TDetEvento &d)
{
    // The one author part whose tpAutor comes from the event itself.
    autor(w, det, d, TipoAutorToStr(d.tpAutor));
    for (int i = 0; i < d.autXML.Count(); ++i) {
        TDAZuXmlNode *no = AdicionarFilho(det, w.CriarElemento(u"autXML"_s));
        AdicionarFilho(no, w.AddCampoCNPJCPF(u"HP24"_s, u"HP25"_s, d.autXML[i].CNPJCPF));
    }
    // One actor per event. Every entry has been written by now, and lerAtores accepts up to 99, so
    // an ini text with two actors loads without complaint and only raises the alert here.
    if (d.autXML.Count() > 1)
        w.AddAlerta(u"#1"_s, u"autXML"_s, {}, kMaximo + u"1"_s);
    Campo(w, det, xcStr, u"HP27"_s, u"tpAutorizacao"_s, 1, 1, 0, TpAutorizacaoToStr(d.tpAutorizacao));
    // The condition text goes with a permission only; any other tpAutorizacao ends the detail at
    // the field above.
    if (d.tpAutorizacao == taPermite)
        Campo(w, det, xcStr, u"HP28"_s, u"xCondUso"_s, 1, 255, 1, condicaoUsoAtor());
}

void insucessoEntrega(TEventoNFe &w, TDAZuXmlNode *det, const TDetEvento &d)
{
    Campo(w, det, xcInt, u"P20"_s, u"cOrgaoAutor"_s, 1, 2, 1, d.cOrgaoAutor);
    Campo(w, det, xcStr, u"P21"_s, u"verAplic"_s, 1, 20, 1, d.verAplic);
    // The offset comes from the state letters in d.UF, unlike the delivery proof, which uses
    // cOrgaoAutor. Here the ini reader defaults cOrgaoAutor to 92, which is no state's IBGE code
    // and could not give an offset.
    Campo(w, det, xcStr, u"P30"_s, u"dhTentativaEntrega"_s, 1, 50, 1, DataHoraComFusoUF(d.dhTentativaEntrega, d.UF));
    Campo(w, det, xcInt, u"P31"_s, u"nTentativa"_s, 1, 3, 0, d.nTentativa);
    Campo(w, det, xcStr, u"P32"_s, u"tpMotivo"_s, 1, 1, 1, TpMotivoToStr(d.tpMotivo));
    // The free justification belongs to the "other" reason alone; a text filled in for another
    // tpMotivo is left out of the XML.
    if (d.tpMotivo == tmOutro)
        Campo(w, det, xcStr, u"P33"_s, u"xJustMotivo"_s, 25, 250, 0, d.xJustMotivo);
    Campo(w, det, xcDe6, u"P34"_s, u"latGPS"_s, 1, 10, 0, d.latGPS);
    Campo(w, det, xcDe6, u"P35"_s, u"longGPS"_s, 1, 11, 0, d.longGPS);
    // 20 bytes of SHA-1 in Base64: 28 characters, as the delivery proof's hash.
    Campo(w, det, xcStr, u"P36"_s, u"hashTentativaEntrega"_s, 28, 28, 1, d.hashTentativaEntrega);
    Campo(w, det, xcStr, u"P37"_s, u"dhHashTentativaEntrega"_s, 25, 25, 0,
          DataHoraComFusoUF(d.dhHashTentativaEntrega, d.UF));
}

void pagamento(TEventoNFe &w, TDAZuXmlNode *det, const TdetPagCollectionItem &p)
{
    TDAZuXmlNode *no = AdicionarFilho(det, w.CriarElemento(u"detPag"_s));
    Campo(w, no, xcStr, u"P22"_s, u"indPag"_s, 1, 1, 0, IndicadorPagamentoToStr(p.indPag),
          u"Indicador da forma de pagamento"_s);
    Campo(w, no, xcStr, u"P23"_s, u"tPag"_s, 2, 2, 1, FormaPagamentoToStr(p.tPag), u"Forma de Pagamento"_s);
    Campo(w, no, xcStr, u"P24"_s, u"xPag"_s, 2, 60, 0, p.xPag, u"Descrição da forma de Pagamento"_s);
    Campo(w, no, xcDe2, u"P25"_s, u"vPag"_s, 1, 15, 1, p.vPag, u"Valor do Pagamento"_s);
    Campo(w, no, xcDat, u"P26"_s, u"dPag"_s, 10, 10, 1, p.dPag, u"Data de pagamento do Documento de Arrecadação"_s);
    // Either field opens the group, and then both CNPJPag and UFPag are written as required, so a
    // half-filled pair is not passed over. CNPJIF, tBand and cAut go out only within this group:
    // filled without the pair, they are not written.
    if (!p.CNPJPag.isEmpty() || !p.UFPag.isEmpty()) {
        Campo(w, no, xcStr, u"P28"_s, u"CNPJPag"_s, 14, 14, 1, p.CNPJPag, u"CNPJ Transacional do Pagamento"_s);
        Campo(w, no, xcStr, u"P29"_s, u"UFPag"_s, 2, 2, 1, p.UFPag,
              u"UF do CNPJ do estabelecimento onde o pagamento foi processado/transacionado/recebido"_s);
        Campo(w, no, xcStr, u"P30"_s, u"CNPJIF"_s, 14, 14, 0, p.CNPJIF,
              u"CNPJ da instituição financeira, de pagamento, adquirente ou subadquirente."_s);
        Campo(w, no, xcStr, u"P31"_s, u"tBand"_s, 2, 2, 0, BandeiraCartaoToStr(p.tBand),
              u"Bandeira da Operadora de Cartão"_s);
        Campo(w, no, xcStr, u"P32"_s, u"cAut"_s, 1, 128, 0, p.cAut, u"Número da Autorização"_s);
    }
    // The receiver's pair works the same way and does not depend on the payer's group: either,
    // both or neither may appear in one detPag.
    if (!p.CNPJReceb.isEmpty() || !p.UFReceb.isEmpty()) {
        Campo(w, no, xcStr, u"P28"_s, u"CNPJReceb"_s, 14, 14, 1, p.CNPJReceb, u"CNPJ do beneficiário do pagamento"_s);
        Campo(w, no, xcStr, u"P29"_s, u"UFReceb"_s, 2, 2, 1, p.UFReceb,
              u"UF do CNPJ do estabelecimento beneficiário do pagamento."_s);
    }
}

void conciliacao(TEventoNFe &w, TDAZuXmlNode *det, const TDetEvento &d)
{
    Campo(w, det, xcStr, u"P20"_s, u"verAplic"_s, 1, 20, 1, d.verAplic);
    for (int i = 0; i < d.detPag.Count(); ++i)
        pagamento(w, det, d.detPag[i]);
    // lerPagamentos loads up to 999 payments, so a list over the limit does get this far; all its
    // groups are written and the alert is added.
    if (d.detPag.Count() > 100)
        w.AddAlerta(u"#1"_s, u"detPag"_s, {}, kMaximo + u"100"_s);
}

// The children after descEvento; false for a kind without a detail.
bool detalhe(TEventoNFe &w, TDAZuXmlNode *det, const TInfEvento &evento)
{
    const TDetEvento &d = evento.detEvento;
    // The kinds here must match the list in GerarDetEvento, which ignores this function's result.
    // A kind added there alone would yield a detEvento holding nothing but descEvento.
    switch (evento.tpEvento) {
    case teCCe:
        Campo(w, det, xcStr, u"HP20"_s, u"xCorrecao"_s, 15, 1000, 1, d.xCorrecao);
        Campo(w, det, xcStr, u"HP20a"_s, u"xCondUso"_s, 1, 5000, 1, d.xCondUso());
        return true;
    case teCancelamento:
        Campo(w, det, xcStr, u"HP20"_s, u"nProt"_s, 15, 15, 1, d.nProt);
        Campo(w, det, xcStr, u"HP21"_s, u"xJust"_s, 15, 255, 1, d.xJust);
        return true;
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    // These three manifestations say everything in descEvento, so true is returned with nothing
    // added. Only the fourth, the operation not carried out, needs a justification.
    case teManifDestDesconhecimento: return true;
    case teManifDestOperNaoRealizada:
        Campo(w, det, xcStr, u"HP20"_s, u"xJust"_s, 15, 255, 1, d.xJust);
        return true;
    case teEPECNFe: epec(w, det, evento); return true;
    case tePedProrrog1:
    case tePedProrrog2: prorrogacao(w, det, d); return true;
    case teCanPedProrrog1:
    case teCanPedProrrog2:
        // The Id of the event being cancelled: "ID", 6 digits of event type, 44 of access key and
        // 2 of sequence make 54.
        Campo(w, det, xcStr, u"HP20"_s, u"idPedidoCancelado"_s, 54, 54, 1, d.idPedidoCancelado);
        Campo(w, det, xcStr, u"HP21"_s, u"nProt"_s, 15, 15, 1, d.nProt);
        return true;
    case teCancSubst:
        autor(w, det, d, u"1"_s);
        Campo(w, det, xcStr, u"HP23"_s, u"nProt"_s, 15, 15, 1, d.nProt);
        Campo(w, det, xcStr, u"HP24"_s, u"xJust"_s, 15, 255, 1, d.xJust);
        Campo(w, det, xcStr, u"HP25"_s, u"chNFeRef"_s, 44, 44, 1, d.chNFeRef, u"Chave do DFe"_s);
        // The field's own limits cover only the length of 44; this looks at the key itself. A bad
        // key adds an alert and is still written.
        if (!ChaveAcessoValida(d.chNFeRef))
            w.AddAlerta(u"HP31"_s, u"chNFeRef"_s, {}, u"Chave de NF-e Refenciada inválida"_s);
        return true;
    case teComprEntregaNFe: comprovanteEntrega(w, det, d); return true;
    case teCancComprEntregaNFe:
        autor(w, det, d, u"1"_s);
        Campo(w, det, xcStr, u"HP23"_s, u"nProtEvento"_s, 15, 15, 1, d.nProtEvento);
        return true;
    case teAtorInteressadoNFe: atorInteressado(w, det, d); return true;
    case teInsucessoEntregaNFe: insucessoEntrega(w, det, d); return true;
    case teCancInsucessoEntregaNFe:
        Campo(w, det, xcInt, u"P20"_s, u"cOrgaoAutor"_s, 1, 2, 1, d.cOrgaoAutor);
        Campo(w, det, xcStr, u"P21"_s, u"verAplic"_s, 1, 20, 1, d.verAplic);
        Campo(w, det, xcStr, u"HP23"_s, u"nProtEvento"_s, 15, 15, 1, d.nProtEvento);
        return true;
    case teConcFinanceira: conciliacao(w, det, d); return true;
    case teCancConcFinanceira:
        Campo(w, det, xcStr, u"P22"_s, u"verAplic"_s, 1, 20, 1, d.verAplic);
        Campo(w, det, xcStr, u"P23"_s, u"nProtEvento"_s, 15, 15, 1, d.nProtEvento);
        return true;
    default: return false;
    }
}

} // namespace

TDAZuXmlNode *GerarDetEvento(TEventoNFe &w, const TInfEvento &evento)
{
    // Decided before anything is created or any option changed, so a nullptr return leaves the
    // writer as it was. Callers must expect nullptr. A new kind needs an entry both here and in
    // detalhe.
    switch (evento.tpEvento) {
    case teCCe: case teCancelamento: case teManifDestConfirmacao: case teManifDestCiencia:
    case teManifDestDesconhecimento: case teManifDestOperNaoRealizada: case teEPECNFe: case tePedProrrog1:
    case tePedProrrog2: case teCanPedProrrog1: case teCanPedProrrog2: case teCancSubst: case teComprEntregaNFe:
    case teCancComprEntregaNFe: case teAtorInteressadoNFe: case teInsucessoEntregaNFe:
    case teCancInsucessoEntregaNFe: case teConcFinanceira: case teCancConcFinanceira: break;
    default: return nullptr; // kinds of the other document families carry no detail here
    }
    // These two details hold accented texts that the schema fixes ("Conciliação", "destinatário"):
    // accent removal is off while they are written and back as it was afterwards, so that the
    // next events of the batch and the next batches keep the caller's choice.
    const bool acentos = evento.tpEvento == teAtorInteressadoNFe || evento.tpEvento == teCancConcFinanceira;
    const bool retirarAcentos = w.Opcoes().RetirarAcentos;
    if (acentos)
        w.Opcoes().RetirarAcentos = false;
    TDAZuXmlNode *det = w.CriarElemento(u"detEvento"_s);
    SetAtributo(det, u"versao"_s, w.Versao);
    // The two conciliation kinds number their fields from P19; only the field ID differs, the tag
    // and limits are the same for every kind.
    const bool reconciliacao = evento.tpEvento == teConcFinanceira || evento.tpEvento == teCancConcFinanceira;
    Campo(w, det, xcStr, reconciliacao ? u"P19"_s : u"HP19"_s, u"descEvento"_s, 4, 60, 1, evento.DescEvento());
    detalhe(w, det, evento);
    // Runs for every kind: where accent removal was not touched, it puts back the value already
    // there.
    w.Opcoes().RetirarAcentos = retirarAcentos;
    // The node is returned without a parent; attaching it to the event is up to the caller.
    return det;
}

} // namespace nfe::escrita
