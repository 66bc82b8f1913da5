// The return editor's window ("Devolução de Venda") over TfrmCadDevolucao: the header, the lines
// grid with the returned quantity and price of its current line, the total and state, and the
// keys F2, F3, F12 and Ctrl+Delete; "Pesq. Produto" opens the exchange dialog.
#pragma once

#include "platform/ui/Form.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orders {
class TfrmCadDevolucao;
}
namespace ui {
class DataSource;
class Grid;
} // namespace ui

namespace ordersui {

class CadDevolucaoForm : public ui::Form {
    Q_OBJECT
public:
    explicit CadDevolucaoForm(orders::TfrmCadDevolucao &logica, QWidget *parent = nullptr);
    ~CadDevolucaoForm() override;

    // Shown modally until the logic asks to close.
    static void mostra(orders::TfrmCadDevolucao &logica, QWidget *parent);

    QLineEdit *edtVenda, *edtCliente, *edtVendedor, *edtObs, *edtQtd, *edtPreco;
    QDateEdit *edtData;
    QComboBox *cbTipo;
    ui::Grid *grdItens;
    QLabel *lblTotal, *lblSituacao;
    QPushButton *btnImportar, *btnPesqProduto, *btnGravar, *btnSair, *btnFinalizar;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void readState() override;
    void applyState() override;

private:
    void gravaLinha();
    orders::TfrmCadDevolucao &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    bool m_aplicando = false;
};

} // namespace ordersui
