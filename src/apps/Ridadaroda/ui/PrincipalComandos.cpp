// The main window's command table, gathered from the libraries' registrations and the shell's
// own commands, the screen opener it is, and the windows of its sign-in sequence.
#include "apps/Ridadaroda/ui/PrincipalForm.h"

#include "apps/Ridadaroda/Principal.h"
#include "bookkeeping/ui/ComandosBookkeeping.h"
#include "bookkeeping/ui/InventarioForm.h"
#include "bookkeeping/ui/SintegraForm.h"
#include "checkout/ui/ComandosCheckout.h"
#include "core/Dados.h"
#include "core/ui/AcessoForm.h"
#include "core/FrmEmail.h"
#include "core/ui/EmailForm.h"
#include "core/ui/ComandosCore.h"
#include "core/ui/UsuariosForm.h"
#include "finance/ui/ComandosFinance.h"
#include "fiscal/ui/ConsNFeForm.h"
#include "fiscal/ui/NFCeForm.h"
#include "legacy/ui/Legado.h"
#include "orders/ui/ComandosOrders.h"
#include "purchase/ui/ComandosPurchase.h"
#include "registry/ui/ComandosRegistry.h"
#include "registry/ui/EmpresaForm.h"
#include "sale/ui/ComandosSale.h"
#include "transport/ui/ComandosTransport.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/EsmaecerFundo.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QLabel>

using namespace core;
using namespace coreui;
using namespace backoffice;

namespace backofficeui {

// Ties the main window's logic to real windows and runs its commands by name. instalaJanelas fills
// the callbacks of the sign-in sequence and has to come before it, since the sequence skips a
// callback that is not installed. registraComandos fills m_comandos, where executaComando looks a
// name up and opens the command with this form as the screen opener. The callbacks and command
// lambdas keep references to the form, its opener and TDados, so these must outlive them.
void PrincipalForm::instalaJanelas(TfrmPrincipal &logica, ui::Telas &telas)
{
    JanelasPrincipal &j = logica.janelas;
    TDados &dados = logica.dados();
    // A database without a company opens the company form on a new one first.
    j.cadastraEmpresa = [&telas, &dados](int codigo) { registryui::EmpresaForm::novaEmpresa(dados, codigo, telas); };
    j.primeiroUsuario = [&telas, &dados] { UsuariosForm::executa(dados, telas); };
    j.login = [&telas, &dados] { AcessoForm::executa(dados, telas); };
    // exit tells a running message loop to leave and then returns to the caller; with no loop
    // running it does nothing. The start-up sequence therefore depends on vFechaPrograma to stop.
    j.encerra = [] { QCoreApplication::exit(0); };
    j.escondeFundo = [] { ui::Tform_esmaecer_fundo::esconde(); };
}

// Every library below the shell registers its own commands here, explicitly: a registering
// static object would be dropped by the linker from a static library nobody else references.
void PrincipalForm::registraComandos()
{
    // The namespace is required in these calls: inside the class, the plain name finds this member
    // function and hides the library's one.
    coreui::registraComandos(m_comandos, m_logica.dados());
    registryui::registraComandos(m_comandos, m_logica.dados());
    registryui::registraRelatorios(m_comandos, m_logica.dados());
    bookkeepingui::registraComandos(m_comandos, m_logica.dados());
    saleui::registraComandos(m_comandos, m_logica.dados());
    checkoutui::registraComandos(m_comandos, m_logica.dados());
    financeui::registraComandos(m_comandos, m_logica.dados());
    fiscalui::registraComandos(m_comandos, m_logica.dados());
    ordersui::registraComandos(m_comandos, m_logica.dados());
    purchaseui::registraComandos(m_comandos, m_logica.dados());
    transportui::registraComandos(m_comandos, m_logica.dados());
    fiscalui::ConsNFeForm::registraComando(m_comandos, m_logica.dados());
    bookkeepingui::SintegraForm::registraComando(m_comandos, m_logica.dados());
    bookkeepingui::InventarioForm::registraComando(m_comandos, m_logica.dados());
    // The earlier build's features join the windows they extend.
    legacyui::instalaLegado();
    registraComandosShell();
}

void PrincipalForm::registraComandosShell()
{
    using ui::Abertura;
    // An empty key, as in this and the next three commands, makes executaComando leave aMenu as it
    // was.
    m_comandos.registra(QStringLiteral("MnTroca"), Abertura::Comando, {}, [this](ui::Telas &) {
        m_logica.MnTrocaClick();
        // Before a sign-in has gone through, passosAssinatura has not finished filling the title,
        // panels and menu, so there is no complete state to apply.
        if (m_logica.assinado)
            aplicaEstado();
    });
    m_comandos.registra(QStringLiteral("MnWhatsApp"), Abertura::Comando, {}, [this](ui::Telas &) { m_logica.timers.MnWhatsAppClick(); });
    m_comandos.registra(QStringLiteral("MnAjustaMenu"), Abertura::Comando, {}, [this](ui::Telas &) { m_logica.MnAjustaMenuClick(); });
    m_comandos.registra(QStringLiteral("MnTeinamentos"), Abertura::Comando, {},
                        [this](ui::Telas &) { m_logica.timers.MnTeinamentosClick(); });
    m_comandos.registra(QStringLiteral("MnEnviarSped"), Abertura::Modal, QStringLiteral("MnEnviarSped"), [this](ui::Telas &t) {
        // The e-mail object lives only for this call. PreparaEnvioSped receives it first, and
        // EmailForm::executa must be done with it when it returns.
        TFrmEmail email(m_logica.dados());
        PreparaEnvioSped(m_logica.dados(), email);
        EmailForm::executa(email, t);
    });
}

void PrincipalForm::executaComando(const QString &nome)
{
    try {
        // Handled ahead of the table. The picture is loaded again only when Image1DblClick reports
        // true; otherwise the current one stays.
        if (nome == QLatin1String("Image1DblClick")) {
            if (m_logica.Image1DblClick())
                CarregaImagem();
            return;
        }
        const ui::Comando *comando = m_comandos.busca(nome);
        // An unknown name is ignored without a message.
        if (!comando)
            return;
        // The screen reads its rights under this key while it is created.
        if (!comando->chave.isEmpty())
            m_logica.dados().aMenu = comando->chave;
        comando->abre(*this);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
}

QWidget *PrincipalForm::dono() const
{
    // A window opened over a modal one must belong to it, or it could end up behind it and
    // blocked. The const_cast is needed because this const method returns a widget that callers
    // may change.
    QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal : const_cast<PrincipalForm *>(this);
}

ui::Form *PrincipalForm::embute(const QString &classe, const std::function<ui::Form *(QWidget *host)> &cria)
{
    // Keeps one screen per class name. WA_DeleteOnClose deletes a closed screen and QPointer then
    // turns null, so the next request builds a new one, while a request during its life returns
    // the same screen.
    QPointer<ui::Form> &tela = m_embutidas[classe];
    if (!tela) {
        tela = cria(pnl_formularios);
        tela->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Runs for a reused screen too, so the status text follows the latest request: a screen titled
    // "Clientes" puts "Você está na tela de Clientes" in panel 0.
    tela->embedIn(pnl_formularios);
    m_logica.telaEmbutida(tela->windowTitle());
    cabeLegenda();
    return tela;
}

} // namespace backofficeui
