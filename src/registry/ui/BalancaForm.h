// The scale load-file window (TfrmBalanca, "Configurações de Balança"): the scale make, the
// folder, the status line and progress bar, "Gerar Arquivo" and "Fechar".
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
}
namespace registry {
class TfrmBalanca;
}
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace registryui {

class BalancaForm : public ui::Form {
    Q_OBJECT
public:
    explicit BalancaForm(registry::TfrmBalanca &logica, QWidget *parent = nullptr);

    QComboBox *cbxModelo;
    QLineEdit *edtDiretorio;
    QPushButton *btnDiretorio;
    QLabel *lblStatus;
    QProgressBar *ProgressBar1;
    QPushButton *btnGerar;
    QPushButton *btnFechar;

    // The menu command: the screen, modal, released when it closes.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

private:
    void escolheDiretorio();
    void gera();

    registry::TfrmBalanca &m_logica;
};

} // namespace registryui
