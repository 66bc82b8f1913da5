// The purchase-return editor's window over TfrmCadDevolucaoCompra.
#pragma once

#include "platform/ui/Form.h"

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace purchase {
class TfrmCadDevolucaoCompra;
}
namespace ui {
class DataSource;
class Grid;
} // namespace ui

namespace purchaseui {

class CadDevolucaoCompraForm : public ui::Form {
    Q_OBJECT
public:
    CadDevolucaoCompraForm(purchase::TfrmCadDevolucaoCompra &logica, QWidget *parent = nullptr);
    ~CadDevolucaoCompraForm() override;

    QLineEdit *edtCompra, *edtObservacao, *edtQtdDevolvida;
    QDateEdit *edtData;
    QLabel *lblSituacao, *lblEmpresa, *lblFornecedor, *lblTotal;
    QWidget *pnlCabecalho;
    ui::Grid *grdItens;
    QPushButton *btnGravar, *btnFinalizar, *btnSair, *btnImporta;

protected:
    void readState() override;
    void applyState() override;

private:
    int itemAtual();
    purchase::TfrmCadDevolucaoCompra &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    bool m_mostrando = false;
    bool m_mostrado = false; // the controls hold nothing of the logic before its state is first shown
};

} // namespace purchaseui
