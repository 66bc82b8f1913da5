// The back office's program block: single-instance guard, the data modules in their order, the
// main window and the kept windows, then the message loop.
#include "ConsoleDialogs.h"
#include "SinaisDeSaida.h"

#include "core/Dados.h"
#include "core/Execute.h"

#include "platform/os/SingleInstance.h"
#include "platform/ui/QtDialogs.h"

#include <QApplication>
#include <QMainWindow>
#include <QStyleFactory>

#include <memory>

namespace {

const QString kEstilo = QStringLiteral("Windows11 Polar Light");

// The data modules, each created completely before the next, in this order. Those whose
// subsystems have not landed yet keep their place here as comments.
std::unique_ptr<TDados> criaModulosDeDados()
{
    auto dados = std::make_unique<TDados>();
    Dados = dados.get();
    dados->DataModuleCreate(); // connects; raises the connection message when it cannot
    // TDadosSped    (fiscal files and reports)
    // TDadosWeb     (web-app database of quotes and orders)
    // TDMRotinas    (CNPJ lookup of the registrations)
    // TdtmCBR       (bank-slip remittance and return)
    // TDMImpressao  (receipt-printer service)
    // TdmNFe        (NF-e and NFC-e issuing)
    // TDMSat        (SAT and MF-e issuing)
    // TDmMDFe       (MDF-e issuing)
    // TdmCTe        (CT-e issuing)
    // TdmPDV        (second set of sale queries)
    // TDMEstoque    (stock service)
    // TdmForte      (bank-slip component holder)
    return dados;
}

// Until the main window TfrmPrincipal lands, an empty window with the program's title.
std::unique_ptr<QMainWindow> criaJanelaPrincipal()
{
    // What the main window's creation does so far: mark the back office and register this
    // computer as a terminal; a failure there is reported and start-up goes on.
    Dados->vRidadaroda = true;
    try {
        Dados->CriaTerminal();
    } catch (const base::Error &e) {
        ui::dialogs().warning(e.message());
    }
    auto janela = std::make_unique<QMainWindow>();
    janela->setWindowTitle(QApplication::applicationDisplayName());
    janela->resize(1024, 700);
    // Kept for the whole run, created after the main window in this order as they land:
    // Tform_msg_confirmacao, TfrmTrocaPDV, TFrmAcertaGrupo, TfrmEtiquetasFast,
    // TFrmAniversariante, TfrmCadvenda.
    return janela;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::QtDialogs janelas;
    ConsoleDialogs console;
    ui::setDialogs(ConsoleDialogs::semTela() ? static_cast<ui::Dialogs *>(&console) : &janelas);

    os::SingleInstance guarda;
    bool unico = false;
    try {
        unico = guarda.tryAcquire(os::SingleInstance::defaultName());
    } catch (const base::Error &) {
        unico = false; // the guard could not be made: stop as if another instance held it
    }
    if (!unico) {
        ui::dialogs().warning(QStringLiteral("O sistema já está em execução."));
        return 0;
    }

    if (QStyleFactory::keys().contains(kEstilo, Qt::CaseInsensitive))
        QApplication::setStyle(kEstilo);
    QApplication::setApplicationDisplayName(QStringLiteral("Velantra"));

    std::unique_ptr<TDados> dados;
    try {
        dados = criaModulosDeDados();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return 1;
    } catch (const std::exception &e) {
        ui::dialogs().error(QString::fromLocal8Bit(e.what()));
        return 1;
    }
    // The schema upgrade, which the main window's creation runs before anything else.
    TfrmExecute(*dados).FormCreate();

    instalaSinaisDeSaida();
    auto janela = criaJanelaPrincipal();
    janela->show();
    const int codigo = QApplication::exec();
    guarda.release();
    return codigo;
}
