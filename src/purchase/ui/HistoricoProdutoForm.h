// The product history's window over TfrmHistoricoProduto.
#pragma once

#include "platform/ui/Form.h"

class QCheckBox;
class QComboBox;
class QDateEdit;

namespace core {
class TDados;
}
namespace purchase {
class TfrmHistoricoProduto;
}

namespace purchaseui {

class HistoricoProdutoForm : public ui::Form {
    Q_OBJECT
public:
    HistoricoProdutoForm(purchase::TfrmHistoricoProduto &logica, QWidget *parent = nullptr);
    static void executa(core::TDados &dados, QWidget *pai);

    QComboBox *cbCodigo, *cbReferencia, *cbDescricao;
    QCheckBox *ckPeriodo;
    QDateEdit *dtInicio, *dtFim;

protected:
    void readState() override;
    void applyState() override;

private:
    purchase::TfrmHistoricoProduto &m_logica;
    bool m_mostrando = false;
    bool m_mostrado = false; // the controls hold nothing of the logic before its state is first shown
};

} // namespace purchaseui
