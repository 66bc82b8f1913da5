// The cash-register opening window ("Abertura do Caixa"): the register, the float and its two
// buttons, over TfrmAbreCaixa; the sale screen opens it with F2.
#pragma once

#include "platform/ui/Form.h"

#include <memory>

namespace checkout {
class TfrmAbreCaixa;
}
namespace core {
class TDados;
}
namespace ui {
class DataSource;
class DatasetModel;
class LookupCombo;
} // namespace ui
class QLineEdit;
class QPushButton;

namespace checkoutui {

class AbreCaixaForm : public ui::Form {
    Q_OBJECT
public:
    explicit AbreCaixaForm(checkout::TfrmAbreCaixa &logica, QWidget *parent = nullptr);
    ~AbreCaixaForm() override;

    ui::LookupCombo *cbCaixa;
    QLineEdit *edtValor;
    QPushButton *btnAbrir;
    QPushButton *btnSair;

    // Creates the dialog, shows it modally and releases it.
    static void executa(core::TDados &dados, QWidget *parent = nullptr);
    // The sale screen's F2 opens this window.
    static void instala();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    checkout::TfrmAbreCaixa &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    ui::DatasetModel *m_modelo = nullptr;
};

} // namespace checkoutui
