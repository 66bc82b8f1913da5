// The TEF form's window: the log, the receipt text and the operator and customer message
// panels of TFrmTEF; Esc asks to stop waiting for the manager. The program keeps it hidden.
#pragma once

#include "platform/ui/Form.h"

class QLabel;
class QPlainTextEdit;
class QWidget;

namespace terminal {
class TFrmTEF;
}

namespace terminalui {

class TEFForm : public ui::Form {
    Q_OBJECT
public:
    // Binds the logic's window hooks to this window.
    explicit TEFForm(terminal::TFrmTEF &logica, QWidget *parent = nullptr);

    QPlainTextEdit *mLog;
    QPlainTextEdit *mImpressao;
    QWidget *pMensagem;
    QLabel *pMensagemOperador;
    QLabel *pMensagemCliente;

    // The controls again from the logic's state.
    void atualiza();

private:
    terminal::TFrmTEF &m_logica;
};

} // namespace terminalui
