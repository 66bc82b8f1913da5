// The NFC-e screen's window: period, search box, status tabs, the receipts and the items of the
// selected one, and the voiding page; each control hands its event to one handler of TfrmNFCe.
#pragma once

#include "fiscal/ui/ListaDocumentosForm.h"

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QListWidget;
class QProgressBar;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace core {
class TDados;
class TDMEstoque;
} // namespace core

namespace ui {
class DataSource;
class DatasetModel;
class Edit;
class Grid;
class TabelaComandos;
class Telas;
} // namespace ui

#include "fiscal/NFCe.h"

namespace fiscalui {

class NFCeAgruparPagina;

class NFCeForm : public ListaDocumentosForm {
    Q_OBJECT
public:
    NFCeForm(core::TDados &dados, fiscal::TdmNFe &nfe, core::TDMEstoque &estoque, QWidget *parent = nullptr);
    ~NFCeForm() override;

    // Opens the screen embedded in the main window, one instance.
    static NFCeForm *executa(core::TDados &dados, ui::Telas &telas);
    fiscal::TfrmNFCe &logica() { return *m_logica; }

    QPushButton *btnFiltrar;
    QLabel *lblLocalizar;
    QStackedWidget *paginas;
    ui::Grid *grdNFCe, *grdItens;
    QLabel *lblChave, *lblTotal, *lblTotalItens;
    QPushButton *btnCancelar, *btnInutilizar, *btnRecuperar, *btnTransmitir, *btnRecuperarItens, *btnFechar;
    QPushButton *btnImprimir, *btnRelatorio, *btnEmail, *btnWhatsApp, *btnFecharMes;
    // F9: the page that groups quotes and orders into one receipt.
    QPushButton *btnAgrupar;
    NFCeAgruparPagina *pgAgrupar;
    // The month export page "Gerar PDF / XML".
    QComboBox *cbEmailContador;
    QLineEdit *edtArquivo, *edtCaminhoRelatorio;
    QProgressBar *pbExportacao;
    QListWidget *lstArquivos;
    QPushButton *btnGerar, *btnSairMes, *btnEnviarEmail;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaLista(QWidget *pagina);
    void montaItens(QWidget *pagina);
    void montaInutilizacao(QWidget *pagina);
    void montaFechamento(QWidget *pagina);
    void abreFechamento();
    fiscal::TfrmNFCe::FechamentoMes fechamento() const;
    fiscal::ListaDocumentos &documentos() override { return *m_logica; }
    void mostraEstado() override { aplica(); }
    void aplica();
    void mostraItens();

    std::unique_ptr<fiscal::TfrmNFCe> m_logica;
    core::TDados &m_dados;
    std::unique_ptr<ui::DataSource> m_fonte, m_fonteItens;
    ui::DatasetModel *m_modelo = nullptr, *m_modeloItens = nullptr;
};

// The screen's command: "MnNFCe" (menu and the "NFCe" button) embedded: this screen for companies
// that do not issue SAT receipts, the SAT screen for those that do.
void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados);

} // namespace fiscalui
