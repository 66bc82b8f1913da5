// The tests' own certificate authority: A1 certificates of taxpayers and TLS certificates of the
// local servers, all made with OpenSSL when a test process first needs them.
#pragma once

#include "support/HttpTestServer.h"  // TestCertificate

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

namespace testsupport {

struct A1Options {
    QString cnpj = QStringLiteral("12345678000195");  // written as ICP-Brasil otherName 2.16.76.1.3.3 when cnpjInOtherName
    QString commonName;                               // empty: "EMPRESA TESTE LTDA:<cnpj>"
    QDateTime notBefore, notAfter;                    // invalid: now-1 day .. now+1 year
    bool cnpjInOtherName = true;
};

class TestCertificateAuthority {
public:
    // A CA made once per process (RSA 2048): no private key is ever committed to the repository.
    static const TestCertificateAuthority &instance();
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority &) = delete;
    TestCertificateAuthority &operator=(const TestCertificateAuthority &) = delete;

    QByteArray caCertificatePem() const;
    QString writeCaPem(const QString &dir) const;  // <dir>/ca.crt; returns path
    // PKCS#12 bytes (RSA 2048 key + certificate + CA chain) of a taxpayer's A1 certificate.
    QByteArray issueA1(const A1Options &options, const QString &password) const;
    // TLS server certificate for 127.0.0.1 (SAN IP:127.0.0.1, DNS:localhost) signed by the CA.
    TestCertificate issueServer(const QString &commonName) const;

private:
    TestCertificateAuthority();
    struct Keys;
    std::unique_ptr<Keys> m_keys;
};

} // namespace testsupport
