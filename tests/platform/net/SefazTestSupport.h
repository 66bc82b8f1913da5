// What the tests against the local tax authority share: a client with a test A1 certificate,
// the exchange saved as artefacts and every answer checked against its schema and signature.
#pragma once

#include "platform/base/Paths.h"
#include "platform/net/SoapClient.h"
#include "support/SimuladorSefaz.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace sefaztest {

inline constexpr char kSenhaA1[] = "senha-do-a1-de-teste";
inline constexpr char kCnpjEmitente[] = "34128745000152";  // the issuer of the NF-e samples used here

// The answer's `ret…` document, cut out of the SOAP answer.
struct Retorno {
    QByteArray xml;
    QString campo(const QString &elemento) const;
};

class SefazTest : public ::testing::Test {
protected:
    SefazTest();

    // Sends `mensagem` to the service, saves request and answer as "sefaz/<caso>-ped.xml" and
    // "sefaz/<caso>-ret.xml" (under "invalid/" when `pedidoInvalido`), checks the answer against
    // `schemaRetorno` and the signature of each protocol in it, and returns the answer.
    Retorno envia(const QString &servico, const QByteArray &mensagem, const QString &caso,
                  const QString &schemaRetorno, bool pedidoInvalido = false);

    // A published NF-e sample, its signature taken out, signed again with the test A1.
    QByteArray nfeAssinada(const QString &arquivo, const std::function<QByteArray(QByteArray)> &altera = {}) const;
    static QByteArray lote(const QList<QByteArray> &notas, bool sincrono, const QString &idLote = QStringLiteral("1"));
    // The same document signed again with the test A1 (its element with Id).
    QByteArray assina(const QByteArray &documento) const;

    base::ProgramFolderOverride programa{QStringLiteral(RIDA_BIN_DIR)};
    testsupport::SimuladorSefaz sefaz;
    QByteArray pfx;
    net::SoapClient cliente;
};

QString pastaExemplos();
// The access key with another random code (cNF) and its check digit computed again: the same
// issuer, model, series and number, another key.
QString outraChaveMesmoNumero(const QString &chave);

} // namespace sefaztest
