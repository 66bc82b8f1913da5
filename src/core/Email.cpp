// TEmail: the program-wide SMTP settings, loaded from the company's document parameters.
#include "core/Email.h"

#include "core/Dados.h"
#include "platform/net/Mail.h"
#include "platform/security/SecretStore.h"

namespace core {

void TEmail::GetEmail(TDados &dados)
{
    db::Query &config = dados.qryConfig;
    if (!config.active())
        config.open();
    const auto texto = [&](const char *campo) { return config.fieldByName(QString::fromLatin1(campo)).asString(); };
    // Everything is read first, so that a password that cannot be read changes nothing.
    const QString senha = security::readSecret(texto("EMAILSENHA"));
    SSL = texto("EMAILSSL") == u"S";
    TLS = texto("EMAILTLS") == u"S";
    usuario = texto("EMAILUSER");
    Senha = senha;
    servidor = texto("EMAILHOST");
    porta = texto("EMAILPORTA");
}

void TEmail::Aplica(net::MailSettings &settings)
{
    settings.host = servidor;
    bool ok = false;
    const int numero = porta.trimmed().toInt(&ok);
    settings.port = ok ? numero : 0;
    settings.username = usuario.toLower();
    settings.password = Senha;
    settings.ssl = SSL;
    settings.tls = TLS;
}

} // namespace core
