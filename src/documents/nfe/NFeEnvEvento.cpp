// The event service: routing, signing, schema checks, answer matching and event documents.
#include "documents/nfe/NFeEnvEvento.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/nfe/DAZuNFe.h"
#include "documents/nfe/ServicosNFeComum.h"

#include <QDir>

using namespace dfe;

namespace nfe {

using namespace Qt::StringLiterals;
using namespace servicos;
using namespace docfiscal;

// Sends a batch of fiscal events and ties each answer back to the event that caused it. DefinirURL
// routes the batch by its first event, DefinirDadosMsg generates the XML, signs the events one by
// one and calls ValidarMensagem, and TratarResposta matches the replies and saves the documents.
// FEventosAssinados is the shared state: its index is the event's index in FEvento, and both the
// detail check and DocumentoDoEvento count on that. TpAmb and FPVersaoServico come from
// DefinirURL, so it must run before the message is built.
TNFeEnvEvento::TNFeEnvEvento(TDAZuNFe &AOwner, TEventoNFe &AEvento) : TNFeWebService(AOwner), FEvento(AEvento)
{
    TNFeEnvEvento::Clear();
}

void TNFeEnvEvento::Clear()
{
    TNFeWebService::Clear();
    FPStatus = stNFeEvento;
    FPLayout = LayNFeEvento;
    FPArqEnv = u"ped-eve"_s;
    FPArqResp = u"eve"_s;
    TpAmb = FPConfiguracoesNFe.WebServices().Ambiente;
    FEventoRetorno = std::make_unique<TRetEventoNFe>();
}

namespace {

struct SchemaEvento {
    TpcnTpEvento tipo;
    TSchemaNFe schema;
    const char *base;
};

// Read in both directions: teCCe gives schEnvCCe, and schEnvCCe gives "e110110". No type or schema
// appears twice, so the order of the rows does not matter; a new event type needs a row here or it
// counts as schErro.
const SchemaEvento kSchemasEvento[] = {
    {teCCe, schEnvCCe, "e110110"},
    {teCancelamento, schcancNFe, "e110111"},
    {teManifDestConfirmacao, schManifDestConfirmacao, "e210200"},
    {teManifDestCiencia, schManifDestCiencia, "e210210"},
    {teManifDestDesconhecimento, schManifDestDesconhecimento, "e210220"},
    {teManifDestOperNaoRealizada, schManifDestOperNaoRealizada, "e210240"},
    {teEPECNFe, schEnvEPEC, "e110140"},
    {tePedProrrog1, schPedProrrog1, "e111500"},
    {tePedProrrog2, schPedProrrog2, "e111501"},
    {teCanPedProrrog1, schCanPedProrrog1, "e111502"},
    {teCanPedProrrog2, schCanPedProrrog2, "e111503"},
    {teCancSubst, schCancSubst, "e110112"},
    {teComprEntregaNFe, schCompEntrega, "e110130"},
    {teCancComprEntregaNFe, schCancCompEntrega, "e110131"},
    {teAtorInteressadoNFe, schAtorInteressadoNFe, "e110150"},
    {teInsucessoEntregaNFe, schInsucessoEntregaNFe, "e110192"},
    {teCancInsucessoEntregaNFe, schCancInsucessoEntregaNFe, "e110193"},
    {teConcFinanceira, schConcFinanceira, "e110750"},
    {teCancConcFinanceira, schCancConcFinanceira, "e110751"},
};

} // namespace

TSchemaNFe TNFeEnvEvento::SchemaDoEvento(TpcnTpEvento tipo)
{
    for (const SchemaEvento &l : kSchemasEvento)
        if (l.tipo == tipo)
            return l.schema;
    return schErro;
}

QString TNFeEnvEvento::BaseDoSchemaEvento(TSchemaNFe schema)
{
    for (const SchemaEvento &l : kSchemasEvento)
        if (l.schema == schema)
            return QString::fromLatin1(l.base);
    return {};
}

void TNFeEnvEvento::DefinirURL()
{
    // Checked first because Evento[0] is read just below, and again in TratarResposta.
    if (FEvento.Evento.Count() == 0)
        throw EDAZuNFeException(u"Nenhum Evento adicionado ao Lote"_s);
    const TInfEvento &primeiro = FEvento.Evento[0].InfEvento;
    FPLayout = LayNFeEvento;
    FCNPJ = primeiro.CNPJ;
    TpAmb = primeiro.tpAmb;
    FIE = primeiro.detEvento.IE;
    const TpcnModeloDF modelo = ModeloDFDaChave(primeiro.chNFe);
    // The first two digits of an access key are the issuer's state code, so a key beginning with
    // 35 hands 35 to autorizador.
    QString uf = autorizador(FPConfiguracoesNFe, primeiro.chNFe.left(2).toInt());
    // Only the first event decides the route, so a batch needs types that share one authority.
    switch (primeiro.tpEvento) {
    case teEPECNFe:
        // This event goes to AN unless the configured state code is 35 and the configured model is
        // NFC-e as well; then uf stays as computed above and only the layout changes.
        if (FPConfiguracoesNFe.WebServices().UFCodigo() == 35 && FPConfiguracoesNFe.Geral().ModeloDF() == moNFCe)
            FPLayout = LayNFCeEPEC;
        else
            FPLayout = LayNFeEventoAN, uf = u"AN"_s;
        break;
    // These keep the uf computed from the key and the plain event layout set above.
    case teCCe:
    case teCancelamento:
    case tePedProrrog1:
    case tePedProrrog2:
    case teCanPedProrrog1:
    case teCanPedProrrog2:
    case teCancSubst:
        break;
    case teInsucessoEntregaNFe:
    case teCancInsucessoEntregaNFe:
    case teConcFinanceira:
    case teCancConcFinanceira:
        // Same layout, but always this authority, whatever state issued the note.
        uf = u"SVRS"_s;
        break;
    // What is left, such as the recipient's manifestations, goes to AN with its own layout.
    default:
        FPLayout = LayNFeEventoAN;
        uf = u"AN"_s;
        break;
    }
    double versao = VersaoDFToDbl(FPConfiguracoesNFe.Geral().VersaoDF);
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    // The prefix follows the model inside the key, not the configured one.
    FPDAZuNFe.LerServicoDeParams(ModeloDFToPrefixo(modelo), uf, TpAmb, LayOutToServico(FPLayout), versao, FPURL,
                                 FPServico, FPSoapAction);
    FPVersaoServico = versaoTexto(versao);
}

void TNFeEnvEvento::DefinirServicoEAction()
{
    if (FPConfiguracoesNFe.Geral().VersaoDF < ve400) {
        FPServico = EnderecoWsdl() + u"RecepcaoEvento"_s;
        FPSoapAction = FPServico;
        return;
    }
    if (FPServico.isEmpty())
        FPServico = EnderecoWsdl() + u"NFeRecepcaoEvento4"_s;
    if (FPSoapAction.isEmpty())
        FPSoapAction = FPServico + u"/nfeRecepcaoEvento"_s;
}

void TNFeEnvEvento::DefinirDadosMsg()
{
    FSchemaEvento = schErro;
    for (int i = 0; i < FEvento.Evento.Count(); ++i) {
        TInfEvento &inf = FEvento.Evento[i].InfEvento;
        // One environment for the whole batch: that of the first event, taken in DefinirURL.
        inf.tpAmb = TpAmb;
        // Ends up as the schema of the last event with a known type; it stays schErro only when no
        // type in the batch is in the table.
        if (const TSchemaNFe s = SchemaDoEvento(inf.tpEvento); s != schErro)
            FSchemaEvento = s;
    }
    FEvento.idLote = idLote;
    FEvento.Versao = FPVersaoServico;
    FEvento.GerarXml();
    const QString gerado = FEvento.XmlEnvio;
    const qsizetype primeiro = gerado.indexOf(u"<evento "_s);
    if (primeiro < 0)
        throw EDAZuNFeException(u"Falha na validação da Mensagem do Evento: "_s + u"Nenhum Evento adicionado ao Lote"_s);
    // Keeps the envelope's opening exactly as generated; the signed blocks are appended to it
    // after the loop.
    const QString cabecalho = gerado.left(primeiro);
    FEventosAssinados.clear();
    static const QString fim = u"</evento>"_s;
    for (qsizetype de = primeiro; de >= 0;) {
        const qsizetype ate = gerado.indexOf(fim, de);
        if (ate < 0)
            break;
        // AssinarMensagem leaves its result in FPDadosMsg, overwriting it on each pass; that is
        // why the block is copied at once and the whole message is put together only afterwards.
        AssinarMensagem(gerado.mid(de, ate + fim.size() - de), u"evento"_s, u"infEvento"_s,
                        u"Falha ao assinar o Envio de Evento "_s);
        // An XML declaration may stand only at the start of a document, so it cannot go inside the
        // envelope.
        FEventosAssinados.append(semDeclaracao(FPDadosMsg));
        de = gerado.indexOf(u"<evento "_s, ate);
    }
    FPDadosMsg = cabecalho + FEventosAssinados.join(QString()) + u"</envEvento>"_s;
    ValidarMensagem();
}

void TNFeEnvEvento::ValidarMensagem()
{
    QString erro;
    const QString schema = FPDAZuNFe.GerarNomeArqSchema(FPLayout, FPVersaoServico.toDouble());
    // No schema name means the batch check is skipped, but not the test of FSchemaEvento.
    const bool valido = schema.isEmpty() || FPDAZuNFe.SSL().Validar(FPDadosMsg, schema, erro);
    FPMsg = erro;
    if (!valido || FSchemaEvento == schErro) {
        if (FSchemaEvento == schErro && FPMsg.isEmpty())
            FPMsg = u"Schema do Evento não foi definido"_s;
        throw EDAZuNFeException(u"Falha na validação da Mensagem do Evento: "_s + FPMsg);
    }
    // Each detail against the schema of its own event's type: with one schema for the whole batch
    // (its last event's) a correction and a cancellation could never go together.
    const QString ns = FPDAZuNFe.GetNameSpaceURI();
    for (int i = 0; i < FEvento.Evento.Count(); ++i) {
        const QString bloco = FEventosAssinados.value(i);
        // Cut out of its event, the detail no longer inherits a namespace, so the rebuilt start
        // tag declares it.
        const QString detalhe = u"<detEvento versao=\""_s + FPVersaoServico + u"\" xmlns=\""_s + ns + u"\">"_s +
                                conteudoDoElemento(bloco, u"detEvento"_s) + u"</detEvento>"_s;
        const TSchemaNFe tipo = SchemaDoEvento(FEvento.Evento[i].InfEvento.tpEvento);
        // An unknown type beside known ones borrows the last known type's schema.
        const QString arquivo =
            FPDAZuNFe.GerarNomeArqSchemaEvento(tipo == schErro ? FSchemaEvento : tipo, FPVersaoServico.toDouble());
        if (!arquivo.isEmpty() && !FPDAZuNFe.SSL().Validar(detalhe, arquivo, erro)) {
            FPMsg = erro;
            throw EDAZuNFeException(u"Falha na validação dos dados do Evento: "_s + FPMsg);
        }
    }
}

QString TNFeEnvEvento::DocumentoDoEvento(int indice, const TRetInfEvento &resposta, const QString &versao) const
{
    const QString bloco = FEventosAssinados.value(indice);
    const qsizetype ini = bloco.indexOf(u"<infEvento"_s);
    const qsizetype fim = bloco.indexOf(u"</infEvento>"_s);
    // 12 is the length of "</infEvento>": with ini 10 and fim 100, mid takes 102 characters, from
    // 10 to 111, closing tag included. The signed text is copied, not generated again, because a
    // changed character would break the signature.
    const QString infEvento = ini >= 0 && fim > ini ? bloco.mid(ini, fim + 12 - ini) : QString();
    const QString ns = FPDAZuNFe.GetNameSpaceURI();
    return u"<procEventoNFe versao=\""_s + versao + u"\" xmlns=\""_s + ns + u"\"><evento versao=\""_s + versao +
           u"\">"_s + infEvento + u"<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"_s +
           conteudoDoElemento(bloco, u"Signature"_s) + u"</Signature></evento><retEvento versao=\""_s + versao +
           u"\">"_s + resposta.XML + u"</retEvento></procEventoNFe>"_s;
}

bool TNFeEnvEvento::TratarResposta()
{
    FEvento.idLote = idLote;
    ExtrairResposta({"nfeRecepcaoEventoResult", "nfeRecepcaoEventoNFResult", "nfeResultMsg"});
    FEventoRetorno = std::make_unique<TRetEventoNFe>();
    FEventoRetorno->XmlRetorno = FPRetWS;
    FEventoRetorno->LerXml();
    cStat = FEventoRetorno->cStat;
    xMotivo = FEventoRetorno->xMotivo;
    FPMsg = xMotivo;
    TpAmb = FEventoRetorno->tpAmb;
    // Nothing is copied to the events when the batch itself was refused.
    if (cStat != 128)
        return false;
    docfiscal::TRetInfEventoCollection &respostas = FEventoRetorno->retEvento;
    const TpcnTpEvento tipoDoLote = FEvento.Evento[0].InfEvento.tpEvento;
    for (int i = 0; i < FEvento.Evento.Count(); ++i) {
        TInfEventoCollectionItem &item = FEvento.Evento[i];
        const TInfEvento &inf = item.InfEvento;
        // Two events of one note in a batch (a correction and a cancellation) each take their own
        // answer: the key alone would give both the first one.
        TRetInfEvento *resposta = nullptr;
        for (int j = 0; j < respostas.Count() && !resposta; ++j) {
            TRetInfEvento &r = respostas[j].RetInfEvento;
            if (r.chNFe == inf.chNFe && r.tpEvento == inf.tpEvento && r.nSeqEvento == inf.nSeqEvento)
                resposta = &r;
        }
        if (!resposta)
            continue;
        TRetInfEvento &slot = item.RetInfEvento;
        // Copied for refused events too, so the caller can read the status and reason of each
        // answered event.
        slot.tpAmb = resposta->tpAmb;
        slot.nProt = resposta->nProt;
        slot.dhRegEvento = resposta->dhRegEvento;
        slot.cStat = resposta->cStat;
        slot.xMotivo = resposta->xMotivo;
        if (resposta->cStat != 135 && resposta->cStat != 136 && resposta->cStat != 155)
            continue;
        const QString versao = FPDAZuNFe.LerVersaoDeParams(LayNFeEvento);
        // Must come before resposta->XML is replaced below: DocumentoDoEvento puts the authority's
        // own answer from that field into retEvento.
        const QString documento = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + DocumentoDoEvento(i, *resposta, versao);
        // The event document is the issuer's proof of the event: saved whatever Arquivos.Salvar says.
        const QString pasta = FPConfiguracoesNFe.Arquivos().GetPathEvento(tipoDoLote, inf.CNPJ, inf.detEvento.IE);
        const QString nome = ChaveAcessoSemFormatacao(inf.id) + u"-procEventoNFe.xml"_s;
        FPDAZuNFe.Gravar(nome, documento, pasta, true);
        resposta->NomeArquivo = QDir(pasta).filePath(nome);
        slot.NomeArquivo = resposta->NomeArquivo;
        resposta->XML = documento;
        slot.XML = documento;
    }
    return true;
}

QString TNFeEnvEvento::MensagemDoLog()
{
    QString texto = u"Versão Layout: "_s + FEventoRetorno->versao + u"\nAmbiente: "_s + ambienteCodigo(TpAmb) +
                    u"\nVersão Aplicativo: "_s + FEventoRetorno->verAplic + u"\nStatus Código: "_s +
                    QString::number(cStat) + u"\nStatus Descrição: "_s + xMotivo;
    if (FEventoRetorno->retEvento.Count() > 0)
        texto += u"\nRecebimento: "_s + dataHoraLog(FEventoRetorno->retEvento[0].RetInfEvento.dhRegEvento);
    return texto;
}

} // namespace nfe
