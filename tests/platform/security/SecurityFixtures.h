// What the certificate, signature and schema tests share: test A1 certificates from the tests'
// own authority, the published sample documents and the outside tools run on what we produce.
#pragma once

#include "platform/security/Certificate.h"
#include "support/TestCertificateAuthority.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fixtures {

inline const QString kSenhaA1 = QStringLiteral("s3nh@-A1-teste");

// The A1 of the default test company (CNPJ 12345678000195), made once per process.
const security::Certificate &a1Padrao();
security::Certificate a1(const testsupport::A1Options &options);

// The published samples: tests/data/fiscal-samples/<relative>.
QString pastaAmostras();
QByteArray leArquivo(const QString &path);
QStringList amostras(const QString &subpasta, const QString &filtro);

// The document without its Signature elements (the samples were pretty-printed after signing).
QByteArray semAssinatura(const QByteArray &xml);

// The CA certificate written to a temporary folder that lives for the process.
QString arquivoCa();

struct Ferramenta {
    bool encontrada = false;
    int codigo = -1;
    QString saida;
};
// Runs a program with arguments; `encontrada` false when it is not installed.
Ferramenta executa(const QString &programa, const QStringList &argumentos);
// `xmlsec1 --verify --id-attr:Id <elemento>` of a file, with the tests' CA as the trusted root.
Ferramenta xmlsecVerifica(const QString &arquivo, const QString &elemento);

} // namespace fixtures
