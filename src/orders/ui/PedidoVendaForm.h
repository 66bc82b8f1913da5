// The sales list's window ("Pedido de Vendas") over TfrmPedidoVenda: the status and kind tabs,
// the period and search, the sales grid coloured by state and its "Itens" page, the print panel,
// and the keys F2, F4, F5, F6, F9, F12 to one handler each.
#pragma once

#include "orders/ui/ListaPeriodoForm.h"

#include <memory>

class QCheckBox;
class QTabBar;
class QTabWidget;

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace orders {
class TfrmPedidoVenda;
}
namespace ui {
class DataSource;
class Telas;
} // namespace ui

namespace ordersui {

class PedidoVendaForm : public ListaPeriodoForm {
    Q_OBJECT
public:
    PedidoVendaForm(core::TDados &dados, core::TDMEstoque &estoque, QWidget *parent = nullptr);
    ~PedidoVendaForm() override;

    orders::TfrmPedidoVenda &logica() { return *m_logica; }
    // "MnListadeVendas" and the "Vendas" shortcut: one instance embedded, freed when closed.
    static PedidoVendaForm *executa(core::TDados &dados, core::TDMEstoque &estoque, ui::Telas &telas);

    QTabBar *abasSituacao, *abasTipo;
    QTabWidget *paginas;
    ui::Grid *DBGridItens;
    QCheckBox *chkEndereco;
    QPushButton *btnNovo, *btnAlterar, *btnCancelar, *btnAtualizar, *btnImprimir, *btnEmail, *btnFechar;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void readState() override;
    void mostraEstado() override;

private:
    PedidoVendaForm(std::unique_ptr<orders::TfrmPedidoVenda> logica, core::TDados &dados, QWidget *parent);
    std::unique_ptr<orders::TfrmPedidoVenda> m_logica;
    std::unique_ptr<ui::DataSource> m_fonteVendas;
};

} // namespace ordersui
