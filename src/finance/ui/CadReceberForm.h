// The receivable entry window ("Lançamento de Contas à Receber"), over TfrmCadReceber.
#pragma once

#include "finance/ui/EdicaoForm.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
}
namespace finance {
class TfrmCadReceber;
}
class QLabel;
class QSpinBox;

namespace financeui {

class CadReceberForm : public EdicaoForm {
    Q_OBJECT
public:
    explicit CadReceberForm(finance::TfrmCadReceber &logica, QWidget *parent = nullptr);
    ~CadReceberForm() override;

    // How the receivables list opens it: a new instalment (`codigo` 0) or the change of
    // `codigo`, modal; true when it was saved.
    static bool executa(core::TDados &dados, int codigo, ui::Telas &telas = ui::telas());

    QSpinBox *edtRepetir;
    QLabel *lblEmpresa;

protected:
    void showEvent(QShowEvent *event) override;
    void readState() override;
    void applyState() override;
    bool salvar() override;
    bool sair() override;

private:
    finance::TfrmCadReceber &m_logica;
    std::unique_ptr<ui::DataSource> m_linha, m_clientes;
};

} // namespace financeui
