// The MDF-e data module: the component's settings from the company's parameters row, checked
// whole before any is applied, and the status window's texts.
#include "transport/DmMDFe.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "documents/dfe/Conversao.h"
#include "fiscal/DmNFe.h"
#include "platform/base/Error.h"
#include "platform/security/SecretStore.h"

#include <QDir>

namespace transport {

TDmMDFe *DmMDFe = nullptr;

using core::campo;
using namespace Qt::StringLiterals;

namespace {

// A text column holding a library ordinal; the message names the column, which the user must fix.
int ordinal(db::Dataset &p, const char *coluna)
{
    const QString texto = campo(p, coluna).asString().trimmed();
    bool ok = false;
    const int valor = texto.toInt(&ok);
    if (!ok)
        throw base::Error(u"'%1' não é um valor inteiro válido (%2)."_s.arg(texto, QLatin1String(coluna)));
    return valor;
}

// 0 is the old layout 1.00, 1 and an empty column the current 3.00; nothing else has a meaning.
mdfe::TVersaoMDFe versao(db::Dataset &p)
{
    const db::Field &f = campo(p, "MDFE_VERSAO");
    if (f.isNull())
        return mdfe::ve300;
    switch (f.asInteger()) {
    case 0: return mdfe::ve100;
    case 1: return mdfe::ve300;
    default:
        throw base::Error(u"Versão do MDFe inválida: %1 (MDFE_VERSAO: 0 para 1.00, 1 para 3.00)."_s.arg(f.asString()));
    }
}

// Everything the component takes from the rows, read before any setting changes.
struct Leitura {
    dfe::TSSLLib sslLib;
    dfe::TSSLCryptLib crypt;
    dfe::TSSLHttpLib http;
    dfe::TSSLXmlSignLib xmlSign;
    dfe::TSSLType sslType;
    mdfe::TVersaoMDFe versao;
    QString pfx, serie, senha, ca, pathMDFe, pathEvento, pathSalvar, pathSchemas, uf;
    bool homologacao, visualizar;
    ImpressaoDAMDFe impressao;
};

Leitura le(core::TDados &dados)
{
    db::Query &p = dados.qryConfig;
    p.close();
    p.paramByName(u"ID"_s).setAsInteger(dados.idEmpresa);
    p.open();
    if (p.isEmpty())
        throw base::Error(u"Configure os parâmetros para emissão do MDFe!"_s);
    Leitura l;
    l.sslLib = dfe::TSSLLib(campo(p, "TIPO_EMISSAO").asInteger());
    l.crypt = dfe::TSSLCryptLib(ordinal(p, "CRYPTLIB"));
    l.http = dfe::TSSLHttpLib(ordinal(p, "HTTPLIB"));
    l.xmlSign = dfe::TSSLXmlSignLib(ordinal(p, "XMLSIGN"));
    l.sslType = dfe::TSSLType(campo(p, "SSL_TIPO").asInteger());
    l.versao = versao(p);
    l.pfx = campo(p, "CAMINHO_CERTIFICADO").asString();
    l.serie = campo(p, "NUMEROSERIECERTFICADO").asString();
    l.senha = security::readSecret(campo(p, "SENHACERTIFICADO").asString());
    l.ca = campo(p, "ARQUIVO_CA").asString().trimmed();
    l.pathMDFe = campo(p, "MDFE_PATH_MDFE").asString().trimmed();
    l.pathEvento = campo(p, "MDFE_PATH_EVENTO").asString().trimmed();
    l.pathSchemas = campo(p, "MDFE_PATH_SCHEMA").asString().trimmed();
    // The save folder is taken as stored, as the other folders of the settings screen are not.
    l.pathSalvar = campo(p, "MDFE_PATH_SALVAR").asString();
    l.uf = campo(p, "UF").asString();
    if (dfe::UFToCodigoUF(l.uf.trimmed().toUpper()) <= 0)
        throw base::Error(u"UF inválida: \"%1\" (UF)."_s.arg(l.uf));
    l.homologacao = campo(p, "AMBIENTE").asInteger() == 1;
    l.visualizar = campo(p, "VISUALIZAR").asString() == u"S"_s;

    ImpressaoDAMDFe &i = l.impressao;
    i.PathPDF = campo(p, "MDFE_PATH_PDF").asString().trimmed();
    if (!i.PathPDF.isEmpty() && !i.PathPDF.endsWith(u'/') && !i.PathPDF.endsWith(u'\\'))
        i.PathPDF += QDir::separator();
    i.Logo = campo(p, "LOGOMARCA").asString();
    db::Query &e = dados.qryEmpresa;
    i.Sistema = campo(e, "RAZAO").asString() + u" | "_s + campo(e, "FONE").asString();
    i.Site = campo(e, "SITE").asString();
    return l;
}

} // namespace

ImpressaoDAMDFe configuraComponenteMDFe(core::TDados &dados, mdfe::TDAZuMDFe &c, bool separarPorCNPJ)
{
    const Leitura l = le(dados);
    dfe::TWebServicesConf &ws = c.Configuracoes().WebServices();
    ws.SetUF(l.uf);

    mdfe::TGeralConfMDFe &geral = c.Configuracoes().Geral();
    geral.SetSSLLib(l.sslLib);
    geral.SetSSLCryptLib(l.crypt);
    geral.SetSSLHttpLib(l.http);
    geral.SetSSLXmlSignLib(l.xmlSign);
    c.SSL().SSLType = l.sslType;
    ws.SetSSLType(l.sslType);

    // Every company signs with its own certificate: an empty column clears the previous one's.
    dfe::TCertificadosConf &cert = c.Configuracoes().Certificados();
    cert.SetDadosPFX({});
    cert.SetArquivoPFX(l.pfx);
    cert.SetNumeroSerie(l.serie);
    cert.SetSenha(l.senha);
    cert.VerificarValidade = true;
    if (!l.ca.isEmpty())
        c.SSL().ArquivoCA = l.ca;

    mdfe::TArquivosConfMDFe &arq = c.Configuracoes().Arquivos();
    arq.AdicionarLiteral = false;
    arq.EmissaoPathMDFe = true;
    arq.SetSepararPorMes(true);
    arq.SepararPorCNPJ = separarPorCNPJ;
    arq.PathMDFe = l.pathMDFe;
    arq.PathEvento = l.pathEvento;
    arq.Salvar = true;
    arq.SetPathSchemas(l.pathSchemas);
    arq.SetPathSalvar(l.pathSalvar);

    geral.FormaEmissao = dfe::teNormal;
    geral.Salvar = true;
    // The next signature reads the certificate settings again.
    c.SSL().DescarregarCertificado();
    geral.SetVersaoDF(l.versao);

    ws.AguardarConsultaRet = 60;
    ws.AjustaAguardaConsultaRet = false;
    ws.Ambiente = l.homologacao ? dfe::taHomologacao : dfe::taProducao;
    ws.SetIntervaloTentativas(5);
    ws.SetTentativas(1000);
    ws.Visualizar = l.visualizar;
    ws.Salvar = false;
    ws.SetProxyHost({});
    ws.SetProxyPort({});
    ws.SetProxyUser({});
    ws.SetProxyPass({});
    return l.impressao;
}

TDmMDFe::TDmMDFe(core::TDados &dados, fiscal::TdmNFe &status, mdfe::TDAZuMDFeDAMDFeClass *damdfe)
    : m_dados(dados), m_status(status), m_damdfe(damdfe ? damdfe : &DAZuMDFeDAMDFeRL1)
{
    // The printer's design values: no progress window of its own, the PDF folder read back with
    // its separator.
    DAZuMDFeDAMDFeRL1.MostraStatus = false;
    DAZuMDFeDAMDFeRL1.UsaSeparadorPathPDF = true;
    DAZuMDFe.OnStatusChange = [this] { DAZuMDFeStatusChange(); };
    DAZuMDFe.Configuracoes().Geral().SetFormatoAlerta(u"TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."_s);
    DAZuMDFe.Configuracoes().Arquivos().SepararPorCNPJ = true;
    DAZuMDFe.Configuracoes().WebServices().QuebradeLinha = u"|"_s;
    DAZuMDFe.SetDAMDFE(m_damdfe);
}

TDmMDFe::~TDmMDFe()
{
    DAZuMDFe.SetDAMDFE(nullptr);
}

void TDmMDFe::ConfiguraMDFe()
{
    m_impressao = configuraComponenteMDFe(m_dados, DAZuMDFe, true);
    // Set before every print and send, so a print never carries another company's logo or folder.
    m_damdfe->PathPDF = m_impressao.PathPDF;
    m_damdfe->Logo = m_impressao.Logo;
    m_damdfe->ExpandeLogoMarca = m_impressao.ExpandeLogoMarca;
    m_damdfe->MostraPreview = m_impressao.MostraPreview;
    m_damdfe->TipoDAMDFe = m_impressao.Retrato ? dfe::tiRetrato : dfe::tiPaisagem;
    m_damdfe->Sistema = m_impressao.Sistema;
    m_damdfe->Site = m_impressao.Site;
}

std::optional<QString> TDmMDFe::TextoDoStatus(mdfe::TStatusDAZuMDFe status)
{
    switch (status) {
    case mdfe::stMDFeIdle: return QString();
    case mdfe::stMDFeStatusServico: return u"Verificando Status do servico..."_s;
    case mdfe::stMDFeRecepcao: return u"Enviando dados do MDFe..."_s;
    case mdfe::stMDFeRetRecepcao: return u"Recebendo dados do MDFe..."_s;
    case mdfe::stMDFeConsulta: return u"Consultando MDFe..."_s;
    case mdfe::stMDFeRecibo: return u"Consultando Recibo de Lote..."_s;
    case mdfe::stMDFeEvento: return u"Enviando Evento de MDFe..."_s;
    default: return std::nullopt;
    }
}

void TDmMDFe::DAZuMDFeStatusChange()
{
    m_status.MostrarStatus(TextoDoStatus(DAZuMDFe.Status()));
}

} // namespace transport
