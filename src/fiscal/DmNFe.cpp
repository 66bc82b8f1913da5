// The NF-e data module: the component's settings from the company's parameters row, and the
// status window's texts.
#include "fiscal/DmNFe.h"

#include "fiscal/CamposTerminal.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/base/Error.h"
#include "platform/security/SecretStore.h"

#include <QCoreApplication>

#include <algorithm>

namespace fiscal {

TdmNFe *dmNFe = nullptr;

using core::campo;
using namespace Qt::StringLiterals;

namespace {

// A text column holding a number; the conversion error names the text, as the user must fix it.
int numeroDoTexto(db::Dataset &ds, const char *coluna)
{
    const QString texto = campo(ds, coluna).asString().trimmed();
    bool ok = false;
    const int valor = texto.toInt(&ok);
    if (!ok)
        throw base::Error(u"'%1' não é um valor inteiro válido (%2)."_s.arg(texto, QLatin1String(coluna)));
    return valor;
}

bool sim(db::Dataset &ds, const char *coluna)
{
    return campo(ds, coluna).asString() == u"S"_s;
}

} // namespace

TdmNFe::TdmNFe(core::TDados &dados) : m_dados(dados)
{
    Mail.settings().host = u"127.0.0.1"_s;
    Mail.settings().port = 25;
    Mail.settings().attempts = 3;
    // The window repaints while a message goes out on the window thread.
    Mail.setStepHook([](net::MailStep) { QCoreApplication::processEvents(); });
    DAZuMail1.Mail = &Mail;
    DAZuNFe.MAIL = &DAZuMail1;
    DAZuNFe.OnStatusChange = [this] { DAZuNFeStatusChange(); };
    nfe::TConfiguracoesNFe &conf = DAZuNFe.Configuracoes();
    conf.Geral().ValidarDigest = false;
    conf.Geral().AtualizarXMLCancelado = true;
    conf.WebServices().QuebradeLinha = u"|"_s;

    // The layouts' design settings; the set-ups add what the parameters and the terminal say.
    DAZuNFeDANFeRL1.MargemSuperior = DAZuNFeDANFeRL1.MargemInferior = 5;
    DAZuNFeDANFeRL1.MargemEsquerda = DAZuNFeDANFeRL1.MargemDireita = 5;
    DAZuNFeDANFeRL1.MascaraqCom = DAZuNFeDANFeRL1.MascaravUnCom = u",0.00"_s;
    DAZuNFeDANFeESCPOS1.ImprimeItensEmUmaLinha = true;
    DAZuNFeDANFeESCPOS1.EspacoFinal = 5;
    DAZuNFeDANFeESCPOS1.PosPrinter = &DAZuPosPrinter1;
    DAZuPosPrinter1.ConfigQRCode() = devices::PosQrSettings{2, 6, 0};
    DAZuPosPrinter1.setControlePorta(true);
    // Until a set-up runs, events and documents print on the A4 DANFE of the NF-e.
    DAZuNFe.SetDANFE(&m_linkA4NFe);
}

TdmNFe::~TdmNFe() = default;

unsigned TdmNFe::MilissegundosDe(qint64 armazenado)
{
    const qint64 ms = armazenado < 1000 ? armazenado * 1000 : armazenado;
    return unsigned(std::clamp<qint64>(ms, 0, 60000));
}

void TdmNFe::posicionaTerminal()
{
    // The computer name is bound, never spliced into the statement.
    db::Query &q = m_dados.qryConsulta;
    q.close();
    q.setSql(u"select CONTINGENCIA,PORTA,MODELO,NVIAS,IMPRIME,USAGAVETA from VENDAS_TERMINAIS where NOME=:NOME"_s);
    q.paramByName(u"NOME"_s).setAsString(m_dados.nometerminal);
    q.open();
}

void TdmNFe::ConfiguraNFe(const QString &Tipo)
{
    ConfiguraNFe(Tipo, m_dados.idEmpresa);
}

void TdmNFe::ConfiguraNFe(const QString &Tipo, int empresa)
{
    db::Query &p = m_dados.qryConfig;
    p.close();
    p.paramByName(u"ID"_s).setAsInteger(empresa);
    p.open();
    posicionaTerminal();
    if (p.isEmpty())
        throw base::Error(u"Configure os parâmetros para emissão do NFe/NFCe!"_s);

    nfe::TConfiguracoesNFe &conf = DAZuNFe.Configuracoes();
    nfe::TGeralConfNFe &geral = conf.Geral();
    geral.CamposFatObrigatorios = false;
    geral.ExibirErroSchema = true;
    geral.SetFormatoAlerta(campo(p, "FORMATOALERTA").asString());
    geral.FormaEmissao = dfe::teNormal;
    geral.VersaoDF = docfiscal::TpcnVersaoDF(campo(p, "VERSAONFE").asInteger());
    geral.SetModeloDF(docfiscal::moNFe);
    if (Tipo == u"NFCe"_s) {
        geral.SetModeloDF(docfiscal::moNFCe);
        geral.VersaoQRCode = docfiscal::TpcnVersaoQrCode(campo(p, "VERSAOQRCODE").asInteger());
        geral.SetIdCSC(campo(p, "IDTOKEN").asString());
        geral.SetCSC(security::readSecret(campo(p, "TOKEN").asString()));
    }
    // The library ordinals stay as stored; every one of them means the one TLS and signing stack.
    geral.SetSSLLib(dfe::TSSLLib(campo(p, "TIPO_EMISSAO").asInteger()));
    geral.SetSSLCryptLib(dfe::TSSLCryptLib(numeroDoTexto(p, "CRYPTLIB")));
    geral.SetSSLHttpLib(dfe::TSSLHttpLib(numeroDoTexto(p, "HTTPLIB")));
    geral.SetSSLXmlSignLib(dfe::TSSLXmlSignLib(numeroDoTexto(p, "XMLSIGN")));
    DAZuNFe.SSL().SSLType = dfe::TSSLType(campo(p, "SSL_TIPO").asInteger());
    conf.WebServices().SetSSLType(DAZuNFe.SSL().SSLType);
    geral.Salvar = true;
    configuraCertificado();
    configuraWebServices();
    configuraArquivos(Tipo);
    // A terminal whose SAT settings name the MF-e integrator sends its NFC-e through that
    // integrator (the component itself sends the NF-e over HTTP); any other goes over HTTP.
    DAZuNFe.Integrador = nullptr;
    db::Query &terminal = fiscal::posicionaTerminal(m_dados);
    if (Tipo == u"NFCe"_s && !terminal.isEmpty() && campo(terminal, "TIPO_SAT_DLL").asString().trimmed() == u"mfe_Integrador_XML"_s)
        DAZuNFe.Integrador = &DAZuIntegrador1;
}

void TdmNFe::configuraCertificado()
{
    // Every company signs with its own certificate: an empty column clears the setting instead of
    // leaving the previous company's password, file or serial in place.
    db::Query &p = m_dados.qryConfig;
    dfe::TCertificadosConf &cert = DAZuNFe.Configuracoes().Certificados();
    cert.SetDadosPFX({});
    cert.SetSenha(security::readSecret(campo(p, "SENHACERTIFICADO").asString()));
    cert.SetArquivoPFX(campo(p, "CAMINHO_CERTIFICADO").asString());
    cert.SetNumeroSerie(campo(p, "NUMEROSERIECERTFICADO").asString());
    // The authorities' server chain (the same for every company of the computer); an empty
    // setting leaves the component's own, which is the system's store unless a caller set one.
    if (const QString ca = campo(p, "ARQUIVO_CA").asString().trimmed(); !ca.isEmpty())
        DAZuNFe.SSL().ArquivoCA = ca;
}

void TdmNFe::configuraWebServices()
{
    db::Query &p = m_dados.qryConfig;
    dfe::TWebServicesConf &ws = DAZuNFe.Configuracoes().WebServices();
    ws.SetUF(campo(p, "UF").asString());
    ws.Ambiente = campo(p, "AMBIENTE").asInteger() == 0 ? dfe::taProducao : dfe::taHomologacao;
    ws.Visualizar = sim(p, "VISUALIZAR");
    ws.Salvar = sim(p, "SALVARSOAP");
    ws.AjustaAguardaConsultaRet = sim(p, "AJUSTARAUTO");
    if (!campo(p, "AGUARDAR").isNull())
        ws.AguardarConsultaRet = MilissegundosDe(campo(p, "AGUARDAR").asInteger());
    if (!campo(p, "TENTATIVAS").isNull())
        ws.SetTentativas(int(campo(p, "TENTATIVAS").asInteger()));
    if (!campo(p, "INTERVALO").isNull())
        ws.SetIntervaloTentativas(MilissegundosDe(campo(p, "INTERVALO").asInteger()));
    ws.SetProxyHost(campo(p, "PROXY_HOST").asString());
    ws.SetProxyPort(campo(p, "PROXY_PORTA").asString());
    ws.SetProxyUser(campo(p, "PROXY_USUARIO").asString());
    ws.SetProxyPass(security::readSecret(campo(p, "PROXY_SENHA").asString()));
}

void TdmNFe::configuraArquivos(const QString &Tipo)
{
    db::Query &p = m_dados.qryConfig;
    nfe::TArquivosConfNFe &arq = DAZuNFe.Configuracoes().Arquivos();
    arq.Salvar = false;
    arq.SetSepararPorMes(true);
    arq.AdicionarLiteral = sim(p, "LITERAL");
    arq.EmissaoPathNFe = true;
    arq.SalvarEvento = true;
    arq.SepararPorCNPJ = true;
    arq.SepararPorModelo = false;
    const char *const *colunas = nullptr;
    static const char *const nfe[] = {"PATHSALVARNFE", "PATHSCHEMAS_NFE", "PATHENVIADA_NFE", "PATHINUTI_NFE",
                                      "PATHEVENTO_NFE"};
    static const char *const nfce[] = {"PATHSALVAR", "PATHSCHEMAS", "PATHNFE", "PATHINUTI", "PATHEVENTO"};
    if (Tipo == u"NFe"_s)
        colunas = nfe;
    else if (Tipo == u"NFCe"_s)
        colunas = nfce;
    else
        return;
    arq.SetPathSalvar(campo(p, colunas[0]).asString());
    arq.SetPathSchemas(campo(p, colunas[1]).asString());
    arq.PathNFe = campo(p, colunas[2]).asString();
    arq.PathInu = campo(p, colunas[3]).asString();
    arq.PathEvento = campo(p, colunas[4]).asString();
}

std::optional<QString> TdmNFe::TextoDoStatus(docfiscal::TStatusDAZuNFe status)
{
    switch (status) {
    case docfiscal::stIdle: return QString();
    case docfiscal::stNFeStatusServico: return u"Verificando Status do servico..."_s;
    case docfiscal::stNFeRecepcao: return u"Enviando dados da NFe..."_s;
    case docfiscal::stNFeRetRecepcao: return u"Recebendo dados da NFe..."_s;
    case docfiscal::stNFeConsulta: return u"Consultando NFe..."_s;
    case docfiscal::stNFeCancelamento: return u"Enviando cancelamento de NFe..."_s;
    case docfiscal::stNFeInutilizacao: return u"Enviando pedido de Inutilização..."_s;
    case docfiscal::stNFeRecibo: return u"Consultando Recibo de Lote..."_s;
    case docfiscal::stNFeCadastro: return u"Consultando Cadastro..."_s;
    case docfiscal::stNFeEmail: return u"Enviando Email..."_s;
    case docfiscal::stNFeCCe: return u"Enviando Carta de Correção..."_s;
    case docfiscal::stNFeEvento: return u"Enviando Evento..."_s;
    default: return std::nullopt;
    }
}

void TdmNFe::DAZuNFeStatusChange()
{
    MostrarStatus(TextoDoStatus(DAZuNFe.Status()));
}

void TdmNFe::MostrarStatus(const std::optional<QString> &texto)
{
    if (texto && texto->isEmpty()) {
        if (m_janela)
            m_janela->Ocultar();
    } else if (texto) {
        if (!m_janela && CriarJanelaStatus)
            m_janela = CriarJanelaStatus();
        if (m_janela)
            m_janela->Mostrar(*texto);
    }
    // The call that follows blocks the window thread: let the text paint first.
    QCoreApplication::processEvents();
}

} // namespace fiscal
