// TEmail: the program-wide SMTP settings, loaded from the company's document parameters.
#include "core/Email.h"

#include "core/Dados.h"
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

} // namespace core
