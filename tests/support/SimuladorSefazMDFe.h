// The MDF-e web services of the local tax authority, registered on the one HTTPS simulator:
// status, synchronous reception (the manifest zipped, its schema and signature checked, the
// protocol signed), receipt query, protocol query (100, 101, 132), the events (request and detail
// schemas, signature; a closing or cancellation recorded) and the open-manifest query,
// answered from what it authorised and nobody closed or cancelled, and the distribution
// (distDFeInt of the MDF-e namespace, 1.00) of the documents given to it.
#pragma once

#include "support/SimuladorSefaz.h"
#include "support/SimuladorSefazXml.h"

#include <QMap>
#include <QString>

namespace testsupport {

class SimuladorMDFe {
public:
    explicit SimuladorMDFe(SimuladorSefaz &sefaz);

    // The MDF-e component's endpoint table (DAZuMDFeServicos.ini): state SP's homologation section
    // with every service at the simulator.
    QString tabelaDeServicos() const;

    // The next receptions are answered with this protocol status (110, 301: denied, with a
    // protocol; a rejection without one otherwise); 0: authorised as usual.
    void setProximoCStat(int cStat) { m_proximoCStat = cStat; }
    // The next `quantas` receipt queries answer 105 (still in processing).
    void setRecibosEmProcessamento(int quantas) { m_recibosEmProcessamento = quantas; }
    // What it keeps of an authorised key: its protocol (empty when none) and whether it was
    // closed or cancelled.
    QString protocolo(const QString &chave) const { return m_manifestos.value(chave).nProt; }
    void encerra(const QString &chave) { m_manifestos[chave].encerrado = true; }
    void cancela(const QString &chave) { m_manifestos[chave].cancelado = true; }
    int consultasRecibo() const { return m_consultasRecibo; }
    // A document the distribution hands to `interessado` (CNPJ or CPF digits) under the next NSU:
    // `schema` as the docZip's ("procMDFe_v3.00.xsd"), `xml` zipped as it is.
    void distribui(const QString &interessado, const QString &schema, const QByteArray &xml);

private:
    struct Manifesto {
        QString nProt, dhRecbto, emitente;
        QByteArray protocolo;
        bool encerrado = false, cancelado = false;
    };
    QByteArray status(const QByteArray &mensagem);
    QByteArray recepcao(const QByteArray &mensagem);
    QByteArray recibo(const QByteArray &mensagem);
    QByteArray consulta(const QByteArray &mensagem);
    QByteArray naoEncerrados(const QByteArray &mensagem);
    QByteArray evento(const QByteArray &mensagem);
    QByteArray distribuicao(const QByteArray &mensagem);
    QByteArray cabecalho(const QString &cStat, const QString &xMotivo) const;

    SimuladorSefaz &m_sefaz;
    QMap<QString, Manifesto> m_manifestos;
    QList<sefaz::DocumentoADistribuir> m_distribuidos;
    int m_proximoCStat = 0;
    int m_recibosEmProcessamento = 0;
    int m_consultasRecibo = 0;
};

} // namespace testsupport
