// The receivables list's tab "Produtos da Venda" beside the instalment's settlements, with the
// button "Imprimir" and its panel "Impressão | Pedido de Venda", bound to TProdutosVendaReceber.
#pragma once

#include <QTabWidget>

#include <memory>

namespace financeui {
class ConsReceberForm;
}
namespace legacy {
class TProdutosVendaReceber;
}
namespace ui {
class DataSource;
class Grid;
} // namespace ui
class QCheckBox;
class QGroupBox;
class QPushButton;
class QVBoxLayout;

namespace legacyui {

class ProdutosVendaForm : public QTabWidget {
    Q_OBJECT
public:
    // Builds the tabs into `detalhe` (the box under the list) of `tela`, the settlements first.
    ProdutosVendaForm(financeui::ConsReceberForm &tela, QVBoxLayout &detalhe);
    ~ProdutosVendaForm() override;

    legacy::TProdutosVendaReceber &logica() { return *m_logica; }

    QWidget *TabSheet3;
    ui::Grid *DBGrid3;
    QPushButton *PnlImprimir, *btnVisualizar, *btnBobina, *btnSair;
    QGroupBox *PnlImprimir1;
    QCheckBox *chkEntrega;

private:
    int vendaDaParcela() const;
    void segueParcela();
    void executa(const std::function<void()> &acao);
    void mostra();

    financeui::ConsReceberForm &m_tela;
    std::unique_ptr<legacy::TProdutosVendaReceber> m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
};

} // namespace legacyui
