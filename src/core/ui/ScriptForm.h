// The SQL console window (TfrmScript, "Script"): the warning banner, the script and "Executar SQL".
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

class TDados;
class TfrmScript;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class ScriptForm : public ui::Form {
    Q_OBJECT
public:
    explicit ScriptForm(TfrmScript &logica, QWidget *parent = nullptr);

    QPlainTextEdit *MemoSql;
    QLabel *lblMsg;
    QPushButton *Button1;

    // The menu command "Execute Script": the window, modal.
    static void executa(TDados &dados, ui::Telas &telas = ui::telas());

private:
    void Button1Click();
    TfrmScript &m_logica;
};
