// The running-account windows: the list ("Ficha de Clientes", embedded in the main window) over
// TfrmFichaCliente, and the debit and receipt forms over TfrmCadFichaCliente and TfrmCadFichaClieR.
#pragma once

#include "finance/ui/EdicaoForm.h"
#include "platform/ui/ListaForm.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
}
namespace finance {
class FichaEdicao;
class TfrmCadFichaCliente;
class TfrmCadFichaClieR;
class TfrmFichaCliente;
} // namespace finance
class QLabel;
class QPushButton;

namespace financeui {

class FichaClienteForm : public ui::ListaForm {
    Q_OBJECT
public:
    explicit FichaClienteForm(core::TDados &dados, QWidget *parent = nullptr);
    ~FichaClienteForm() override;

    finance::TfrmFichaCliente &logica() { return *m_logica; }
    // The menu command: one window, embedded, key MnFichadeCliente.
    static FichaClienteForm *executa(core::TDados &dados, ui::Telas &telas = ui::telas());

    ui::Edit *maskInicio, *maskFim;
    ui::Grid *DBGrid1;
    QLabel *lblLocalizar, *lblSaldoAnterior, *lblEntrada, *lblSaida, *lblSaldo;
    QPushButton *btnNovo, *btnAlterar, *btnImprimir, *btnAtualizar, *btnReceber, *btnExcluir, *btnFechar, *btnFiltrar;

protected:
    void showEvent(QShowEvent *event) override;
    bool formKeyDown(QKeyEvent *event) override;
    void readState() override;
    void mostraEstado() override;

private:
    void colunas();
    std::unique_ptr<finance::TfrmFichaCliente> m_logica;
    core::TDados &m_dados;
    bool m_mostrado = false;
    int m_colunaDesenhada = -1;
};

// The debit form ("Cadastro de Ficha de Clientes") and, with `recebimento`, the receipt form
// ("Receber Ficha de Clientes").
class CadFichaClienteForm : public EdicaoForm {
    Q_OBJECT
public:
    CadFichaClienteForm(finance::TfrmCadFichaCliente &debito, QWidget *parent = nullptr);
    CadFichaClienteForm(finance::TfrmCadFichaClieR &recebimento, QWidget *parent = nullptr);
    ~CadFichaClienteForm() override;

protected:
    void readState() override { gravaControles(); }
    void applyState() override;
    bool salvar() override;
    bool sair() override;

private:
    CadFichaClienteForm(finance::FichaEdicao &logica, const QString &nome, const QString &titulo, QWidget *parent);
    QFormLayout *m_campos;
    finance::FichaEdicao &m_logica;
    std::vector<std::unique_ptr<ui::DataSource>> m_fontes;
};

} // namespace financeui
