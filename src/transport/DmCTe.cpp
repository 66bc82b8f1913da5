// The CT-e data module: the component's settings from the company's parameters row, all checked
// before the first one changes, and the status window's texts.
#include "transport/DmCTe.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "fiscal/DmNFe.h"
#include "platform/base/Error.h"
#include "platform/security/SecretStore.h"

#include <QDir>

namespace transport {

TdmCTe *dmCTe = nullptr;

using core::campo;
using namespace Qt::StringLiterals;

namespace {

// A text column holding a library ordinal; empty is 0. The message names the column, as the
// user must fix it in the parameters.
int ordinalDaColuna(db::Dataset &ds, const char *coluna)
{
    const QString texto = campo(ds, coluna).asString().trimmed();
    if (texto.isEmpty())
        return 0;
    bool ok = false;
    const int valor = texto.toInt(&ok);
    if (!ok)
        throw base::Error(u"'%1' não é um valor inteiro válido (%2)."_s.arg(texto, QLatin1String(coluna)));
    return valor;
}

QString comSeparador(const QString &pasta)
{
    if (pasta.isEmpty() || pasta.endsWith(u'/') || pasta.endsWith(u'\\'))
        return pasta;
    return pasta + QDir::separator();
}

// Everything ConfiguraCTe applies, read and checked before anything is applied.
struct Leitura {
    int sslLib = 0, cryptLib = 0, httpLib = 0, xmlSignLib = 0, sslTipo = 0;
    QString numeroSerie, senha, arquivoPFX;
    QString pathEvento, pathSalvar, pathCTe, pathSchemas, pathInu, pathPDF;
    cte::TVersaoCTe versao = cte::ve400;
    QString uf, logo;
    bool visualizar = false;
    dfe::TpcnTipoAmbiente ambiente = dfe::taProducao;
    QString sistema, site;
};

} // namespace

TdmCTe::TdmCTe(core::TDados &dados, fiscal::TdmNFe &nfe) : m_dados(dados), m_nfe(nfe)
{
    DAZuCTe.OnStatusChange = [this] { DAZuCTeStatusChange(); };
    // The design values the parameters never change.
    cte::TConfiguracoesCTe &conf = DAZuCTe.Configuracoes();
    conf.Geral().Salvar = false;
    conf.Geral().SetFormatoAlerta(u"TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."_s);
    conf.Arquivos().Salvar = false;
    conf.Arquivos().SalvarApenasCTeProcessados = true;
    conf.WebServices().QuebradeLinha = u"|"_s;
    conf.Certificados().VerificarValidade = false;
    conf.RespTec().IdCSRT = 0;
    // The printer's design values: no progress window of its own, the PDF folder read back with
    // its separator, nothing printed until ConfiguraCTe chooses portrait.
    DAZuCTeDACTeRL1.MostraStatus = false;
    DAZuCTeDACTeRL1.UsaSeparadorPathPDF = true;
    DAZuCTeDACTeRL1.TipoDACTE = dfe::tiSemGeracao;
    SetDACTE(&DAZuCTeDACTeRL1);
}

TdmCTe::~TdmCTe()
{
    SetDACTE(nullptr);
}

void TdmCTe::SetDACTE(cte::TDAZuCTeDACTEClass *dacte)
{
    DAZuCTe.SetDACTE(dacte);
}

std::optional<cte::TVersaoCTe> TdmCTe::VersaoDoLayout(const QVariant &valor)
{
    const QString texto = valor.isNull() ? QString() : valor.toString().trimmed();
    if (texto.isEmpty())
        return cte::ve400;
    bool ok = false;
    switch (texto.toInt(&ok)) {
    case 0: return ok ? std::optional(cte::ve200) : std::nullopt;
    case 1: return cte::ve300;
    case 2: return cte::ve400;
    default: return std::nullopt;
    }
}

dfe::TpcnTipoAmbiente TdmCTe::Ambiente(const QVariant &valor)
{
    return !valor.isNull() && valor.toString().trimmed() == u"1"_s ? dfe::taHomologacao : dfe::taProducao;
}

void TdmCTe::CarregaConhecimento(const QVariantMap &l)
{
    const QString xml = l.value(QStringLiteral("XML")).toString();
    if (xml.trimmed().isEmpty())
        throw base::Error(QStringLiteral("O CTe %1 não tem XML gravado!").arg(l.value(QStringLiteral("NUMERO")).toString()));
    DAZuCTe.Conhecimentos().Clear();
    DAZuCTe.Conhecimentos().LoadFromString(xml, false);
}

void TdmCTe::ConfiguraCTe()
{
    db::Query &p = m_dados.qryConfig;
    p.close();
    p.paramByName(u"ID"_s).setAsInteger(m_dados.idEmpresa);
    p.open();
    if (p.isEmpty())
        throw base::Error(u"Configure os parâmetros para emissão do CTe!"_s);

    Leitura l;
    l.sslLib = int(campo(p, "TIPO_EMISSAO").asInteger());
    l.cryptLib = ordinalDaColuna(p, "CRYPTLIB");
    l.httpLib = ordinalDaColuna(p, "HTTPLIB");
    l.xmlSignLib = ordinalDaColuna(p, "XMLSIGN");
    l.sslTipo = int(campo(p, "SSL_TIPO").asInteger());
    l.numeroSerie = campo(p, "NUMEROSERIECERTFICADO").asString();
    l.senha = security::readSecret(campo(p, "SENHACERTIFICADO").asString());
    l.arquivoPFX = campo(p, "CAMINHO_CERTIFICADO").asString();
    // The event, CT-e and save folders are trimmed; the schema, voiding and PDF ones kept as stored.
    l.pathEvento = campo(p, "PATH_EVENTO_CTE").asString().trimmed();
    l.pathSalvar = campo(p, "PATH_SALVAR_CTE").asString().trimmed();
    l.pathCTe = campo(p, "PATH_ENVIADAS_CTE").asString().trimmed();
    l.pathSchemas = campo(p, "PATH_SCHEMA_CTE").asString();
    l.pathInu = campo(p, "PATH_INU_CTE").asString();
    l.pathPDF = campo(p, "PATH_PDF_CTE").asString();
    const std::optional<cte::TVersaoCTe> versao = VersaoDoLayout(campo(p, "VERSAO_CTE").value());
    if (!versao)
        throw base::Error(u"Versão do CTe inválida (VERSAO_CTE): '%1'. Use 0 (2.00), 1 (3.00) ou 2 (4.00)."_s.arg(
            campo(p, "VERSAO_CTE").asString()));
    l.versao = *versao;
    l.uf = campo(p, "UF").asString();
    {
        // The state is checked on a scratch setting: a state that is none changes nothing.
        dfe::TWebServicesConf prova(nullptr);
        try {
            prova.SetUF(l.uf);
        } catch (const std::exception &) {
            throw base::Error(u"UF inválida nos parâmetros do CTe (UF): '%1'."_s.arg(l.uf));
        }
    }
    l.visualizar = campo(p, "VISUALIZAR").asString() == u"S"_s;
    l.ambiente = Ambiente(campo(p, "AMBIENTE").value());
    l.logo = campo(p, "LOGOMARCA").asString();
    {
        // Read afresh: a print must carry the supplier's line as it is now.
        db::Query &c = m_dados.qryParametro;
        c.close();
        c.open();
        if (!c.isEmpty()) {
            l.sistema = campo(c, "EMPRESA").asString() + u" | "_s + campo(c, "FONE1").asString() + u' ' +
                campo(c, "FONE2").asString();
            l.site = campo(c, "SITE").asString();
        }
    }

    // From here on nothing can fail half-way but the folder the file settings create.
    cte::TConfiguracoesCTe &conf = DAZuCTe.Configuracoes();
    cte::TGeralConfCTe &geral = conf.Geral();
    geral.SetSSLLib(dfe::TSSLLib(l.sslLib));
    geral.SetSSLCryptLib(dfe::TSSLCryptLib(l.cryptLib));
    geral.SetSSLHttpLib(dfe::TSSLHttpLib(l.httpLib));
    geral.SetSSLXmlSignLib(dfe::TSSLXmlSignLib(l.xmlSignLib));
    DAZuCTe.SSL().SSLType = dfe::TSSLType(l.sslTipo);
    conf.WebServices().SetSSLType(DAZuCTe.SSL().SSLType);

    dfe::TCertificadosConf &cert = conf.Certificados();
    cert.SetNumeroSerie(l.numeroSerie);
    cert.SetSenha(l.senha);
    cert.SetArquivoPFX(l.arquivoPFX);

    cte::TArquivosConfCTe &arq = conf.Arquivos();
    arq.AdicionarLiteral = true;
    arq.EmissaoPathCTe = true;
    arq.SetSepararPorMes(true);
    arq.SepararPorCNPJ = true;
    arq.PathEvento = l.pathEvento;
    arq.SetPathSalvar(l.pathSalvar);
    arq.PathCTe = l.pathCTe;
    arq.SetPathSchemas(l.pathSchemas);
    arq.PathInu = l.pathInu;
    geral.VersaoDF = l.versao;
    // The save folder always ends as the CT-e folder of no particular date, issuer or model.
    arq.SetPathSalvar(arq.GetPathCTe());

    dfe::TWebServicesConf &ws = conf.WebServices();
    ws.AguardarConsultaRet = fiscal::TdmNFe::MilissegundosDe(15);
    ws.AjustaAguardaConsultaRet = true;
    ws.SetIntervaloTentativas(5);
    ws.SetTentativas(15);
    ws.SetUF(l.uf);
    ws.Visualizar = l.visualizar;
    ws.Salvar = false;
    ws.Ambiente = l.ambiente;

    m_ajustesDACTE.PathPDF = comSeparador(l.pathPDF);
    m_ajustesDACTE.ExpandeLogoMarca = false;
    m_ajustesDACTE.Logo = l.logo;
    m_ajustesDACTE.Sistema = l.sistema;
    m_ajustesDACTE.Site = l.site;
    // Set before every print and send, so a print never carries another company's logo or folder.
    if (cte::TDAZuCTeDACTEClass *dacte = DAZuCTe.DACTE()) {
        dacte->PathPDF = m_ajustesDACTE.PathPDF;
        dacte->TipoDACTE = dfe::tiRetrato;
        dacte->Sistema = m_ajustesDACTE.Sistema;
        dacte->Site = m_ajustesDACTE.Site;
        dacte->Logo = m_ajustesDACTE.Logo;
        dacte->ExpandeLogoMarca = m_ajustesDACTE.ExpandeLogoMarca;
        dacte->MostraStatus = m_ajustesDACTE.MostraStatus;
        dacte->MostraPreview = m_ajustesDACTE.MostraPreview;
    }
}

std::optional<QString> TdmCTe::TextoDoStatus(cte::TStatusDAZuCTe status)
{
    switch (status) {
    case cte::stCTeIdle: return QString();
    case cte::stCTeStatusServico: return u"Verificando Status do servico..."_s;
    case cte::stCTeRecepcao: return u"Enviando dados do CTe..."_s;
    case cte::stCTeRetRecepcao: return u"Recebendo dados do CTe..."_s;
    case cte::stCTeConsulta: return u"Consultando CTe..."_s;
    case cte::stCTeCancelamento: return u"Enviando cancelamento de CTe..."_s;
    case cte::stCTeInutilizacao: return u"Enviando pedido de Inutilização..."_s;
    case cte::stCTeRecibo: return u"Consultando Recibo de Lote..."_s;
    case cte::stCTeCadastro: return u"Consultando Cadastro..."_s;
    case cte::stCTeEmail: return u"Enviando Email..."_s;
    default: return std::nullopt;
    }
}

void TdmCTe::DAZuCTeStatusChange()
{
    m_nfe.MostrarStatus(TextoDoStatus(DAZuCTe.Status()));
}

} // namespace transport
