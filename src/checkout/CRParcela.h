// TfrmCRParcela, the instalment generator of the sale closing ("Contas Receber | Parcelas"): one
// payment row of a sale split into receivable instalments, edited, checked against the payment,
// printed as bank slips or as a payment booklet.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

namespace core {
class TDados;
}
namespace finance {
class TdtmCBR;
}

namespace checkout {

class TfrmCRParcela {
public:
    explicit TfrmCRParcela(core::TDados &dados);

    static QString caption() { return QStringLiteral("Contas Receber | Parcelas"); }

    // Inputs, set by the caller before the dialog is shown.
    int idVenda = 0;
    int idForma = 0;
    int idCliente = 0;
    int idvendedor = 0;
    base::Currency vValor;
    QString eOpcao;  // "Q" cheque, "F" store credit, bank slip and other, "C" credit, "E" debit card
    // The edits: "Total" (the amount as "0.00"), "Parcelas" and "Intervalo" (days).
    QString edtTotal;
    QString edtParcela = QStringLiteral("1");
    QString edtIntervalo = QStringLiteral("1");
    // The slip data module; the program's one (finance::dtmCBR) when not set.
    finance::TdtmCBR *cbr = nullptr;

    // The sale's receivables of this payment kind and letter, in instalment order; the grid
    // edits DOC, DTVENCIMENTO and VALOR, each save committed with VL_RESTANTE = VALOR.
    db::Query qryCR;
    base::Currency totalParcelas();

    // Showing: opens the rows and proposes the instalments (btnGerarClick).
    void FormShow();
    void FormActivate(void *form);
    // F2 "Gerar": asks, then replaces the rows by n equal instalments, the remainder on the first.
    void btnGerarClick();
    // F3 "Excluir".
    void btnExcluirClick();
    // F4 "Cancelar": the caller's flag stays cleared; the window closes.
    void btnCancelarClick();
    // F5 "Boleto": slips printed and, when the user wants, mailed.
    void btnBoletoClick();
    // F6 "Carnê": true when the booklet panel is to be shown.
    bool btnCarneClick();
    void btnVisualizarClick();  // "Visualizar": Carne.fr3
    void btnBobinaClick();      // "Bobina": CarneBobina.fr3
    // F7 "Concluir": true when the window closes (the instalments add up).
    bool btnConcluirClick();

    bool ConfereParcelas();
    void ExcluiParcelas();

private:
    void abre();
    void gera(int n, int intervalo);
    // The remittances of the rows about to go, cancelled in the caller's unit; their files.
    QStringList cancelaRemessas();
    void apagaLinhas();
    void preencheTitulos(finance::TdtmCBR &modulo);
    void carne(const QString &modelo);
    finance::TdtmCBR &modulo();
    core::TDados &m_dados;
};

} // namespace checkout
