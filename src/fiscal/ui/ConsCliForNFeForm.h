// The window of the NF-e recipient picker ("Consulta Cliente/Fornecedor NFe").
#pragma once

#include "platform/ui/Form.h"

#include <memory>

namespace core {
class TDados;
}
namespace fiscal {
class TfrmConsCliForNFe;
}
namespace ui {
class DataSource;
class Edit;
class Grid;
} // namespace ui
class QComboBox;
class QGroupBox;
class QPushButton;

namespace fiscalui {

class ConsCliForNFeForm : public ui::Form {
    Q_OBJECT
public:
    explicit ConsCliForNFeForm(fiscal::TfrmConsCliForNFe &logica, QWidget *parent = nullptr);
    ~ConsCliForNFeForm() override;

    // Shown modally as the NF-e screens use it: the chosen code, 0 for none.
    static int executa(core::TDados &dados, QWidget *dono = nullptr);

    QComboBox *cbTipo;
    QGroupBox *GroupBox1;
    ui::Edit *edtLoc;
    ui::Grid *DBGrid1;
    QPushButton *btnConfirmar, *btnSair;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void confirma();
    void sai();

    fiscal::TfrmConsCliForNFe &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
};

} // namespace fiscalui
