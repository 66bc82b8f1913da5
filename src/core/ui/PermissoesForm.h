// The rights editor window (TfrmPermissoes): users on the left, one user's rights on the right.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
// Declares a window that works on a logic object it only references, while it owns the data
// sources for the users and for the rights. Three overridden events tie it to the program:
// activation records it in the shared data object, and showing and closing are passed on to the
// logic.
class TDados;
class TfrmPermissoes;
}
class QCheckBox;
class QPushButton;
class QTabBar;

namespace ui {
class DataSource;
class Grid;
} // namespace ui

namespace coreui {

class PermissoesForm : public ui::Form {
    Q_OBJECT
public:
    explicit PermissoesForm(core::TfrmPermissoes &logica, QWidget *parent = nullptr);
    ~PermissoesForm() override;

    ui::Grid *gradeUsuarios;
    ui::Grid *gradeDireitos;
    QTabBar *abas;
    QCheckBox *chkVer;
    QCheckBox *chkIncluir;
    QCheckBox *chkEditar;
    QCheckBox *chkExcluir;
    QPushButton *cxButton1;

    // Creates its own logic object for each call, so callers need only the data object.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    core::TfrmPermissoes &m_logica;
    std::unique_ptr<ui::DataSource> m_fonteUsuarios;
    std::unique_ptr<ui::DataSource> m_fontePermissoes;
};

} // namespace coreui
