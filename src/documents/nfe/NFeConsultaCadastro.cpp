// The taxpayer-registry query.
#include "documents/nfe/NFeConsultaCadastro.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/nfe/DAZuNFe.h"
#include "documents/nfe/MensagensServico.h"
#include "documents/nfe/ServicosNFeComum.h"
#include "platform/base/Paths.h"

namespace nfe {

using namespace Qt::StringLiterals;
using namespace servicos;

// Asks one state's registry about a taxpayer by IE, CNPJ or CPF and keeps the decoded answer. The
// caller sets UF and one document; the base class then drives the overrides here, which choose the
// address, build the message and read the reply. UF steers the run: it picks the service address,
// the header code and the Mato Grosso wrapping. DefinirURL fills FPVersaoServico, which
// DefinirDadosMsg puts in the message, so the address must be settled first.
TNFeConsultaCadastro::TNFeConsultaCadastro(TDAZuNFe &AOwner) : TNFeWebService(AOwner)
{
    TNFeConsultaCadastro::Clear();
}

void TNFeConsultaCadastro::SetIE(const QString &valor)
{
    // An empty value clears only this field, so passing an empty IE does not wipe a CNPJ set
    // before.
    FIE = valor;
    if (!valor.isEmpty())
        FCNPJ.clear(), FCPF.clear();
}

void TNFeConsultaCadastro::SetCNPJ(const QString &valor)
{
    FCNPJ = valor;
    if (!valor.isEmpty())
        FIE.clear(), FCPF.clear();
}

void TNFeConsultaCadastro::SetCPF(const QString &valor)
{
    FCPF = valor;
    if (!valor.isEmpty())
        FIE.clear(), FCNPJ.clear();
}

void TNFeConsultaCadastro::Clear()
{
    TNFeWebService::Clear();
    FPStatus = docfiscal::stNFeCadastro;
    FPLayout = docfiscal::LayNfeCadastro;
    FPArqEnv = u"ped-cad"_s;
    FPArqResp = u"cad"_s;
    DhCons = {};
    cUF = FPConfiguracoesNFe.WebServices().UFCodigo();
    // A fresh object drops the previous answer, so references taken earlier from RetConsCad() no
    // longer hold after Clear.
    FRetConsCad = std::make_unique<docfiscal::TRetConsCad>();
}

bool TNFeConsultaCadastro::MatoGrosso4() const
{
    return FPConfiguracoesNFe.Geral().VersaoDF >= docfiscal::ve400 && UF.toUpper() == u"MT"_s;
}

void TNFeConsultaCadastro::PrepararServico()
{
    TNFeWebService::PrepararServico();
    // Mato Grosso's 4.00 service names its body element after the operation and wants the
    // message wrapped once more (DefinirDadosMsg); EncerrarServico puts the name back.
    FOldBodyElement = FPBodyElement;
    if (MatoGrosso4())
        FPBodyElement = u"consultaCadastro"_s;
}

void TNFeConsultaCadastro::DefinirURL()
{
    // The configured state stands in only when the caller named none, and it stays in UF for the
    // steps that follow.
    if (UF.isEmpty())
        UF = FPConfiguracoesNFe.WebServices().UF();
    double versao = docfiscal::VersaoDFToDbl(FPConfiguracoesNFe.Geral().VersaoDF);
    // Emptied before the lookup so that DefinirServicoEAction can tell by isEmpty what the
    // parameters did not supply.
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    FPDAZuNFe.LerServicoDeParams(FPDAZuNFe.GetNomeModeloDFe(), UF, FPConfiguracoesNFe.WebServices().Ambiente,
                                 docfiscal::LayOutToServico(FPLayout), versao, FPURL, FPServico, FPSoapAction);
    FPVersaoServico = versaoTexto(versao);
}

void TNFeConsultaCadastro::DefinirServicoEAction()
{
    if (FPConfiguracoesNFe.Geral().VersaoDF >= docfiscal::ve400) {
        if (FPServico.isEmpty())
            FPServico = EnderecoWsdl() + u"CadConsultaCadastro4"_s;
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + u"/consultaCadastro"_s;
    } else {
        // Below 4.00 the names read from the parameters are overwritten, and the action equals the
        // service name.
        FPServico = EnderecoWsdl() + u"CadConsultaCadastro2"_s;
        FPSoapAction = FPServico;
    }
}

QString TNFeConsultaCadastro::TagUFCabecalho()
{
    return u"<cUF>"_s + QString::number(dfe::UFToCodigoUF(UF)) + u"</cUF>"_s;
}

void TNFeConsultaCadastro::DefinirDadosMsg()
{
    TConsCad cons;
    cons.UF = UF;
    cons.IE = FIE;
    cons.CNPJ = FCNPJ;
    cons.CPF = FCPF;
    cons.Versao = FPVersaoServico;
    FPDadosMsg = cons.GerarXML();
    if (MatoGrosso4())
        FPDadosMsg = u"<nfeDadosMsg>"_s + FPDadosMsg + u"</nfeDadosMsg>"_s;
}

bool TNFeConsultaCadastro::TratarResposta()
{
    ExtrairResposta({"consultaCadastroResult", "consultaCadastro2Result", "nfeResultMsg", "consultaCadastro4Result"});
    FRetConsCad->XmlRetorno = FPRetWS;
    FRetConsCad->LerXML();
    versao = FRetConsCad->versao;
    verAplic = FRetConsCad->verAplic;
    cStat = FRetConsCad->cStat;
    xMotivo = FRetConsCad->xMotivo;
    DhCons = FRetConsCad->dhCons;
    cUF = FRetConsCad->cUF;
    FPMsg = xMotivo;
    // Any other status returns false, but the fields above are already filled, so xMotivo still
    // tells why.
    return cStat == 111 || cStat == 112;
}

void TNFeConsultaCadastro::EncerrarServico()
{
    TNFeWebService::EncerrarServico();
    // An empty saved name means there is nothing to put back.
    if (!FOldBodyElement.isEmpty())
        FPBodyElement = FOldBodyElement;
}

QString TNFeConsultaCadastro::MensagemDoLog()
{
    return u"Versão Layout: "_s + versao + u"\nVersão Aplicativo: "_s + verAplic + u"\nStatus Código: "_s +
           QString::number(cStat) + u"\nStatus Descrição: "_s + xMotivo + u"\nUF: "_s +
           dfe::CodigoUFToUF(cUF) + u"\nConsulta: "_s + dataHoraLog(DhCons);
}

} // namespace nfe
