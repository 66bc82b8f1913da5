// The back office's program block: single-instance guard, the login window, the data modules in
// their order, the main window's creation and the sign-in, then the message loop. The login fills
// the screen and is the first thing the user waits for, so it shows before the database is
// reached and the main window (only drawn behind it) is made once the user is in.
#include "apps/Ridadaroda/ui/Programa.h"

#include "apps/Ridadaroda/Principal.h"
#include "apps/Ridadaroda/ui/ModulosDeDados.h"
#include "apps/Ridadaroda/ui/PrincipalForm.h"
#include "bookkeeping/DadosSped.h"
#include "orders/DadosWeb.h"
#include "core/DMEstoque.h"
#include "core/DMImpressao.h"
#include "core/Dados.h"
#include "core/DmForte.h"
#include "core/ui/AcessoForm.h"
#include "finance/DtmCBR.h"
#include "fiscal/DMSat.h"
#include "fiscal/DmNFe.h"
#include "fiscal/ui/Status.h"
#include "registry/Rotinas.h"
#include "sale/DmPDV.h"
#include "transport/DmMDFe.h"
#include "transport/DmCTe.h"

#include "platform/dialogs/ConsoleDialogs.h"
#include "platform/os/SinaisDeSaida.h"
#include "platform/report/ui/PreviewForm.h"
#include "platform/ui/EsmaecerFundo.h"
#include "platform/ui/InicioPrograma.h"
#include "platform/ui/TelasMantidas.h"

#include <QApplication>
#include <QLabel>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace core;
using namespace backoffice;

namespace backofficeui {

namespace {

const QString kEstilo = QStringLiteral("Windows11 Polar Light");

// The main window: its logic's creation runs the schema upgrade before anything else and
// registers this computer as a terminal; the sign-in runs before the window is made.
struct JanelaPrincipal {
    std::unique_ptr<TfrmPrincipal> logica;
    std::unique_ptr<PrincipalForm> form;
    std::unique_ptr<ui::TelasMantidas> mantidas; // go before the main window
};

// The start-up upgrade's progress: a small window that appears with its first line and goes when
// the upgrade ends; without a screen the lines go to the terminal. The login shown early, still
// empty, goes down before it (it comes back, filled, when the sign-in runs).
class ProgressoAtualizacao {
public:
    explicit ProgressoAtualizacao(coreui::LoginAntecipado &login) : m_login(login) {}

    void mostra(const QString &linha)
    {
        if (ui::ConsoleDialogs::semTela()) {
            std::fprintf(stderr, "%s\n", qPrintable(linha));
            return;
        }
        if (!m_janela) {
            m_login.recolhe();
            m_janela = std::make_unique<QLabel>();
            m_janela->setWindowTitle(QStringLiteral("Atualizando o banco de dados"));
            m_janela->setMinimumWidth(520);
            m_janela->setMargin(16);
            m_janela->setWordWrap(true);
        }
        m_janela->setText(linha);
        m_janela->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    coreui::LoginAntecipado &m_login;
    std::unique_ptr<QLabel> m_janela;
};

JanelaPrincipal criaJanelaPrincipal(coreui::LoginAntecipado &login, const MarcosPartida &marcos)
{
    JanelaPrincipal j;
    j.logica = std::make_unique<TfrmPrincipal>(*Dados);
    ProgressoAtualizacao progresso(login);
    j.logica->janelas.progressoAtualizacao = [&progresso](const QString &linha) { progresso.mostra(linha); };
    j.logica->FormCreate();
    j.logica->janelas.progressoAtualizacao = nullptr;
    // Until the main window exists the sign-in's windows show over the active window; those
    // shown instead of the login take the login window down first.
    JanelasPrincipal &janelas = j.logica->janelas;
    PrincipalForm::instalaJanelas(*j.logica, ui::telas());
    janelas.cadastraEmpresa = [&login, cadastra = std::move(janelas.cadastraEmpresa)](int codigo) {
        login.recolhe();
        cadastra(codigo);
    };
    janelas.primeiroUsuario = [&login, primeiro = std::move(janelas.primeiroUsuario)] {
        login.recolhe();
        primeiro();
    };
    janelas.login = [&login, &marcos] {
        if (marcos.loginComListas)
            QTimer::singleShot(0, marcos.loginComListas); // runs inside the login's own loop
        login.executa(*Dados);
    };
    // Without a screen nobody could fill the company form: a database without a company then
    // ends the program with its message.
    if (ui::ConsoleDialogs::semTela())
        janelas.cadastraEmpresa = nullptr;
    // Kept for the whole run, created after the main window's logic. The exchange dialog and the
    // order-entry sale screen are made by their callers, over the return or sale they show.
    j.mantidas = std::make_unique<ui::TelasMantidas>();
    criaTelasMantidas(*j.mantidas, *Dados);
    return j;
}

// The first showing's sequence, then the main window with the signed-in user's menu.
void entra(JanelaPrincipal &j)
{
    j.logica->FormShow();
    if (Dados->vFechaPrograma)
        return;
    j.form = std::make_unique<PrincipalForm>(*j.logica);
    ui::InicioPrograma::mostraJanelaPrincipal(*j.form);
}

} // namespace

int executaPrograma(const MarcosPartida &marcos)
{
    ui::InicioPrograma inicio;
    report::installPreviewWindow(); // the screens' reports open in the preview window
    if (const std::optional<int> recusa = inicio.recusaOutraCopia())
        return *recusa;

    if (QStyleFactory::keys().contains(kEstilo, Qt::CaseInsensitive))
        QApplication::setStyle(kEstilo);
    QApplication::setApplicationDisplayName(QStringLiteral("Velantra"));

    // TDados exists before the others (the login window holds its queries) and outlives them.
    const auto dados = std::make_unique<TDados>();
    ModulosDeDados modulos;
    modulos.dados = dados.get();
    Dados = dados.get();
    coreui::LoginAntecipado login(*dados);
    if (marcos.loginNaTela)
        marcos.loginNaTela();
    // The window takes input at once; the rest of the start comes after, between what is typed.
    login.recebeEntrada();
    if (marcos.loginPronto)
        marcos.loginPronto();
    login.completa();
    try {
        dados->DataModuleCreate(); // connects; raises the connection message when it cannot
        criaModulosDeDados(modulos, [&login] { login.recebeEntrada(); });
    } catch (const base::Error &e) {
        login.recolhe();
        ui::dialogs().error(e.message());
        return 1;
    } catch (const std::exception &e) {
        login.recolhe();
        ui::dialogs().error(QString::fromLocal8Bit(e.what()));
        return 1;
    }
    os::instalaSinaisDeSaida([] {
        if (Dados)
            Dados->vFechaPrograma = true;
    });
    ui::Tform_esmaecer_fundo::acompanhaDialogos();
    JanelaPrincipal janela;
    login.recebeEntrada();
    try {
        janela = criaJanelaPrincipal(login, marcos);
    } catch (const base::Error &e) {
        login.recolhe();
        ui::dialogs().error(e.message());
        return 1;
    }
    login.recebeEntrada();
    os::lacoPrincipalIniciando();
    QTimer::singleShot(0, [&janela] { entra(janela); });
    const int codigo = QApplication::exec();
    inicio.liberaCopia();
    return codigo;
}

} // namespace backofficeui
