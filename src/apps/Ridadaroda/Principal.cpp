// The main window's logic: creation, the sign-in sequence, title, status bar, user switch and
// shutdown.
#include "apps/Ridadaroda/Principal.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/Execute.h"
#include "core/ImagemAbertura.h"
#include "core/PrimeiraVenda.h"

#include "platform/base/Format.h"
#include "platform/os/SystemInfo.h"
#include "platform/dialogs/Dialogs.h"

#include <QCoreApplication>

using namespace core;

namespace backoffice {

// Runs the main window's session and leaves what the window shows in Caption, lbl_usuario, paineis
// and the menu, opening other windows through the callbacks in janelas. FormCreate prepares the
// database, then FormShow runs CarregaSistema, which checks the company, then the user, and ends
// in passosAssinatura. MnTrocaClick repeats that sequence for another user. CarregaSistema returns
// nothing, so its callers read vFechaPrograma in the shared TDados to learn that the program is
// ending.
TfrmPrincipal::TfrmPrincipal(TDados &dados) : timers(dados), m_dados(dados) {}

void TfrmPrincipal::FormCreate()
{
    m_dados.vRidadaroda = true;
    m_dados.vFechaPrograma = false;
    // The schema upgrade comes before the first query here, so the terminal and parameter datasets
    // open on upgraded tables. It stands outside the try, so its errors reach the caller.
    ExecutaAtualizacaoBanco();
    try {
        m_dados.qryTerminal.close();
        m_dados.qryTerminal.paramByName(QStringLiteral("NOME")).setAsString(TDados::Getcomputer());
        m_dados.qryTerminal.open();
        m_dados.CriaTerminal();
    } catch (const base::Error &e) {
        // Start-up goes on: the user hears why this computer is not a terminal yet.
        ui::dialogs().warning(e.message());
    }
    ConfiguraSistema();
}

void TfrmPrincipal::ExecutaAtualizacaoBanco()
{
    TfrmExecute execute(m_dados);
    // Set before FormCreate, which runs the upgrade. The callback is tested at each report, so an
    // upgrade without one installed still runs.
    execute.aoProgresso = [this](const QString &etapa, qint64 feitas, qint64 total) {
        if (janelas.progressoAtualizacao)
            janelas.progressoAtualizacao(TfrmExecute::textoProgresso(etapa, feitas, total));
    };
    execute.FormCreate();
}

void TfrmPrincipal::ConfiguraSistema()
{
    // Closing first forces a fresh read, since the dataset may still be open from start-up or from
    // campoConfig.
    m_dados.qryParametro.close();
    m_dados.qryParametro.open();
}

void TfrmPrincipal::FormShow()
{
    mostrada = true;
    CarregaSistema();
    // An error already shown by CarregaSistema does not set this flag, so the timers and buttons
    // still start after one.
    if (m_dados.vFechaPrograma)
        return;
    timers.inicio.liga();
    menu.AjustaBotoes();
}

void TfrmPrincipal::CarregaSistema()
{
    try {
        if (!VerificaEmpresa())
            return;
        // True means that the users table was empty and the first-user step ran instead of a
        // login, so the sequence stops before the sign-in steps.
        if (VerificaUsuario())
            return;
        if (m_dados.vFechaPrograma)
            return;
        passosAssinatura();
    } catch (const base::Error &e) {
        // What was set before the failing step stays; the window remains open.
        ui::dialogs().error(e.message());
    }
}

void TfrmPrincipal::passosAssinatura()
{
    AtualizaTitulo();
    lbl_usuario = m_dados.vUsuario;
    atualizaPaineis();
    m_dados.AjustaPermissoes(0, menu.InsereTela(m_dados));
    menu.DesabilitaMenus(m_dados);
    menu.HabilitaMenus(m_dados);
    // Set at every sign-in, so that switching to a company that uses the terminal shows it again.
    if (ItemMenu *pdv = menu.item(QStringLiteral("MnPDV")))
        pdv->visivel = campoEmpresa(QStringLiteral("USA_PDV")) == QLatin1String("S");
    // Any answer but "S" gives NFC-e, including the empty text returned when the company has no
    // row in VENDAS_PARAMETROS.
    if (ItemMenu *nfce = menu.item(QStringLiteral("MnNFCe")))
        nfce->caption = tipoAplicativo() == QLatin1String("S") ? QStringLiteral("SAT") : QStringLiteral("NFC-e");
    const ItemMenu *pessoas = menu.item(QStringLiteral("MnPessoas"));
    const ItemMenu *produtos = menu.item(QStringLiteral("MnProdutos"));
    // Read after the menu calls above, so both flags follow this sign-in. An item that is not in
    // the menu counts as not allowed.
    m_dados.vLiberaPessoa = pessoas && pessoas->visivel;
    m_dados.vLiberaProduto = produtos && produtos->habilitado;
    // Reached only when no step above threw. A later user switch does not clear it.
    assinado = true;
    m_dados.AtualizaTerminal();
}

void TfrmPrincipal::atualizaPaineis()
{
    // Panel 0 is left alone here: it belongs to telaEmbutida. The date in panel 4 is the
    // modification time of the executable file.
    const QString executavel = QCoreApplication::applicationFilePath();
    paineis[3] = QStringLiteral("IP: ") + TDados::GetLocalIP();
    paineis[4] = QStringLiteral("Atualizado Em: ") +
                 base::formatDateTime(base::FormatSettings::ptBR().shortDateFormat, os::fileModified(executavel));
    paineis[5] = QStringLiteral("Versão: ") + TDados::GetBuildInfo(executavel);
    paineis[1] = QStringLiteral("Empresa: ") + campoEmpresa(QStringLiteral("RAZAO"));
    paineis[2] = QStringLiteral("Usuário: ") + m_dados.vUsuario;
}

bool TfrmPrincipal::VerificaEmpresa()
{
    const auto haEmpresa = [this] { return core::existe(m_dados.Conexao, QStringLiteral("select first 1 1 from empresa"), {}); };
    if (haEmpresa())
        return true;
    m_dados.LimpaTerminais();
    const int codigo = m_dados.Numerador(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
    if (janelas.cadastraEmpresa)
        janelas.cadastraEmpresa(codigo);
    // The table is asked again because the callback returns nothing: the screen may have been
    // closed without saving, or no callback may be installed.
    if (haEmpresa()) {
        // The terminal rows went with the old companies: this computer's row comes back for the
        // new one, or the login would find no terminal here.
        m_dados.qryEmpresa.close();
        m_dados.qryEmpresa.open();
        m_dados.CriaTerminal();
        // A new shop reaches its first cash sale from the screens alone.
        core::PreparaPrimeiraVenda(m_dados.Conexao, codigo);
        // Opened a second time because PreparaPrimeiraVenda worked on the database after the first
        // opening, and campoEmpresa reads from this dataset.
        m_dados.qryEmpresa.close();
        m_dados.qryEmpresa.open();
        return true;
    }
    ui::dialogs().information(QStringLiteral("Não existe empresa cadastrada, sistema será finalizado!"));
    // The installed encerra returns after asking the message loop to stop, so this flag is what
    // makes FormShow and MnTrocaClick go no further.
    m_dados.vFechaPrograma = true;
    m_dados.AtualizaTerminal();
    if (janelas.encerra)
        janelas.encerra();
    return false;
}

bool TfrmPrincipal::VerificaUsuario()
{
    if (!core::existe(m_dados.Conexao, QStringLiteral("select first 1 1 from usuarios"), {})) {
        m_dados.aUsuario = QStringLiteral("Novo");
        if (janelas.primeiroUsuario)
            janelas.primeiroUsuario();
        return true;
    }
    if (janelas.login)
        janelas.login();
    return false;
}

void TfrmPrincipal::AtualizaTitulo()
{
    // Rebuilt from its parts at every sign-in, so that switching users never lengthens it.
    const QString titulo = campoConfig(QStringLiteral("TITULO_SISTEMA"));
    const QString fantasia = campoEmpresa(QStringLiteral("FANTASIA"));
    // With title "Loja", subtitle "Gestão" and company "Sol" the result is "Loja | Gestão | Sol";
    // with a blank title it is "Velantra | Sol".
    if (!titulo.trimmed().isEmpty())
        Caption = titulo + QStringLiteral(" | ") + campoConfig(QStringLiteral("SUB_TITULO_SISTEMA")) + QStringLiteral(" | ") + fantasia;
    else
        Caption = captionBase() + QStringLiteral(" | ") + fantasia;
}

QString TfrmPrincipal::CarregaImagem()
{
    return core::imagemAbertura(m_dados);
}

bool TfrmPrincipal::Image1DblClick()
{
    return core::escolheImagemAbertura(m_dados);
}

void TfrmPrincipal::MnTrocaClick()
{
    CarregaSistema();
    if (m_dados.vFechaPrograma)
        return;
    ConfiguraSistema();
    menu.AjustaBotoes();
    // Joins the timer chain at Timer1, so a switch skips the update check. The outside programs
    // are then tried after at least 2.5 + 5 = 7.5 seconds.
    timers.Timer1.liga();
}

void TfrmPrincipal::MnAjustaMenuClick()
{
    menu.MnAjustaMenuClick(m_dados);
}

bool TfrmPrincipal::cxButton_fecharClick()
{
    if (!ui::dialogs().confirmacao(QStringLiteral("Deseja sair do sistema?"),
                                   QStringLiteral("O sistema será fechado, certifique de salvar suas alterações.")))
        return false;
    // Runs before encerra, while the message loop is still going. A refused confirmation has
    // returned by now with nothing changed.
    m_dados.encerraPrograma();
    if (janelas.escondeFundo)
        janelas.escondeFundo();
    if (janelas.encerra)
        janelas.encerra();
    return true;
}

QString TfrmPrincipal::campoEmpresa(const QString &campo)
{
    db::Query &empresa = m_dados.qryEmpresa;
    // A closed or empty dataset or an unknown field gives an empty text, so a test such as USA_PDV
    // against "S" reads as no.
    if (!empresa.active() || empresa.isEmpty() || !empresa.findField(campo))
        return {};
    return empresa.fieldByName(campo).asString();
}

QString TfrmPrincipal::campoConfig(const QString &campo)
{
    db::Query &config = m_dados.qryParametro;
    // Unlike campoEmpresa, this opens its dataset on demand, so a database error can come out of a
    // simple read.
    if (!config.active())
        config.open();
    if (config.isEmpty() || !config.findField(campo))
        return {};
    return config.fieldByName(campo).asString();
}

QString TfrmPrincipal::tipoAplicativo()
{
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select TIPO_APLICATIVO from VENDAS_PARAMETROS where EMPRESA=:ID"));
    q.setReadOnly(true);
    q.paramByName(QStringLiteral("ID")).setAsInteger(m_dados.idEmpresa);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

} // namespace backoffice
