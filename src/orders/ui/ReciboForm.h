// The receipt list's window ("Recibo") over TfrmRecibo, with its editor window ("Cadastro de
// Recibo") over TfrmCadRecibo.
#pragma once

#include "orders/ui/ListaPeriodoForm.h"

#include <memory>

class QDateEdit;

namespace core {
class TDados;
}
namespace orders {
class TfrmCadRecibo;
class TfrmRecibo;
} // namespace orders
namespace ui {
class Telas;
}

namespace ordersui {

class ReciboForm : public ListaPeriodoForm {
    Q_OBJECT
public:
    explicit ReciboForm(core::TDados &dados, QWidget *parent = nullptr);
    ~ReciboForm() override;

    orders::TfrmRecibo &logica() { return *m_logica; }
    // "MnRecibo": embedded, one instance kept for the run.
    static ReciboForm *executa(core::TDados &dados, ui::Telas &telas);

    QPushButton *btnAlterar, *btnAtualizar, *btnNovo, *btnImprimir, *btnFechar;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void mostraEstado() override;

private:
    ReciboForm(std::unique_ptr<orders::TfrmRecibo> logica, core::TDados &dados, QWidget *parent);
    std::unique_ptr<orders::TfrmRecibo> m_logica;
};

class CadReciboForm : public ui::Form {
    Q_OBJECT
public:
    explicit CadReciboForm(orders::TfrmCadRecibo &logica, QWidget *parent = nullptr);

    QLineEdit *edtCodigo, *edtNominal, *edtReferente1, *edtReferente2, *edtValor, *edtExtenso;
    QDateEdit *edtEmissao;
    QPushButton *btnSair, *btnSalvar;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void readState() override;
    void applyState() override;

private:
    orders::TfrmCadRecibo &m_logica;
};

} // namespace ordersui
