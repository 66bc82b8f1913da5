// The point-of-sale terminal program's block: single-instance guard, the data modules in their
// order, the sale screen as main window (it asks for the operator's login itself, since this is
// not the back office), the TEF form kept hidden for the whole run, then the message loop.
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

#include <QApplication>
#include <QStyleFactory>

#include <memory>

using namespace core;

namespace {

const QString kEstilo = QStringLiteral("Windows11 Polar Light");

// The data modules of the terminal, each created completely before the next, in this order, and
// kept for the whole run. Those whose subsystems have not landed yet keep their place as comments.
struct ModulosDoTerminal {
    std::unique_ptr<TDados> dados;
    std::unique_ptr<orders::TDadosWeb> web;
    std::unique_ptr<finance::TdtmCBR> cbr;
    std::unique_ptr<TDMImpressao> impressao;
    std::unique_ptr<fiscal::TdmNFe> nfe;
    std::unique_ptr<fiscal::TDMSat> sat;
    std::unique_ptr<sale::TdmPDV> pdv;
    std::unique_ptr<TDMEstoque> estoque;
    std::unique_ptr<TdmForte> forte;
    ~ModulosDoTerminal()
    {
        dmForte = nullptr;
        // The sale queries run over the stock service: they go first.
        sale::dmPDV = nullptr;
        pdv.reset();
        DMEstoque = nullptr;
        fiscal::DMSat = nullptr;
        fiscal::dmNFe = nullptr;
        DMImpressao = nullptr;
        finance::dtmCBR = nullptr;
        orders::DadosWeb = nullptr;
        Dados = nullptr;
    }
};

void criaModulos(ModulosDoTerminal &m)
{
    m.dados = std::make_unique<TDados>();
    Dados = m.dados.get();
    m.dados->DataModuleCreate(); // connects; raises the connection message when it cannot
    m.dados->vRidadaroda = false; // the sale screen signs the operator in itself
    m.web = std::make_unique<orders::TDadosWeb>(*m.dados);
    orders::DadosWeb = m.web.get();
    // TDMRotinas    (CNPJ lookup of the registrations)
    m.cbr = std::make_unique<finance::TdtmCBR>(*m.dados);
    finance::dtmCBR = m.cbr.get();
    m.impressao = std::make_unique<TDMImpressao>(*m.dados);
    DMImpressao = m.impressao.get();
    m.nfe = std::make_unique<fiscal::TdmNFe>(*m.dados);
    fiscal::dmNFe = m.nfe.get();
    m.nfe->CriarJanelaStatus = [] { return std::make_unique<fiscalui::TfrmStatus>(QApplication::activeWindow()); };
    m.sat = std::make_unique<fiscal::TDMSat>(*m.dados);
    fiscal::DMSat = m.sat.get();
    m.pdv = std::make_unique<sale::TdmPDV>(*m.dados);
    sale::dmPDV = m.pdv.get();
    m.estoque = std::make_unique<TDMEstoque>(*m.dados);
    DMEstoque = m.estoque.get();
}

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

    ModulosDoTerminal modulos;
    try {
        criaModulos(modulos);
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
        // TFrmCardex and TfrmCadvenda are created when first opened.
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
