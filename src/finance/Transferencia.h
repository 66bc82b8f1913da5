// TfrmTransferencia, "Transferência entre contas": an amount moved from one account to another,
// checked against the origin's balance on the date, written as two cash-book rows (out of the
// origin, into the destination) linked by the origin row's code, both or neither.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>

namespace core {
class TDados;
}

namespace finance {

class TfrmTransferencia {
public:
    explicit TfrmTransferencia(core::TDados &dados);

    static QString caption() { return QStringLiteral("Transferência entre contas"); }

    // Accounts other than sub-cash registers, by description; the destinations leave out the
    // origin chosen.
    db::Query qryOrigem, qryDestino;
    int cbOrigem = 0, cbDestino = 0; // 0: none chosen
    QString edtData;                 // "dd/mm/yyyy"
    QString edtValor = QStringLiteral("0,00");
    bool btnTransferirHabilitado = true;
    QString foco;
    int codigoOrigem = 0, codigoDestino = 0; // the rows written by the last transfer

    void FormShow();
    void OrigemChange(int conta);
    // In "Valor" only digits and the comma are typed.
    static bool aceitaTecla(QChar c) { return c.isDigit() || c == QLatin1Char(','); }
    // The balance of `conta` on `data`: its cash rows up to that day.
    base::Currency Saldo(int conta, const QDate &data);
    // F2: true when the dialog closes (transferred, or the question not answered Yes).
    bool btnTransferirClick();

private:
    QString descricao(int conta);
    int posta(const QVariantMap &valores);
    void grava(const QDate &data, const base::Currency &valor);
    core::TDados &m_dados;
};

} // namespace finance
