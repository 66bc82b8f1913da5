// The table register's window (TfrmMesas, "Mesas") and the transfer dialog (TfrmTransfComanda,
// "Transferir Mesa / Comanda") of the sale screen's tables page.
#pragma once

#include "registry/ui/CadastroForm.h"

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
}
namespace sale {
class TfrmMesas;
class TfrmTransfComanda;
} // namespace sale
class QLineEdit;
class QPushButton;

namespace saleui {

class MesasForm : public registryui::CadastroForm {
    Q_OBJECT
public:
    explicit MesasForm(sale::TfrmMesas &logica, QWidget *parent = nullptr);

    // The menu command MnMesas: the register, modal, released when it closes.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

protected:
    bool formKeyDown(QKeyEvent *event) override;

private:
    void gerar();
    sale::TfrmMesas &m_mesas;
};

class TransfComandaForm : public ui::Form {
    Q_OBJECT
public:
    explicit TransfComandaForm(sale::TfrmTransfComanda &logica, QWidget *parent = nullptr);

    QLineEdit *edtOrigem, *edtDestino;
    QPushButton *btnTransferir, *btnCancelar;

private:
    void transferir();
    sale::TfrmTransfComanda &m_logica;
};

} // namespace saleui
