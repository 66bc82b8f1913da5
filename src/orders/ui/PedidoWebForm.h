// The web-app windows, both modal: "Pedidos Web" over TFrmPedidoWeb (the open web quotes,
// "Atualizar" and "Baixar") and "Sincronizar" over TFrmSincronizar (the four registers, the
// progress bar and "Executar").
#pragma once

#include "platform/ui/Form.h"

#include <memory>

class QCheckBox;
class QProgressBar;
class QPushButton;

namespace core {
class TDados;
}
namespace orders {
class TFrmPedidoWeb;
class TFrmSincronizar;
class TDadosWeb;
} // namespace orders
namespace ui {
class DataSource;
class Grid;
class Telas;
} // namespace ui

namespace ordersui {

class PedidoWebForm : public ui::Form {
    Q_OBJECT
public:
    PedidoWebForm(orders::TFrmPedidoWeb &logica, QWidget *parent = nullptr);
    ~PedidoWebForm() override;
    static void executa(core::TDados &dados, ui::Telas &telas);

    ui::Grid *grdPedidos;
    QPushButton *btnAtualizar, *btnBaixar;

protected:
    void applyState() override;

private:
    orders::TFrmPedidoWeb &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
};

class SincronizarForm : public ui::Form {
    Q_OBJECT
public:
    SincronizarForm(orders::TFrmSincronizar &logica, QWidget *parent = nullptr);
    static void executa(core::TDados &dados, ui::Telas &telas);

    // The pause of each step, for the eye to follow the progress (0 in tests).
    int pausaMs = 500;
    QCheckBox *chkCidades, *chkClientes, *chkProdutos, *chkVendedores;
    QProgressBar *progresso;
    QPushButton *btnExecutar;

protected:
    void readState() override;
    void applyState() override;

private:
    orders::TFrmSincronizar &m_logica;
};

// The web-app module the programs created at start-up; an error when there is none.
orders::TDadosWeb &dadosWeb();

} // namespace ordersui
