// The bank answering a CNAB 240 remittance: the return file it sends back, written by the
// FEBRABAN layout's positions (file header, batch header, segments T and U per title, batch and
// file trailers), each title echoing the nosso número, document number, due date and value its
// segment P carried.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

namespace testsupport {

struct RespostaTitulo {
    QString ocorrencia = QStringLiteral("06"); // the bank's movement code ("02" registered, "06" paid ...)
    QString pago = QStringLiteral("0.00");     // paid by the payer
    QString recebido = QStringLiteral("0.00"); // credited to the beneficiary
    QString juros = QStringLiteral("0.00");
    QString tarifa = QStringLiteral("0.00");   // the bank's fee
    QDate data = QDate(2026, 3, 9);            // the occurrence's date
    QString motivos;                           // rejection motives, two digits each
    QString nossoNumero;                       // positions 38-57 as the bank writes them; the remittance's when empty
};

// The return for the remittance `remessa` (its bytes): title i of the remittance answered by
// `respostas[i]`; titles past the answers are left out.
QByteArray retornoCnab240(const QByteArray &remessa, const QVector<RespostaTitulo> &respostas, int numeroArquivo = 1,
                          const QDate &geracao = QDate(2026, 3, 10));

} // namespace testsupport
