// The batch settlement window ("Baixar - Contas à Receber em Lote"), over TfrmBaixaReceberLote:
// the flagged instalments with their interest, and the batch header's fields.
#pragma once

#include "finance/ui/EdicaoForm.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
}
namespace finance {
class TfrmBaixaReceberLote;
}
class QTableWidget;

namespace financeui {

class BaixaReceberLoteForm : public EdicaoForm {
    Q_OBJECT
public:
    explicit BaixaReceberLoteForm(finance::TfrmBaixaReceberLote &logica, QWidget *parent = nullptr);
    ~BaixaReceberLoteForm() override;

    // How the receivables list's F9 opens it for the customer, modal; true when a batch was saved.
    static bool executa(core::TDados &dados, int cliente, ui::Telas &telas = ui::telas());

    QTableWidget *gradeParcelas;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void readState() override;
    void applyState() override;
    bool salvar() override;
    bool sair() override;

private:
    finance::TfrmBaixaReceberLote &m_logica;
    std::unique_ptr<ui::DataSource> m_lote, m_planos, m_contas, m_formas;
};

} // namespace financeui
