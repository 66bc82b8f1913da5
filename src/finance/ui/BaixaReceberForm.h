// The receivable settlement window ("Baixar - Contas à Receber"), over TfrmBaixaReceber.
#pragma once

#include "finance/ui/EdicaoForm.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
}
namespace finance {
class TfrmBaixaReceber;
}
class QLabel;

namespace financeui {

class BaixaReceberForm : public EdicaoForm {
    Q_OBJECT
public:
    explicit BaixaReceberForm(finance::TfrmBaixaReceber &logica, QWidget *parent = nullptr);
    ~BaixaReceberForm() override;

    // How the receivables list opens it for its current instalment, modal; true when a
    // settlement was saved. The session's cash-register mode (vLancamentoCaixa, vidLote) holds.
    static bool executa(core::TDados &dados, int codigo, ui::Telas &telas = ui::telas());

    QLabel *lblSaldoComJuros, *lblSaldo, *lblAtraso;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;
    void readState() override;
    void applyState() override;
    bool salvar() override;
    bool sair() override;

private:
    QWidget *montaParcela();
    finance::TfrmBaixaReceber &m_logica;
    std::unique_ptr<ui::DataSource> m_parcela, m_baixa, m_planos, m_contas, m_formas;
    QMap<QString, ui::FieldLink *> m_linksParcela;
};

} // namespace financeui
