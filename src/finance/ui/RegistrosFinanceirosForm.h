// The windows of the money registers on the registration-screen pattern: accounts ("Contas"),
// chart of accounts ("Plano de Contas") and payment methods ("Formas de Pagamento").
#pragma once

#include "registry/ui/CadastroForm.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
}
namespace finance {
class TfrmContas;
class TfrmPlano;
class TfrmFPG;
} // namespace finance

namespace financeui {

class ContasForm : public registryui::CadastroForm {
    Q_OBJECT
public:
    explicit ContasForm(finance::TfrmContas &logica, QWidget *parent = nullptr);
    // The menu command: the screen, modal, released when it closes.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
};

class PlanoForm : public registryui::CadastroForm {
    Q_OBJECT
public:
    explicit PlanoForm(finance::TfrmPlano &logica, QWidget *parent = nullptr);
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
};

class FPGForm : public registryui::CadastroForm {
    Q_OBJECT
public:
    explicit FPGForm(finance::TfrmFPG &logica, QWidget *parent = nullptr);
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

protected:
    void showEvent(QShowEvent *event) override;

private:
    finance::TfrmFPG &m_fpg;
};

} // namespace financeui
