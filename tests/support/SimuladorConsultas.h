// The CNPJ register service and the two postal-code services (ViaCEP, República Virtual) on
// 127.0.0.1, answering in their own JSON formats from the companies and addresses a test gives.
#pragma once

#include "support/HttpTestServer.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <mutex>

namespace testsupport {

// An address as the postal service knows it.
struct EnderecoSimulado {
    QString tipoLogradouro; // "Rua"
    QString logradouro;     // "das Acácias"
    QString complemento;
    QString bairro;
    QString cidade;
    QString uf;
    QString ibge;           // "4205407"
};

class SimuladorConsultas {
public:
    SimuladorConsultas();

    // The base address every service answers under (the paths tell them apart).
    QString url() const { return m_servidor.baseUrl(); }

    // A complete reply of the CNPJ service for a company, every member the register gives.
    static QJsonObject empresaCompleta(const QString &cnpj);
    // What the CNPJ service answers for `cnpj` (14 characters): the body as it is sent.
    void respostaCnpj(const QString &cnpj, const QByteArray &corpo, int status = 200);
    void empresa(const QString &cnpj, const QJsonObject &resposta);
    // An address for a CEP (8 digits), answered by both postal-code services in their formats.
    void endereco(const QString &cep, const EnderecoSimulado &e);

    QList<RecordedRequest> pedidos() const { return m_servidor.requests(); }

private:
    HttpReply responde(const RecordedRequest &pedido);
    HttpReply cnpj(const QString &numero);
    HttpReply viaCep(const QString &cep);
    HttpReply republicaVirtual(const QString &cep);

    mutable std::mutex m_mutex;
    QMap<QString, std::pair<int, QByteArray>> m_cnpjs;
    QMap<QString, EnderecoSimulado> m_enderecos;
    HttpTestServer m_servidor;
};

} // namespace testsupport
