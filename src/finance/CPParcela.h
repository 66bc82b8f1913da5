// TfrmCPParcela, "Contas à Pagar - Parcelas": the purchase total turned into payable instalments
// when the purchase editor closes a purchase: an optional cash down payment, then n instalments of
// equal value a fixed number of days apart, editable before concluding; the editor learns from
// the session's flags whether it may close the purchase.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QString>

namespace core {
class TDados;
}

namespace finance {

class TfrmCPParcela {
public:
    explicit TfrmCPParcela(core::TDados &dados);
    ~TfrmCPParcela();

    static QString caption() { return QStringLiteral("Contas à Pagar - Parcelas"); }

    // Inputs, set by the caller before the dialog is shown: the purchase (COMPRA.ID; its supplier,
    // the supplier's name and its company are read from it) and its total.
    int idCompra = 0;
    base::Currency vValor;
    // The edits as typed: "SubTotal" and "Total" (read only), "Parcelas", "Intervalo" (days) and
    // "Entrada(Dinheiro)".
    QString edtSubTotal, edtTotal;
    QString edtParcela = QStringLiteral("1");
    QString edtIntervalo = QStringLiteral("1");
    QString edtEntrada = QStringLiteral("0,00");
    bool btnGerarHabilitado = true;
    QString foco;

    // The purchase's instalments ordered by DOC as text; the grid edits DOC, DTVENCIMENTO and
    // VALOR, each row posted committed with VL_RESTANTE = VALOR.
    db::Query qryCP;
    base::Currency totalParcelas();

    // Showing: the purchase read, the boxes filled from vValor, its instalments listed.
    void FormShow();
    // Leaving "Entrada(Dinheiro)": "Total" = "SubTotal" − the down payment; a down payment above
    // the subtotal is refused (false, the box back to "0,00").
    bool edtEntradaExit();
    // F2 "Gerar": the down payment's cash row and the instalments, replacing the earlier ones, in
    // one unit of work.
    void btnGerarClick();
    // F3 "Excluir": the listed instalments deleted.
    void btnExcluirClick();
    // F4 "Cancelar": both flags False, and what this dialog wrote removed.
    void btnCancelarClick();
    // F5 "Concluir": true when the dialog closes with both flags True.
    bool btnConcluirClick();

private:
    void abre();
    void lerCompra();
    void apagaParcelas();
    void apagaEntrada();
    core::TDados &m_dados;
    int m_fornecedor = 0, m_empresa = 0;
    QString m_nomeFornecedor;
    // What stood before this dialog wrote, put back on cancel.
    struct Anterior;
    std::unique_ptr<Anterior> m_anterior;
};

// An amount as the edits show it ("1.234,56" or "1234.56"); false when it is none.
bool valorDigitado(const QString &texto, base::Currency &valor);

} // namespace finance
