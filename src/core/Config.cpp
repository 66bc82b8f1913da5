// The fiscal settings screen's logic: opening, saving and leaving, and the rules of its tabs.
#include "core/Config.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "documents/dfe/Configuracoes.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/security/CaFile.h"
#include "platform/security/Certificate.h"
#include "platform/security/CertificateStore.h"
#include "platform/security/SecretStore.h"

#include <QDir>

namespace core {

namespace {

// Fills a field that is null or empty and leaves other content alone; text made of spaces counts
// as filled. The dataset must already be in edit or insert.
void poeTextoSeVazio(db::Dataset &ds, const char *nome, const QString &valor)
{
    db::Field &f = campo(ds, nome);
    if (f.isNull() || f.asString().isEmpty())
        f.setAsString(valor);
}

} // namespace

TfrmConfig::TfrmConfig(TDados &dados) : m_dados(dados), m_administradoras(dados.Conexao), m_etiquetas(dados)
{
    // RDB$DATABASE has exactly one row, so the first select adds one fixed entry with code 0. Its
    // leading space sorts it ahead of the names, and coalesce is needed because joining a null
    // CNPJ would make the whole description null.
    m_administradoras.setSql(QStringLiteral("select 0 CODIGO, ' <selecione a admin.>' DESCRICAO from RDB$DATABASE "
                                            "union all select CODIGO, RAZAO || ' | ' || coalesce(CNPJ, '') from PESSOA "
                                            "where ADM = 'S' order by 2"));
    m_administradoras.setReadOnly(true);
}

TfrmConfig::~TfrmConfig() = default;

// Mind the crossed names: parametros() is qryConfig, while config() below is qryParametro.
db::Query &TfrmConfig::parametros() const
{
    return m_dados.qryConfig;
}

db::Query &TfrmConfig::config() const
{
    return m_dados.qryParametro;
}

db::Query &TfrmConfig::spedConfig() const
{
    return m_dados.qrySped_Config;
}

QString TfrmConfig::empresa() const
{
    db::Query &e = m_dados.qryEmpresa;
    return e.active() && !e.isEmpty() ? campo(e, "FANTASIA").asString() : QString();
}

// Loads the rows for the current company and leaves all three in edit or insert, which the screen
// relies on until cxGravarClick posts them or cxSairClick cancels them. Without a company the code
// is 0.
void TfrmConfig::FormCreate()
{
    const int codigo = empresaAtual(m_dados.qryEmpresa);
    db::Query &p = parametros();
    p.close();
    p.paramByName(QStringLiteral("ID")).setAsInteger(codigo);
    p.open();
    db::Query &s = spedConfig();
    s.close();
    s.paramByName(QStringLiteral("empresa")).setAsInteger(codigo);
    s.open();
    db::Query &c = config();
    reabre(c);

    if (c.isEmpty()) {
        c.append();
        campo(c, "VERSAO").setAsInteger(500);
    } else {
        c.edit();
    }
    if (p.isEmpty())
        p.append();
    else
        p.edit();
    // Reads the password columns of the row just opened, so it must follow p.open().
    carregaSenhas();
    if (s.isEmpty())
        s.append();
    else
        s.edit();

    m_dados.CriaPastas();
    // Does nothing unless the parameters row is in edit or insert, hence its place after the block
    // that puts it there.
    preencheDefaultsCTe();
}

void TfrmConfig::FormShow()
{
    m_etiquetas.prepara();
    // Reopened on each show so that administrators registered meanwhile appear in the list.
    reabre(m_administradoras);
}

// Keeps two copies of each password in clear: m_senhaGuardada as last loaded or posted, and
// m_senhaDigitada as it stands on the screen. Their difference tells aplicaSenhas what to write.
void TfrmConfig::carregaSenhas()
{
    m_senhaGuardada.clear();
    m_senhaDigitada.clear();
    for (const char *c : kSegredosParametros) {
        const QString nome = QString::fromLatin1(c);
        QString claro;
        try {
            claro = security::readSecret(campo(parametros(), c).asString());
        } catch (const base::Error &e) {
            // The edit shows nothing; the stored value stays unless the user types a new one.
            ui::dialogs().error(e.message());
        }
        // After a failed read both copies are blank and therefore equal, which is what makes
        // aplicaSenhas leave the stored value alone.
        m_senhaGuardada.insert(nome, claro);
        m_senhaDigitada.insert(nome, claro);
    }
}

// The name is upper-cased here and in setSenha, while carregaSenhas inserts the names of
// kSegredosParametros as written, so that list has to stay in upper case. A column outside it
// gives an empty string.
QString TfrmConfig::senha(const QString &coluna) const
{
    return m_senhaDigitada.value(coluna.toUpper());
}

void TfrmConfig::setSenha(const QString &coluna, const QString &texto)
{
    m_senhaDigitada.insert(coluna.toUpper(), texto);
}

void TfrmConfig::aplicaSenhas()
{
    for (auto it = m_senhaDigitada.cbegin(); it != m_senhaDigitada.cend(); ++it) {
        // Unchanged passwords are skipped, so saving the screen does not rewrite them or put the
        // row in edit for their sake.
        if (it.value() == m_senhaGuardada.value(it.key()))
            continue;
        poeEmEdicao(parametros());
        // The row's handler stores it protected (TDados::protegeSegredos).
        parametros().fieldByName(it.key()).setAsString(it.value());
    }
}

// aplicaSenhas comes first because it can put the row in edit, and that state decides whether
// there is anything to post.
void TfrmConfig::postaParametros()
{
    aplicaSenhas();
    if (editando(parametros())) {
        parametros().post();
        // What was posted becomes the new baseline; otherwise the next save would write the same
        // passwords again.
        m_senhaGuardada = m_senhaDigitada;
    }
}

// A row already in edit or insert is left as it is, so a new row not yet posted stays an insert
// and keeps its values.
void TfrmConfig::poeEmEdicao(db::Query &ds)
{
    if (!editando(ds))
        ds.edit();
}

void TfrmConfig::cxGravarClick()
{
    postaParametros();
    if (editando(config()))
        config().post();
    if (editando(spedConfig()))
        spedConfig().post();
    m_etiquetas.BtnGravaEtqClick();
    // The commit comes after all the posts, so an exception in one of them leaves the earlier ones
    // uncommitted here.
    m_dados.Conexao.commit();
}

bool TfrmConfig::cxSairClick()
{
    if (!ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair da tela?"), QStringLiteral("Confirmação")))
        return false;
    // Nothing typed is kept: the shared rows leave their edit, so no later post stores it.
    for (db::Query *q : {&parametros(), &config(), &spedConfig(), &m_etiquetas.campos(), &m_etiquetas.etiqueta()}) {
        if (editando(*q))
            q->cancel();
    }
    return true;
}

// Returns false when the user cancels, and the row is then neither put in edit nor changed. The
// dialog starts at the folder already stored, or at the program's folder when there is none.
bool TfrmConfig::escolhePasta(db::Query &ds, const QString &coluna)
{
    const QString atual = ds.fieldByName(coluna).asString();
    const QString inicio = atual.trimmed().isEmpty() ? base::programFolder() : atual;
    const QString pasta = ui::dialogs().chooseFolder(QStringLiteral("Selecione a Pasta"), inicio);
    if (pasta.isEmpty())
        return false;
    poeEmEdicao(ds);
    ds.fieldByName(coluna).setAsString(QDir::toNativeSeparators(pasta));
    return true;
}

void TfrmConfig::escolheArquivo(const QString &titulo, const QString &filtro, const char *coluna)
{
    const QString arquivo = ui::dialogs().openFile(titulo, filtro, base::programFolder());
    if (arquivo.isEmpty())
        return;
    poeEmEdicao(parametros());
    campo(parametros(), coluna).setAsString(arquivo);
}

void TfrmConfig::sbtnCaminhoCertClick()
{
    escolheArquivo(QStringLiteral("Selecione o Certificado"), QStringLiteral("Arquivos PFX (*.pfx)|*.pfx|Todos os Arquivos (*.*)|*.*"),
                   "CAMINHO_CERTIFICADO");
}

void TfrmConfig::sbtnLogoClick()
{
    escolheArquivo(QStringLiteral("Selecione o Logo"), QStringLiteral("Arquivos BMP (*.bmp)|*.bmp|Todos os Arquivos (*.*)|*.*"),
                   "LOGOMARCA");
}

void TfrmConfig::sbtnArquivoCAClick()
{
    const QString antes = campo(parametros(), "ARQUIVO_CA").asString();
    escolheArquivo(QStringLiteral("Selecione o Arquivo CA"),
                   QStringLiteral("Certificados (*.pem *.crt *.cer)|*.pem;*.crt;*.cer|Todos os Arquivos (*.*)|*.*"), "ARQUIVO_CA");
    // Comparing with the earlier value means that cancelling, or picking the same file again, does
    // not show the check's message.
    if (campo(parametros(), "ARQUIVO_CA").asString() != antes)
        verificaArquivoCA();
}

// Shows the outcome and also returns the same text. A file that cannot be read is reported in a
// dialog rather than thrown to the caller; a blank field is a valid choice and gets an information
// message.
QString TfrmConfig::verificaArquivoCA()
{
    const QString arquivo = campo(parametros(), "ARQUIVO_CA").asString().trimmed();
    if (arquivo.isEmpty()) {
        const QString texto = QStringLiteral("Nenhum Arquivo CA informado: os servidores serão verificados pelas autoridades do sistema.");
        ui::dialogs().information(texto);
        return texto;
    }
    try {
        const int quantos = security::countCaCertificates(arquivo);
        const QString texto = QStringLiteral("Arquivo CA lido: %1 certificado(s).").arg(quantos);
        ui::dialogs().information(texto);
        return texto;
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return e.message();
    }
}

QString TfrmConfig::avisoSchemas(const QString &coluna) const
{
    return dfe::TArquivosConf::AvisoPastaSchemas(parametros().fieldByName(coluna).asString(),
                                              dfe::TArquivosConf::PastaSchemasInstalada(QStringLiteral("NFe")));
}

QString TfrmConfig::pastaCertificados()
{
    return base::pathJoin(base::programFolder(), QStringLiteral("Certificados"));
}

QStringList TfrmConfig::certificadosInstalados() const
{
    return security::CertificateStore(pastaCertificados()).serialNumbers();
}

void TfrmConfig::sbtnGetCertClick(const QString &serialEscolhido)
{
    if (serialEscolhido.isEmpty())
        return;
    // The chosen serial is stored in the store's normalized form, whatever spelling the list or
    // the user supplied.
    poeEmEdicao(parametros());
    campo(parametros(), "NUMEROSERIECERTFICADO").setAsString(security::CertificateStore::normalizedSerial(serialEscolhido));
}

void TfrmConfig::cbSSLLibChange(int indice)
{
    db::Query &p = parametros();
    // Ignored when the row is not in edit, so a change event fired while the screen is loading
    // does not modify it. The range test also keeps an index such as -1, for nothing selected, out
    // of the enum cast below.
    if (!editando(p) || indice < dfe::libNone || indice > dfe::libCustom)
        return;
    // The document component's own derivation, from the three choices as they stand.
    dfe::TConfiguracoes conf;
    dfe::TGeralConf &g = conf.Geral();
    // The three stored choices are loaded before SetSSLLib is called, so the derivation starts
    // from them and they do not overwrite its result. Text that is not a number counts as 0.
    g.SetSSLCryptLib(dfe::TSSLCryptLib(base::strToIntDef(campo(p, "CRYPTLIB").asString(), 0)));
    g.SetSSLHttpLib(dfe::TSSLHttpLib(base::strToIntDef(campo(p, "HTTPLIB").asString(), 0)));
    g.SetSSLXmlSignLib(dfe::TSSLXmlSignLib(base::strToIntDef(campo(p, "XMLSIGN").asString(), 0)));
    g.SetSSLLib(dfe::TSSLLib(indice));
    // TIPO_EMISSAO holds the index of the chosen SSL library here, whatever its name suggests;
    // cbSSLLibExit reads it back as such.
    campo(p, "TIPO_EMISSAO").setAsInteger(indice);
    campo(p, "CRYPTLIB").setAsString(QString::number(int(g.SSLCryptLib())));
    campo(p, "HTTPLIB").setAsString(QString::number(int(g.SSLHttpLib())));
    campo(p, "XMLSIGN").setAsString(QString::number(int(g.SSLXmlSignLib())));
}

// Leaves one source of the certificate. This matters to Button1Click, which prefers the file path
// when it is filled: a path left behind would hide the installed certificate. Other library
// choices keep both fields.
void TfrmConfig::cbSSLLibExit()
{
    db::Query &p = parametros();
    poeEmEdicao(p);
    const int lib = int(campo(p, "TIPO_EMISSAO").asInteger());
    if (lib == dfe::libOpenSSL)
        campo(p, "NUMEROSERIECERTFICADO").clear(); // OpenSSL reads the certificate file
    else if (lib == dfe::libWinCrypt)
        campo(p, "CAMINHO_CERTIFICADO").clear(); // the installed certificate is used
}

QString TfrmConfig::Button1Click()
{
    db::Query &p = parametros();
    // Saves and commits what is on the screen before testing, so the certificate is looked up with
    // the stored values; the row is then read again.
    postaParametros();
    m_dados.Conexao.commit();
    p.refresh();
    p.edit(); // the screen holds the row in edit until it is saved or left

    try {
        const QString caminho = campo(p, "CAMINHO_CERTIFICADO").asString().trimmed();
        const QString serial = campo(p, "NUMEROSERIECERTFICADO").asString();
        const QString senhaCert = senha(QStringLiteral("SENHACERTIFICADO"));
        // A filled path wins over the serial number. The password is the one held in clear on the
        // screen, since the column itself keeps the protected form.
        const security::Certificate cert = !caminho.isEmpty()
                                               ? security::Certificate::fromFile(caminho, senhaCert)
                                               : security::CertificateStore(pastaCertificados()).load(serial, senhaCert);
        // The expiry is converted to local time before the date is taken: a certificate ending on
        // 10/05 at 00:30 UTC shows 09/05 at UTC-3.
        const QString data = cert.notAfter().toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        ui::dialogs().information(data);
        return data;
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return {};
    }
}

void TfrmConfig::preencheDefaultsCTe()
{
    db::Query &p = parametros();
    if (!editando(p))
        return;
    poeTextoSeVazio(p, "CTE_SERIE", QStringLiteral("1"));
    if (campo(p, "VERSAO_CTE").isNull())
        campo(p, "VERSAO_CTE").setAsInteger(1);
    const struct {
        const char *coluna, *pasta;
    } pastas[] = {{"PATH_ENVIADAS_CTE", "CTe/Enviadas"}, {"PATH_CCE_CTE", "CTe/CCe"},         {"PATH_EVENTO_CTE", "CTe/Eventos"},
                  {"PATH_INU_CTE", "CTe/Inutilizacao"},  {"PATH_PDF_CTE", "CTe/PDF"}, {"PATH_SCHEMA_CTE", "Schemas/CTe"}};
    // Existing paths are kept; only blank columns receive a folder under the program's own.
    for (const auto &d : pastas)
        poeTextoSeVazio(p, d.coluna, base::pathJoin(base::programFolder(), QString::fromLatin1(d.pasta)));
}

// Fills the dependent fields from the regime. "R" gives COD_INC_TRIB 1, IND_APRO_CRED 1,
// COD_TIPO_CONT 1 and IND_REG_CUM 9; "P" gives 2, null, 1 and 2. Any other value returns before
// the row is touched.
void TfrmConfig::cbRegimeTributarioExit()
{
    db::Query &s = spedConfig();
    const QString regime = campo(s, "COD_REGIME_TRIBUTARIO").asString();
    if (regime != QLatin1String("R") && regime != QLatin1String("P"))
        return;
    poeEmEdicao(s);
    const bool real = regime == QLatin1String("R");
    campo(s, "COD_INC_TRIB").setAsString(real ? QStringLiteral("1") : QStringLiteral("2"));
    if (real)
        campo(s, "IND_APRO_CRED").setAsString(QStringLiteral("1"));
    else
        campo(s, "IND_APRO_CRED").clear();
    campo(s, "COD_TIPO_CONT").setAsString(QStringLiteral("1"));
    campo(s, "IND_REG_CUM").setAsString(real ? QStringLiteral("9") : QStringLiteral("2"));
}

// False while the query is closed, and for any IND_CART other than "S", null included.
bool TfrmConfig::habilita1601() const
{
    db::Query &s = spedConfig();
    return s.active() && campo(s, "IND_CART").asString() == QLatin1String("S");
}

// Stores the "S" or "N" that habilita1601 tests, putting the row in edit first if needed.
void TfrmConfig::chkIndCartClick(bool marcado)
{
    poeEmEdicao(spedConfig());
    campo(spedConfig(), "IND_CART").setAsString(marcado ? QStringLiteral("S") : QStringLiteral("N"));
}

} // namespace core
