// Number voiding.
#include "documents/nfe/NFeInutilizacao.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/nfe/DAZuNFe.h"
#include "documents/nfe/MensagensServico.h"
#include "documents/nfe/ServicosNFeComum.h"
#include "platform/base/Paths.h"

namespace nfe {

using namespace Qt::StringLiterals;
using namespace servicos;

// Prepares, checks and interprets one request to void a range of numbers. The caller fills CNPJ,
// model, series, year, range and justification. DefinirDadosMsg turns them into a signed message
// checked against the schema, while DefinirURL and DefinirServicoEAction choose where it goes.
// TratarResposta copies the answer into the fields that MensagemDoLog prints and, for status 102
// alone, builds and saves the proof. The ID taken from the request names the files, so
// DefinirDadosMsg has to run before PrefixoArquivo is of use.
TNFeInutilizacao::TNFeInutilizacao(TDAZuNFe &AOwner) : TNFeWebService(AOwner)
{
    TNFeInutilizacao::Clear();
}

// The field is assigned in the last branch alone, so a refused text leaves the earlier
// justification in place. Length is counted after trimming: ten letters padded with blanks to
// twenty are still refused.
void TNFeInutilizacao::SetJustificativa(const QString &valor)
{
    const QString texto = valor.trimmed();
    if (texto.isEmpty())
        FPDAZuNFe.GerarException(u"Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"_s);
    else if (texto.size() < 15)
        FPDAZuNFe.GerarException(u"A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter "
                                 "no minimo 15 caracteres"_s);
    else
        FJustificativa = texto;
}

// Resets the service identity and the results, not the request: CNPJ, Modelo, Serie, Ano, the
// number range and the justification keep their values. The base runs first, because the
// assignments below must have the last word on the fields it shares.
void TNFeInutilizacao::Clear()
{
    TNFeWebService::Clear();
    FPStatus = docfiscal::stNFeInutilizacao;
    FPLayout = docfiscal::LayNfeInutilizacao;
    FPArqEnv = u"ped-inu"_s;
    FPArqResp = u"inu"_s;
    Protocolo.clear();
    XML_ProcInutNFe.clear();
    TpAmb = FPConfiguracoesNFe.WebServices().Ambiente;
    cUF = FPConfiguracoesNFe.WebServices().UFCodigo();
}

void TNFeInutilizacao::DefinirURL()
{
    docfiscal::TpcnModeloDF modelo;
    if (Modelo == 55)
        modelo = docfiscal::moNFe;
    else if (Modelo == 65)
        modelo = docfiscal::moNFCe;
    else
        throw EDAZuNFeException(u"Modelo Inválido: "_s + QString::number(Modelo));
    // The voiding always goes to the issuer's own state, also in SVC contingency.
    LerEndpoint(modelo, FPConfiguracoesNFe.WebServices().UF(), docfiscal::VersaoDFToDbl(FPConfiguracoesNFe.Geral().VersaoDF));
}

// The layout version decides how service and action are named. From 4.00 on the action is the
// service name plus a method, and values already filled are kept. The fallback uses the bare
// service name as the action and overwrites both.
void TNFeInutilizacao::DefinirServicoEAction()
{
    const TConfiguracoesNFe &conf = FPConfiguracoesNFe;
    if (conf.Geral().VersaoDF >= docfiscal::ve400) {
        if (FPServico.isEmpty())
            FPServico = EnderecoWsdl() + u"NFeInutilizacao4"_s;
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + u"/nfeInutilizacaoNF"_s;
    } else if (conf.WebServices().UFCodigo() == 29 && conf.Geral().ModeloDF() == docfiscal::moNFe &&
               conf.Geral().VersaoDF == docfiscal::ve310 && conf.Geral().FormaEmissao == dfe::teNormal) {
        if (FPServico.isEmpty())
            FPServico = EnderecoWsdl() + u"NfeInutilizacao"_s;
        FPSoapAction = FPServico + u"/NfeInutilizacao"_s;
    } else {
        FPServico = EnderecoWsdl() + u"NfeInutilizacao2"_s;
        FPSoapAction = FPServico;
    }
}

void TNFeInutilizacao::DefinirDadosMsg()
{
    TinutNFe inut;
    inut.tpAmb = FPConfiguracoesNFe.WebServices().Ambiente;
    inut.cUF = FPConfiguracoesNFe.WebServices().UFCodigo();
    inut.ano = Ano;
    inut.CNPJ = CNPJ;
    inut.modelo = Modelo;
    inut.serie = Serie;
    inut.nNFIni = NumeroInicial;
    inut.nNFFin = NumeroFinal;
    inut.xJust = FJustificativa;
    inut.Versao = FPVersaoServico;
    // Signing comes before the schema check, and the ID is read from the object once GerarXML has
    // run on it.
    AssinarMensagem(inut.GerarXML(), u"inutNFe"_s, u"infInut"_s, u"Falha ao assinar Inutilização Nota Fiscal Eletrônica "_s);
    ID = inut.ID;
    // Nothing goes to the authority that its schema refuses.
    const QString schema = FPDAZuNFe.GerarNomeArqSchema(FPLayout, FPVersaoServico.toDouble());
    QString erro;
    // An empty schema name skips the check; otherwise a refusal throws here, with the validator's
    // text in the message.
    if (!schema.isEmpty() && !FPDAZuNFe.SSL().Validar(FPDadosMsg, schema, erro))
        throw EDAZuNFeException(u"Falha na validação dos dados da Inutilização: "_s + erro);
}

bool TNFeInutilizacao::TratarResposta()
{
    // The result element is named differently from one service version to another, so each known
    // name is offered.
    ExtrairResposta({"nfeInutilizacaoNF2Result", "nfeInutilizacaoNFResult", "nfeResultMsg"});
    TRetInutNFe ret;
    ret.XmlRetorno = FPRetWS;
    ret.LerXml();
    versao = ret.versao;
    TpAmb = ret.tpAmb;
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    cUF = ret.cUF;
    dhRecbto = ret.dhRecbto;
    Protocolo = ret.nProt;
    FPMsg = xMotivo;
    // Only an accepted voiding has a proof: a 563 (range voided before) would wrap a rejection.
    if (cStat != 102)
        return false;
    // An XML declaration may stand only at the very start of a document, so the request and the
    // answer both lose theirs before being placed, in that order, inside the new root.
    XML_ProcInutNFe = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\""_s + FPVersaoServico +
                      u"\" xmlns=\""_s + FPDAZuNFe.GetNameSpaceURI() + u"\">"_s + semDeclaracao(FPDadosMsg) +
                      semDeclaracao(FPRetWS) + u"</ProcInutNFe>"_s;
    TArquivosConfNFe &arquivos = FPConfiguracoesNFe.Arquivos();
    // The issuer's CNPJ takes part in the folder only when files are kept apart by CNPJ; otherwise
    // an empty text is passed.
    NomeArquivo = base::pathJoin(arquivos.GetPathInu(arquivos.SepararPorCNPJ ? CNPJ : QString()),
                                 PrefixoArquivo() + u"-procInutNFe.xml"_s);
    // The proof is a document the issuer must keep: saved whatever Arquivos.Salvar says.
    FPDAZuNFe.Gravar(NomeArquivo, XML_ProcInutNFe, {}, true);
    return true;
}

QString TNFeInutilizacao::MensagemDoLog()
{
    return u"Versão Layout: "_s + versao + u"\nAmbiente: "_s + ambienteCodigo(TpAmb) + u"\nVersão Aplicativo: "_s +
           verAplic + u"\nStatus Código: "_s + QString::number(cStat) + u"\nStatus Descrição: "_s + xMotivo +
           u"\nUF: "_s + dfe::CodigoUFToUF(cUF) + u"\nRecebimento: "_s + dataHoraLog(dhRecbto);
}

QString TNFeInutilizacao::PrefixoArquivo()
{
    return dfe::ChaveAcessoSemFormatacao(ID);
}

} // namespace nfe
