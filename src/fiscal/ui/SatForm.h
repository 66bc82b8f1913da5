// The SAT screen's window: period, search box, status tabs, the receipts and the items of the
// selected one, and the month export panel; each control hands its event to one handler of TfrmSat.
#pragma once

#include "fiscal/ui/ListaDocumentosForm.h"

#include "fiscal/Sat.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace core {
class TDados;
}

namespace ui {
class DataSource;
class DatasetModel;
class Grid;
class Telas;
} // namespace ui

namespace fiscalui {

class SatForm : public ListaDocumentosForm {
    Q_OBJECT
public:
    SatForm(core::TDados &dados, fiscal::TDMSat &sat, QWidget *parent = nullptr);
    ~SatForm() override;

    // Opens the screen embedded in the main window, one instance, under the menu name "MnNFCe".
    static SatForm *executa(core::TDados &dados, ui::Telas &telas);
    fiscal::TfrmSat &logica() { return *m_logica; }

    QPushButton *btnFiltrar;
    QLabel *lblLocalizar;
    QStackedWidget *paginas;
    ui::Grid *grdSat, *grdItens;
    QLineEdit *edtChave;
    QLabel *lblTotal, *lblTotalRecibo, *lblTotalItens;
    QPushButton *btnCancelar, *btnEnviarTodos, *btnEnviar, *btnImprimir, *btnRelatorio, *btnGerarPdf, *btnFechar;
    // The month export panel "Gerar PDF / XML".
    QLabel *lblStatus;
    QComboBox *cbEmailContador;
    QLineEdit *edtArquivo, *edtCaminhoRelatorio;
    QProgressBar *pbExportacao;
    QListWidget *lstArquivos;
    QPushButton *btnGerar, *btnSairMes, *btnEnviarEmail;

    enum Pagina { Vendas, Itens, Exportacao };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaLista(QWidget *pagina);
    void montaItens(QWidget *pagina);
    void montaExportacao(QWidget *pagina);
    void abreExportacao();
    fiscal::TfrmSat::FechamentoMes exportacao() const;
    fiscal::ListaDocumentos &documentos() override { return *m_logica; }
    void mostraEstado() override { aplica(); }
    void aplica();
    void mostraItens();

    std::unique_ptr<fiscal::TfrmSat> m_logica;
    std::unique_ptr<ui::DataSource> m_fonte, m_fonteItens;
    ui::DatasetModel *m_modelo = nullptr, *m_modeloItens = nullptr;
};

} // namespace fiscalui
