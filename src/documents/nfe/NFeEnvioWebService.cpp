// The raw send of a caller-made message.
#include "documents/nfe/NFeEnvioWebService.h"

#include "documents/dfe/TrechosXml.h"
#include "documents/nfe/DAZuNFe.h"
#include "platform/net/SoapClient.h"

namespace nfe {

using namespace Qt::StringLiterals;

// Posts a ready-made message to the caller's address and keeps the answer. DefinirDadosMsg must
// run before GerarVersaoDadosSoap, because it reads out of XMLEnvio the version that the header
// repeats. Clear leaves XMLEnvio, URLEnvio and SoapActionEnvio alone, so they may be set before a
// run.
TNFeEnvioWebService::TNFeEnvioWebService(TDAZuNFe &AOwner) : TNFeWebService(AOwner)
{
    TNFeEnvioWebService::Clear();
    // Only at creation: every run starts with Clear, which publishes the idle status.
    FPStatus = docfiscal::stEnvioWebService;
}

void TNFeEnvioWebService::Clear()
{
    TNFeWebService::Clear();
    FPArqEnv.clear();
    FPArqResp.clear();
    FVersao.clear();
}

void TNFeEnvioWebService::DefinirURL()
{
    FPURL = URLEnvio;
}

void TNFeEnvioWebService::DefinirServicoEAction()
{
    FPSoapAction = SoapActionEnvio;
    FPServico = SoapActionEnvio;
}

void TNFeEnvioWebService::DefinirDadosMsg()
{
    FVersao = dfe::VersaoDoXML(XMLEnvio);
    FPDadosMsg = XMLEnvio;
}

QString TNFeEnvioWebService::GerarVersaoDadosSoap()
{
    return u"<versaoDados>"_s + FVersao + u"</versaoDados>"_s;
}

bool TNFeEnvioWebService::TratarResposta()
{
    // Taking the content of Body suits any service, since the result element's name is unknown
    // here.
    FPRetWS = QString::fromUtf8(net::extractSoapResult(FPRetornoWS.toUtf8(), {"Body"}));
    ExigirResposta();
    return true;
}

QString TNFeEnvioWebService::MensagemDoErro(const std::exception &)
{
    return u"WebService: "_s + FPServico + u"\n- Inativo ou Inoperante tente novamente."_s;
}

} // namespace nfe
