// The pre-sale program's block: single-instance guard, the data module, the main window, the
// message loop. There is no operator login: the session user stays 0 for the whole run.
#include "platform/ui/Aplicacao.h"
#include "core/Dados.h"
#include "core/DmForte.h"
#include "presale/ImpressaoPreVenda.h"
#include "presale/PrincipalPreVenda.h"
#include "presale/ui/PrincipalPreVendaForm.h"
#include "registry/ui/ConsultasPessoasForm.h"

#include "platform/base/Error.h"
#include "platform/os/SinaisDeSaida.h"
#include "platform/report/ui/PreviewForm.h"
#include "platform/ui/InicioPrograma.h"
#include "platform/ui/QtDialogs.h"

#include <QApplication>

#include <memory>

int main(int argc, char **argv)
{
    os::retemSinaisDeSaida();
    ui::Aplicacao app(argc, argv);
    ui::InicioPrograma inicio;
    if (const std::optional<int> recusa = inicio.recusaOutraCopia())
        return *recusa;
    QApplication::setApplicationDisplayName(QStringLiteral("Sistema de Pré-Vendas"));
    report::installPreviewWindow();
    presale::TfrmImpressaoPreVenda::impressoraPadrao = [] { return ui::defaultPrinter(); };

    core::TDados dados;
    core::Dados = &dados;
    std::unique_ptr<core::TdmForte> forte;
    try {
        dados.DataModuleCreate(); // connects; raises the connection message when it cannot
        // The client picker of the data module's ConsultaCliente.
        dados.SeletorCliente = [&dados](int &codigo, QString &razao, QString &fantasia) {
            registryui::ConsClienteForm::executa(dados, codigo, razao, fantasia);
        };
        presale::TFrmPrincipalPreVenda logica(dados);
        presaleui::PrincipalPreVendaForm janela(logica, dados);
        // Created as the back office creates them; no screen of this program uses them.
        // TDadosWeb (web-app database of quotes and orders) and TDMRotinas (CNPJ lookup) join
        // here once they exist.
        forte = std::make_unique<core::TdmForte>();
        core::dmForte = forte.get();
        os::instalaSinaisDeSaida();
        janela.show();
        os::lacoPrincipalIniciando();
        const int codigo = QApplication::exec();
        core::dmForte = nullptr;
        core::Dados = nullptr;
        inicio.liberaCopia();
        return codigo;
    } catch (const base::Error &e) {
        core::dmForte = nullptr;
        core::Dados = nullptr;
        ui::dialogs().error(e.message());
        return 1;
    }
}
