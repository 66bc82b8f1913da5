// The payables windows over their logic: the entry ("Cadastro de Contas à Pagar"), the single
// settlement ("Baixar - Contas à Pagar") and the batch ("Baixar - Contas à Pagar em Lote").
#pragma once

#include "finance/ui/EdicaoForm.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
}
namespace finance {
class TfrmCadPagar;
class TfrmBaixaPagar;
class TfrmBaixaPagarLote;
} // namespace finance
class QLabel;
class QSpinBox;

namespace financeui {

class CadPagarForm : public EdicaoForm {
    Q_OBJECT
public:
    explicit CadPagarForm(finance::TfrmCadPagar &logica, QWidget *parent = nullptr);
    ~CadPagarForm() override;

    // How the payables list opens it: a new payable (`codigo` 0) or the change of `codigo`,
    // modal; true when it was saved.
    static bool executa(core::TDados &dados, int codigo, ui::Telas &telas = ui::telas());

    QSpinBox *edtParcelas;
    QLabel *lblEmpresa;

protected:
    void showEvent(QShowEvent *event) override;
    void readState() override;
    void applyState() override;
    bool salvar() override;
    bool sair() override;

private:
    finance::TfrmCadPagar &m_logica;
    std::unique_ptr<ui::DataSource> m_linha, m_fornecedores;
};

class BaixaPagarForm : public EdicaoForm {
    Q_OBJECT
public:
    explicit BaixaPagarForm(finance::TfrmBaixaPagar &logica, QWidget *parent = nullptr);
    ~BaixaPagarForm() override;

    // How the payables list opens it for its current instalment, modal; true when a payment was saved.
    static bool executa(core::TDados &dados, int codigo, ui::Telas &telas = ui::telas());

    QLabel *lblSaldoComJuros, *lblSaldo;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;
    void readState() override;
    void applyState() override;
    bool salvar() override;
    bool sair() override;

private:
    finance::TfrmBaixaPagar &m_logica;
    std::unique_ptr<ui::DataSource> m_parcela, m_pagamento, m_planos, m_contas;
    QMap<QString, ui::FieldLink *> m_linksParcela;
};

class BaixaPagarLoteForm : public EdicaoForm {
    Q_OBJECT
public:
    explicit BaixaPagarLoteForm(finance::TfrmBaixaPagarLote &logica, QWidget *parent = nullptr);
    ~BaixaPagarLoteForm() override;

    // How the payables list's batch button opens it for `fornecedor`, modal; true when a batch
    // was saved (false also when the selection was refused).
    static bool executa(core::TDados &dados, int fornecedor, ui::Telas &telas = ui::telas());

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void readState() override;
    void applyState() override;
    bool salvar() override;
    bool sair() override;

private:
    finance::TfrmBaixaPagarLote &m_logica;
    std::unique_ptr<ui::DataSource> m_lote, m_planos, m_contas, m_formas;
};

} // namespace financeui
