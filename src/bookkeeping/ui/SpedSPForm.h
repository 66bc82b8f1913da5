// The window "SPED Contribuições" over TFrmSpedSP: the shared controls and the receipt number of
// a substitute file.
#pragma once

#include "bookkeeping/ui/GeracaoSpedForm.h"

#include "platform/ui/Telas.h"

namespace bookkeeping {
class TDadosSped;
class TFrmSpedSP;
}
namespace core {
class TDados;
}

namespace bookkeepingui {

class SpedSPForm : public GeracaoSpedForm {
    Q_OBJECT
public:
    SpedSPForm(bookkeeping::TFrmSpedSP &logica, QWidget *parent = nullptr);

    QLineEdit *Edit1;

    // The menu command "Sped Contribuições": modal, over the program's staging module.
    static void executa(core::TDados &dados, bookkeeping::TDadosSped &sped, ui::Telas &telas = ui::telas());

protected:
    void showEvent(QShowEvent *event) override;
    void mostraProprios() override;
    void leProprios() override;
    void aposGerar() override;

private:
    bookkeeping::TFrmSpedSP &m_logica;
};

} // namespace bookkeepingui
