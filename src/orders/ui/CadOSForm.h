// The service-order editor's window ("Lançamento OS") over TfrmCadOS: header tabs, the line
// grid of the "Serviços" / "Peças" tab with its entry row, the scan field, service progress,
// discounts and totals; Ctrl+Del deletes a line only from the grid.
#pragma once

#include "orders/ui/CamposCabecalho.h"

#include "platform/ui/Form.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTabWidget;

namespace orders {
class TfrmCadOS;
}
namespace ui {
class DataSource;
class Grid;
} // namespace ui

namespace ordersui {

class CadOSForm : public ui::Form {
    Q_OBJECT
public:
    explicit CadOSForm(orders::TfrmCadOS &logica, QWidget *parent = nullptr);
    ~CadOSForm() override;

    QTabWidget *pgCabecalho;
    QLineEdit *edtNome, *edtCodigo, *edtDescricao, *edtQtd, *edtPreco, *edtCodBarras;
    QLineEdit *edtPercPecas, *edtValorPecas, *edtPercServicos, *edtValorServicos;
    QComboBox *cbAtendente, *cbTecnico;
    QPlainTextEdit *mmProblema;
    QTabBar *abas;
    ui::Grid *grdItens, *grdClientes;
    QLabel *lblSubPecas, *lblSubServicos, *lblSubGeral, *lblTotPecas, *lblTotServicos, *lblTotGeral, *lblSituacao;
    QPushButton *btnSair, *btnGravar, *btnFinalizar, *btnProdutos, *btnPessoas, *btnAbrirServico, *btnFinalizarServico;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    void readState() override;
    void applyState() override;
    QWidget *criaCabecalho();
    QWidget *criaLinhas();
    QWidget *criaTotais();
    void mostraLinha();
    void gravaLinha();

    orders::TfrmCadOS &m_logica;
    CamposCabecalho m_campos;
    std::unique_ptr<ui::DataSource> m_fonteItens, m_fonteClientes;
    bool m_aplicando = false;
};

} // namespace ordersui
