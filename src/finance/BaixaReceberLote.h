// TfrmBaixaReceberLote, "Baixar - Contas à Receber em Lote": one payment of one customer spread
// over the instalments flagged in the receivables list, with the batch's interest and discount,
// one settlement row per instalment reached, the instalments recomputed, the cash rows and the
// flags cleared: all stored in one unit of work, or nothing.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace finance {

class TfrmBaixaReceberLote {
public:
    explicit TfrmBaixaReceberLote(core::TDados &dados);

    static QString caption() { return QStringLiteral("Baixar - Contas à Receber em Lote"); }

    // One flagged instalment as read, with its interest for the days late.
    struct Parcela {
        int codigo = 0;
        QDate data, vencimento;
        QString doc;
        base::Currency restante;
        int diasAtraso = 0;
        base::Currency percJuros, juros, saldoComJuros;
    };
    // What one instalment gets of the payment.
    struct Rateio {
        int parcela = 0;
        base::Currency valorParcela, juros, percJuros, desconto, percDesconto, recebido;
    };

    int idCliente = 0;
    // This company's unpaid instalments of the customer that are flagged, oldest due first.
    QVector<Parcela> parcelas;
    base::Currency TOTAL_JUROS, TOTAL_S_JUROS, TOTAL_C_JUROS;

    // The batch header being typed (CRRECEBIMENTO_LOTE): a buffer, written by the save.
    db::Query qryLote;
    db::Query qryPlano, qryContas, qryFPG;

    bool jurosSomenteLeitura = false; // the company's daily rate sets the interest
    QString foco;                     // the field the last handler wants focused (a column name)
    bool btnSalvarHabilitado = true;
    int codigoLote = 0;               // the header stored
    QVector<int> baixasGravadas;      // its settlement rows

    // Reads the customer's flagged instalments and starts the header; false (said) when fewer
    // than two are flagged.
    bool Abre(int cliente);

    // Leaving a field of the pairs; the last-typed field of the discount pair is its master.
    void JurosPercExit();
    void JurosValorExit();
    void DescontoPercExit();
    void DescontoValorExit();
    void TotalRecebidoExit();

    // How a payment spreads over the instalments, in their order: each instalment the payment
    // settles in full gets its balance, its share of the interest and its share of the discount;
    // the first one it does not cover gets the rest, interest first and no discount; the rest get
    // nothing. The amounts received add up to the payment.
    static QVector<Rateio> rateia(const QVector<Parcela> &parcelas, const base::Currency &recebido, const base::Currency &juros,
                                  const base::Currency &desconto, const base::Currency &percDesconto);

    // F5: true when the batch was stored (the form then closes).
    bool btnSalvarClick();
    // Esc: the header dropped, the form closes.
    bool FormKeyEscape();
    void ImprimeRecibo();
    void preparaRecibo(report::Report &relatorio);

private:
    enum class Mestre { Percentual, Valor };
    base::Currency valor(const char *coluna);
    void poe(const char *coluna, const base::Currency &v);
    void totais();
    bool confere();
    void grava();
    void linhasCaixa(const Rateio &r, int baixa, const QString &razao, const base::Currency &taxa);
    Mestre m_mestreDesconto = Mestre::Percentual;
    db::Query m_empresa, m_cliente, m_baixas;
    core::TDados &m_dados;
};

} // namespace finance
