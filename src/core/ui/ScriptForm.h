// The SQL console window (TfrmScript, "Script"): the warning banner, the script and "Executar SQL".
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
class TfrmScript;
}
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace coreui {

class ScriptForm : public ui::Form {
    Q_OBJECT
public:
    explicit ScriptForm(core::TfrmScript &logica, QWidget *parent = nullptr);

    QPlainTextEdit *MemoSql;
    QLabel *lblMsg;
    QPushButton *Button1;

    // The menu command "Execute Script": the window, modal.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

private:
    void Button1Click();
    core::TfrmScript &m_logica;
};

} // namespace coreui
