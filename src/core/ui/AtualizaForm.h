// The updater window (TFrmAtualiza, " Atualizador Automático"): the download button and progress.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
class TFrmAtualiza;
}
class QLabel;
class QProgressBar;
class QPushButton;

namespace coreui {

class AtualizaForm : public ui::Form {
    Q_OBJECT
public:
    explicit AtualizaForm(core::TFrmAtualiza &logica, QWidget *parent = nullptr);

    QPushButton *cxButton1;
    QProgressBar *pbDownload;
    QLabel *Label1;
    QLabel *lbStatus;

    // The menu command "Atualizar Sistema": the window, modal.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

protected:
    void showEvent(QShowEvent *event) override;

private:
    void mostra();
    void cxButton1Click();
    core::TFrmAtualiza &m_logica;
};

} // namespace coreui
