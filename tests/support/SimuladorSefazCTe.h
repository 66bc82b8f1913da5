// The CT-e web services of the local tax authority, registered on the one HTTPS simulator. Layout
// 4.00: status, the synchronous receptions of the CT-e, the CT-e OS, the GTV-e and the simplified
// CT-e (zipped, schema and signature checked, protocol signed), the protocol query, the event
// reception of the state and of the national environment (request and detail schemas,
// signature; a cancellation recorded) and the distribution of the documents given to it.
// Layout 3.00, against stand-in schemas the tests install: the batch reception answered by a
// receipt, the receipt query (105 while told, then 104 with each document's protocol) and the
// number voiding.
#pragma once

#include "support/SimuladorSefaz.h"
#include "support/SimuladorSefazXml.h"

#include <QMap>
#include <QString>

namespace testsupport {

class SimuladorCTe {
public:
    explicit SimuladorCTe(SimuladorSefaz &sefaz);

    // Writes into `pasta` the stand-in schemas of layout 3.00 (the document, its road modal, the
    // batch, the receipt query and the voiding) that accept any content under their root, and
    // registers the 3.00 services validated against them.
    void usaEsquemas300(const QString &pasta);

    // The CT-e component's endpoint table (DAZuCTeServicos.ini): state SP's homologation section
    // with every service at the simulator, the kinds' sections using it, and the national one.
    QString tabelaDeServicos() const;

    // The next synchronous reception or voiding is answered with this status (a rejection without
    // a protocol); 0: authorised as usual.
    void setProximoCStat(int cStat) { m_proximoCStat = cStat; }
    // The next `quantas` receipt queries answer 105 (still in processing).
    void setRecibosEmProcessamento(int quantas) { m_recibosEmProcessamento = quantas; }
    // The batch's documents from the `indice`-th on (0-based) are rejected when their receipt is asked.
    void setRejeitaNoLoteAPartirDe(int indice) { m_rejeitaAPartirDe = indice; }
    // The next protocols carry this digest value instead of the document's.
    void setDigestDoProtocolo(const QString &digest) { m_digest = digest; }
    QString protocolo(const QString &chave) const { return m_documentos.value(chave).nProt; }
    bool cancelado(const QString &chave) const { return m_documentos.value(chave).cancelado; }
    int consultasRecibo() const { return m_consultasRecibo; }
    // The event types received by the national service, in order.
    const QStringList &eventosNacionais() const { return m_eventosNacionais; }
    // A document the distribution hands to `interessado` (CNPJ or CPF digits) under the next NSU.
    void distribui(const QString &interessado, const QString &schema, const QByteArray &xml);

private:
    struct Documento {
        QString nProt, dhRecbto;
        QByteArray protocolo;
        bool cancelado = false;
    };
    QByteArray status(const QByteArray &mensagem);
    QByteArray recepcao(const QByteArray &mensagem, const char *raizDocumento, const char *raizResposta);
    QByteArray consulta(const QByteArray &mensagem);
    QByteArray evento(const QByteArray &mensagem, bool nacional);
    QByteArray distribuicao(const QByteArray &mensagem);
    QByteArray lote(const QByteArray &mensagem);
    QByteArray recibo(const QByteArray &mensagem);
    QByteArray inutilizacao(const QByteArray &mensagem);
    // The authority's protocol of one document: signed when it has a number; recorded when authorised.
    QByteArray protocoloDe(const QByteArray &documento, const QString &versao, int cStatPedido, QString &cStat);

    SimuladorSefaz &m_sefaz;
    QMap<QString, Documento> m_documentos;
    QList<sefaz::DocumentoADistribuir> m_distribuidos;
    QMap<QString, QList<QByteArray>> m_lotes; // receipt -> the batch's documents
    QStringList m_eventosNacionais;
    QString m_digest;
    int m_proximoCStat = 0;
    int m_recibosEmProcessamento = 0;
    int m_consultasRecibo = 0;
    int m_rejeitaAPartirDe = -1;
    int m_recibos = 0;
};

} // namespace testsupport
