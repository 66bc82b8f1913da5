// The status of a stored NF-e (NFE_MASTER.SITUACAO, digits) and of an NFC-e or SAT receipt
// (NFCE_MASTER.SITUACAO, letters), with the texts the lists and reports show, and the one
// mapping from an authorisation answer of the tax authority to the status that is stored.
#pragma once

#include <QString>

#include <optional>

namespace fiscal {

namespace SituacaoNFe {
inline const QString Aberta = QStringLiteral("1");
inline const QString Transmitida = QStringLiteral("2");
inline const QString Cancelada = QStringLiteral("3");
inline const QString Duplicidade = QStringLiteral("4");
inline const QString Inutilizada = QStringLiteral("5");
inline const QString Denegada = QStringLiteral("6");
inline const QString Contingencia = QStringLiteral("7");

// "ABERTA", "TRANSMITIDA"...; empty for a text that is no status.
QString Texto(const QString &situacao);
} // namespace SituacaoNFe

// The key of a row that only holds a voided number (NF-e and NFC-e alike).
inline const QString ChaveNaoGerada = QStringLiteral("CHAVE NÃO GERADA");

namespace SituacaoNFCe {
inline const QString Transmitido = QStringLiteral("T");
inline const QString Duplicidade = QStringLiteral("D");
inline const QString Cancelado = QStringLiteral("C");
inline const QString Inutilizado = QStringLiteral("I");
inline const QString Gravado = QStringLiteral("G");
inline const QString OffLine = QStringLiteral("O");
inline const QString Denegado = QStringLiteral("X");

// The lists' text ("OFF Line") and the reports' ("OFF LINE"); empty for a text that is no status.
QString TextoLista(const QString &situacao);
QString TextoRelatorio(const QString &situacao);
} // namespace SituacaoNFCe

// What an answer to an authorisation stores, one table for both models: 100 and 150 authorised;
// 101, 135, 151, 155 and 218 cancelled; 110, 301, 302 and 303 denied; 204 and 539 duplicate
// (the caller queries the protocol of the key before it stores anything else); 206 the number
// was voided. No value for any other code, 563 included: that answers a voiding request only,
// never an authorisation, and is an error there.
std::optional<QString> SituacaoNFeDaAutorizacao(int cStat);
std::optional<QString> SituacaoNFCeDaAutorizacao(int cStat);

} // namespace fiscal
