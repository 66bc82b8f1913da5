// The point-of-sale terminal program's block: single-instance guard, the data modules in their
// order, the sale screen as main window (it asks for the operator's login itself, since this is
// not the back office), the TEF form kept hidden for the whole run, then the message loop.
#include "apps/PDV/ModulosDoTerminal.h"
#include "platform/ui/Aplicacao.h"
#include "checkout/ui/ComandosCheckout.h"
#include "core/DMEstoque.h"
#include "core/DMImpressao.h"
#include "core/Dados.h"
#include "core/DmForte.h"
#include "core/ui/AcessoForm.h"
#include "finance/DtmCBR.h"
#include "finance/ui/ConsReceberForm.h"
#include "fiscal/DMSat.h"
#include "fiscal/DmNFe.h"
#include "fiscal/ui/Status.h"
#include "orders/DadosWeb.h"
#include "sale/DmPDV.h"
#include "sale/PDV.h"
#include "sale/ui/PDVForm.h"
#include "terminal/TEF.h"
#include "terminal/ui/TEFForm.h"

#include "platform/base/Error.h"
#include "platform/os/SinaisDeSaida.h"
#include "platform/report/ui/PreviewForm.h"
#include "platform/ui/EsmaecerFundo.h"
#include "platform/ui/InicioPrograma.h"
#include "platform/ui/MsgConfirmacao.h"
#include "platform/ui/TelasMantidas.h"

#include <QApplication>
#include <QStyleFactory>

#include <memory>

using namespace core;

namespace {

const QString kEstilo = QStringLiteral("Windows11 Polar Light");

// Creates the sale screen and shows it; false when it closed while starting (no terminal row,
// the login left), and the program then ends.
bool abreTelaDeVenda(sale::TFrmPDV &logica, saleui::PDVForm &janela)
{
    core::TDados &dados = logica.dados();
    logica.pedeLogin = [&dados] { coreui::AcessoForm::executa(dados); };
    logica.FormCreate();
    if (logica.fechar || dados.vFechaPrograma)
        return false;
    logica.FormShow();
    if (logica.fechar || dados.vFechaPrograma)
        return false;
    // The run ends with the sale screen, however it closes (Esc, its close button, the register's
    // closing, the operator leaving the lock).
    QObject::connect(&janela, &QDialog::finished, qApp, [] { QCoreApplication::exit(0); });
    ui::InicioPrograma::mostraJanelaPrincipal(janela);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    os::retemSinaisDeSaida();
    ui::Aplicacao app(argc, argv);
    ui::InicioPrograma inicio;
    if (const std::optional<int> recusa = inicio.recusaOutraCopia())
        return *recusa;
    if (QStyleFactory::keys().contains(kEstilo, Qt::CaseInsensitive))
        QApplication::setStyle(kEstilo);
    // The suite's name, as the back office shows it: the screens draw their logo from it.
    QApplication::setApplicationDisplayName(QStringLiteral("Velantra"));
    report::installPreviewWindow();

    pdvapp::ModulosDoTerminal modulos;
    try {
        pdvapp::criaModulos(modulos);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return 1;
    }
    os::instalaSinaisDeSaida([] {
        if (Dados)
            Dados->vFechaPrograma = true;
    });
    ui::Tform_esmaecer_fundo::acompanhaDialogos();
    checkoutui::instalaJanelasDaVenda();
    financeui::ConsReceberForm::instala(); // Ctrl+R: the receivables list in cash-register mode
    try {
        sale::TFrmPDV logica(*modulos.dados, *modulos.estoque);
        saleui::PDVForm janela(logica);
        // Created once for the whole run and kept hidden; the closing's card step and Ctrl+T use it.
        terminalui::TEFForm tef(terminal::FrmTEF(*modulos.dados));
        // The question box is kept for the whole run; TFrmCardex and TfrmCadvenda are created when
        // first opened.
        ui::TelasMantidas mantidas;
        mantidas.mantem(std::make_unique<ui::Tform_msg_confirmacao>());
        modulos.forte = std::make_unique<TdmForte>();
        dmForte = modulos.forte.get();
        if (!abreTelaDeVenda(logica, janela)) {
            inicio.liberaCopia();
            return logica.fechar && !modulos.dados->vFechaPrograma ? 1 : 0;
        }
        os::lacoPrincipalIniciando();
        const int codigo = QApplication::exec();
        inicio.liberaCopia();
        return codigo;
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return 1;
    }
}
