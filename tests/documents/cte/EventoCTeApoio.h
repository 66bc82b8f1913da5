// What the CT-e event tests share: keys with their check digit, the schemas' folder, the test
// certificate, signing an event and the state's time zone while a test runs.
#pragma once

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/FusoHorario.h"
#include "platform/security/Certificate.h"
#include "platform/security/XmlSignature.h"
#include "support/TestCertificateAuthority.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <QString>

namespace eventoscte {

inline QString comDigito(const QString &chave43)
{
    int dv = 0;
    dfe::GerarDigitoChaveNFe(dv, chave43);
    return chave43 + QString::number(dv);
}

inline const QString kChave = comDigito(QStringLiteral("3524121234567800019557001000000001100000001"));
// Series 920: the issuer's CNPJ field holds three zeros and a CPF.
inline const QString kChaveCPF = comDigito(QStringLiteral("3524120001234567890957920000000001100000001"));

inline QString esquema(const QString &arquivo)
{
    return esquemas::pastaEsquemas() + QStringLiteral("/cte/schemas/v4_0/") + arquivo;
}

inline const security::Certificate &certificado()
{
    static const security::Certificate c = security::Certificate::fromPkcs12(
        testsupport::TestCertificateAuthority::instance().issueA1(testsupport::A1Options{}, QStringLiteral("1234")),
        QStringLiteral("1234"));
    return c;
}

inline QByteArray assinar(const QString &xml)
{
    return security::signXml(xml.toUtf8(), QStringLiteral("infEvento"), certificado()).xml;
}

// The process-wide time-zone setting, by the state's rule while a test runs.
class FusoPorEstado {
public:
    FusoPorEstado() : m_anterior(dfe::TimeZoneConfNFe()) { dfe::TimeZoneConfNFe().ModoDeteccao = dfe::tzPCN; }
    ~FusoPorEstado() { dfe::TimeZoneConfNFe() = m_anterior; }

private:
    dfe::TTimeZoneConf m_anterior;
};

} // namespace eventoscte
