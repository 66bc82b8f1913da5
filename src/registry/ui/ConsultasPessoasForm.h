// The pickers' windows: customer (TfrmConsCliente, "Consulta Cliente"), seller
// (TFrmConsVendedor, "Lista de Vendedores") and delivery person (TFrmConsEntregador,
// "Lista de Entregadores").
#pragma once

#include "platform/ui/Form.h"

#include <memory>

namespace core {
class TDados;
}
namespace registry {
class ConsultaPorNome;
class TfrmConsCliente;
} // namespace registry
namespace ui {
class DataSource;
class Edit;
class Grid;
} // namespace ui
class QGroupBox;

namespace registryui {

class ConsClienteForm : public ui::Form {
    Q_OBJECT
public:
    explicit ConsClienteForm(registry::TfrmConsCliente &logica, QWidget *parent = nullptr);
    ~ConsClienteForm() override;

    // The picker as the data module's ConsultaCliente shows it: the chosen code (0 for none),
    // name and trade name.
    static void executa(core::TDados &dados, int &codigo, QString &razao, QString &fantasia, QWidget *dono = nullptr);

    QGroupBox *GroupBox1;
    ui::Edit *edtLoc;
    ui::Grid *DBGrid1;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void sincroniza();
    void escolhe();

    registry::TfrmConsCliente &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
};

class ConsNomeForm : public ui::Form {
    Q_OBJECT
public:
    ConsNomeForm(registry::ConsultaPorNome &logica, const QString &titulo, QWidget *parent = nullptr);
    ~ConsNomeForm() override;

    // The sale screen's protocol: the current seller (delivery person) in, the choice out.
    static void vendedor(core::TDados &dados, int &idVendedor, QString &vNome, QWidget *dono = nullptr);
    static void entregador(core::TDados &dados, int &idEntregador, QString &vNome, QWidget *dono = nullptr);

    ui::Edit *edtLoc;
    ui::Grid *DBGrid1;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    registry::ConsultaPorNome &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
};

} // namespace registryui
