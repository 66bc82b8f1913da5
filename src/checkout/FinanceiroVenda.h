// The postings of a sale's payments: each payment row with a value posted by its kind (card
// instalments and fees, deposits, the customer's account, exchange credit, receivables through
// the instalment generator), their verification and the finishing of the sale. The sale-closing
// screen calls it over the sale's code.
#pragma once

#include "platform/base/Currency.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace core {
class TDados;
}

namespace checkout {

class TfrmCRParcela;
class TFrmContaDeposito;

// One payment row of the sale with what its payment kind says about posting it.
struct PagamentoVenda {
    int codigo = 0;     // VENDAS_FPG.CODIGO
    int idForma = 0;
    QString tipo;       // the kind letter of the row
    base::Currency valor;
    QString geracr;     // X, R, C, T, D, N
    QString descricao;
    int parcelas = 0;   // 0 or null: one
    int intervalo = 0;
    int dias = 0;
    base::Currency taxa;
    int fkContaDestino = 0;
    int fkPessoa = 0;
};

// A CAIXA row of these columns, with its key and DT_CADASTRO; joins the caller's transaction.
void insereCaixa(core::TDados &dados, QVariantMap valores);

// How the postings show their two dialogs modally: the windows of checkout_ui, handed down by
// the screen that closes the sale. Without one the dialog reads as cancelled.
struct JanelasFinanceiro {
    std::function<void(TfrmCRParcela &)> parcelas;
    std::function<void(TFrmContaDeposito &)> deposito;
};

class FinanceiroVenda {
public:
    FinanceiroVenda(core::TDados &dados, int venda, JanelasFinanceiro janelas = {});

    JanelasFinanceiro janelas;

    // Posts every payment row with a value (each payment's posting one unit of work).
    void LancaFinanceiro();
    // Raises "Não foi gerado <kind> [CONTAS RECEBER]" (or [FICHA CLIENTE], [CAIXA]) for the first
    // payment row whose posting is missing.
    void ConfereFinanceiro();
    // Finishes the sale (flag 'S' with a fiscal receipt, 'N' without) and writes its account
    // movement, in one transaction.
    void FinalizaVenda(const QString &flag);
    void GravaMovimentoConta();

    void LancaParcelas(const PagamentoVenda &p, const QString &letra);
    void LancaCheques(const PagamentoVenda &p);
    void LancaCartaoCredito(const PagamentoVenda &p);
    void LancaCartaoDebito(const PagamentoVenda &p);
    void LancaDeposito(const PagamentoVenda &p);
    void LancaFichaCliente(const PagamentoVenda &p);
    void LancaTroca();

    // The sale's payment rows with a value, by kind letter.
    QList<PagamentoVenda> pagamentos();

private:
    void lancaCartao(const PagamentoVenda &p, bool credito);
    void gravaMovimento();
    // The finishing of the sale, inside the caller's unit of work.
    void finaliza(const QString &flag);
    bool cartaoNoCaixa();
    int empresa();
    int deEmpresa(const char *coluna);
    core::TDados &m_dados;
    int m_venda;
};

} // namespace checkout
