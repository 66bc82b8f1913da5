// What the tax-authority simulator keeps between requests (internal to the simulator's files).
#pragma once

#include "support/SimuladorSefaz.h"
#include "support/TempDir.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

namespace testsupport {

struct Autorizacao {
    QString chave, nProt, dhRecbto, digVal;
    QByteArray protNFe;  // signed, as sent in the answer
    bool cancelada = false;
};

struct DocumentoDistribuido {
    qint64 nsu = 0;
    QString interessado;  // CNPJ or CPF
    QString chave;        // of the NF-e it is or concerns; empty when none
    QByteArray xml;
    QString schema;       // "procNFe_v4.00.xsd", "resNFe_v1.01.xsd" ...
};

struct SimuladorSefaz::Estado {
    TempDir pasta;
    QByteArray pfx;  // the authority's own certificate, which signs its protocols
    QString senha;
    Falha falha = Falha::Nenhuma;
    bool emProcessamento = false;
    int consultasEmProcessamento = 0;
    // Synchronous requests answered as received (103 with a receipt), as the manual allows.
    bool sincronoComoAssincrono = false;
    int lotesCompactados = 0;
    qint64 sequencia = 0;  // protocols and receipts
    int requisicoes = 0;
    QMap<QString, Autorizacao> autorizadas;        // by access key
    QMap<QString, QString> numeros;                // CNPJ+model+series+number -> access key
    QMap<QString, QList<QByteArray>> recibos;      // receipt -> protNFe of its batch
    QMap<QString, QString> eventos;                // key|type|sequence -> protocol
    QMap<QString, QList<QByteArray>> procEventos;  // access key -> procEventoNFe of its registered events
    QSet<QString> inutilizadas;                    // CNPJ|model|series|first|last
    QList<DocumentoDistribuido> distribuicao;      // in NSU order
    QList<Contribuinte> cadastro;
    QSet<QString> destinatariosIrregulares;        // CNPJ or CPF whose notes are denied (302)
    QSet<QString> denegadas;                       // access keys denied: their numbers are used up
    QMap<QString, QList<QPair<int, QString>>> cscs;  // CNPJ root -> active (id, code)

    bool numeroInutilizado(const QString &cnpj, const QString &mod, int serie, qint64 numero) const
    {
        for (const QString &faixa : inutilizadas) {
            const QStringList f = faixa.split(QLatin1Char('|'));
            if (f.at(0) == cnpj && f.at(1) == mod && f.at(2).toInt() == serie && f.at(3).toLongLong() <= numero &&
                numero <= f.at(4).toLongLong())
                return true;
        }
        return false;
    }

    // Whether a voided range of the same issuer, model and series shares a number with `faixa`
    // (CNPJ, model, series, first, last).
    bool faixaSobreposta(const QStringList &faixa) const
    {
        for (qint64 n = faixa.at(3).toLongLong(); n <= faixa.at(4).toLongLong(); ++n)
            if (numeroInutilizado(faixa.at(0), faixa.at(1), faixa.at(2).toInt(), n))
                return true;
        return false;
    }

    void distribui(const QString &interessado, const QByteArray &xml, const QString &schema, const QString &chave = {})
    {
        distribuicao.append({qint64(distribuicao.size()) + 1, interessado, chave, xml, schema});
    }
};

} // namespace testsupport
