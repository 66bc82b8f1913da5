// Number voiding and the taxpayer-registry query.
#include "documents/nfe/InutilizacaoNFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/nfe/DAZuNFe.h"
#include "documents/nfe/MensagensServico.h"
#include "documents/nfe/ServicosNFeComum.h"
#include "platform/base/Paths.h"

namespace nfe {

using namespace Qt::StringLiterals;
using namespace servicos;

// Runs two web service calls as overrides on TNFeWebService: one voids a range of unused invoice
// numbers, the other looks a taxpayer up in a state's registry. Each settles the address, then the
// service name and SOAP action, then the message in FPDadosMsg, and at last copies the answer in
// FPRetWS into public fields. The order matters, as the name may already come with the address and
// the message carries FPVersaoServico. The voiding alone signs its message and saves a proof
// document.
TNFeInutilizacao::TNFeInutilizacao(TDAZuNFe &AOwner) : TNFeWebService(AOwner)
{
    TNFeInutilizacao::Clear();
}

// Measures the trimmed text, so padding does not count: ten letters with five blanks on each side
// are refused, 15 letters pass. FJustificativa is assigned in the last branch alone, so a refused
// text leaves the earlier one in place.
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

// Resets the answer and rereads environment and state from the configuration. The request fields,
// such as CNPJ, Serie and the number range, keep their values.
void TNFeInutilizacao::Clear()
{
    TNFeWebService::Clear();
    FPStatus = docfiscal::stNFeInutilizacao;
    FPLayout = docfiscal::LayNfeInutilizacao;
    FPArqEnv = u"ped-inu"_s;
    FPArqResp = u"inu"_s;
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto = {};
    Protocolo.clear();
    XML_ProcInutNFe.clear();
    TpAmb = FPConfiguracoesNFe.WebServices().Ambiente;
    cUF = FPConfiguracoesNFe.WebServices().UFCodigo();
}

// The request's own Modelo picks the service, not the configured model. Any value but 55 and 65,
// such as 57, throws before an address is looked up.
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

// From 4.00 on, a name or action that is already filled wins and the built one is a fallback.
// FPServico must be settled first, since the action is built on it.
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
        // Needs all four conditions together: state code 29, model NF-e, layout 3.10 and normal
        // emission. A filled name is kept here, but the action is rebuilt from it.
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
    // GerarXML sets inut.ID while it builds the text, so ID can be copied only after this call;
    // PrefixoArquivo makes the proof's file name from it.
    AssinarMensagem(inut.GerarXML(), u"inutNFe"_s, u"infInut"_s, u"Falha ao assinar Inutilização Nota Fiscal Eletrônica "_s);
    ID = inut.ID;
    // Nothing goes to the authority that its schema refuses.
    const QString schema = FPDAZuNFe.GerarNomeArqSchema(FPLayout, FPVersaoServico.toDouble());
    QString erro;
    // Runs after the signing, so the signed text is what gets checked. An empty schema name skips
    // the check.
    if (!schema.isEmpty() && !FPDAZuNFe.SSL().Validar(FPDadosMsg, schema, erro))
        throw EDAZuNFeException(u"Falha na validação dos dados da Inutilização: "_s + erro);
}

// Copies the answer before judging it, so the log and the caller can read cStat and xMotivo of a
// rejection too.
bool TNFeInutilizacao::TratarResposta()
{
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
    // Joins the signed request and the answer under a new root, so FPDadosMsg and FPRetWS must
    // still hold this call's texts.
    XML_ProcInutNFe = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\""_s + FPVersaoServico +
                      u"\" xmlns=\""_s + FPDAZuNFe.GetNameSpaceURI() + u"\">"_s + semDeclaracao(FPDadosMsg) +
                      semDeclaracao(FPRetWS) + u"</ProcInutNFe>"_s;
    TArquivosConfNFe &arquivos = FPConfiguracoesNFe.Arquivos();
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

// ---------------------------------------------------------------------------------------------
// Taxpayer registry

TNFeConsultaCadastro::TNFeConsultaCadastro(TDAZuNFe &AOwner) : TNFeWebService(AOwner)
{
    TNFeConsultaCadastro::Clear();
}

// An empty value clears this field and leaves the other two alone. Together the three setters keep
// at most one document filled, so DefinirDadosMsg can pass them all without choosing.
void TNFeConsultaCadastro::SetIE(const QString &valor)
{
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
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    DhCons = {};
    cUF = FPConfiguracoesNFe.WebServices().UFCodigo();
    // A new object drops the earlier answer; a reference taken from RetConsCad() before this point
    // dangles afterwards.
    FRetConsCad = std::make_unique<docfiscal::TRetConsCad>();
}

// "mt" counts as well as "MT". PrepararServico and DefinirDadosMsg both ask here, so the body
// element and the extra wrapping agree as long as UF stays the same between them.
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
    // The default is written into UF itself, so the header and the message name the same state as
    // the address, and later calls keep it until the caller sets another.
    if (UF.isEmpty())
        UF = FPConfiguracoesNFe.WebServices().UF();
    double versao = docfiscal::VersaoDFToDbl(FPConfiguracoesNFe.Geral().VersaoDF);
    // Emptied so that a name or action left by an earlier call cannot pass the isEmpty tests in
    // DefinirServicoEAction.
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
        FPServico = EnderecoWsdl() + u"CadConsultaCadastro2"_s;
        FPSoapAction = FPServico;
    }
}

// The queried state, which may differ from the issuer's configured one: "SP" gives 35.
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

// Any status but 111 and 112 returns false, yet the fields stay filled for the log.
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
    return cStat == 111 || cStat == 112;
}

void TNFeConsultaCadastro::EncerrarServico()
{
    TNFeWebService::EncerrarServico();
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
