// Consultas.ini: the lookup services' addresses and the protected postal-code key.
#include "platform/net/ConfiguracaoConsultas.h"

#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "platform/security/SecretStore.h"

namespace net {

namespace {
// Loads and stores the lookup settings in one section of an ini file. Reading starts from the
// structure's defaults and passes the stored key through readSecret; writing touches the key alone
// and passes it through protectSecret, so both sides must keep the same entry name and matching
// protection.
const QString kSecao = QStringLiteral("Consultas");
}

QString caminhoConfiguracaoConsultas()
{
    return base::pathJoin(base::programFolder(), QStringLiteral("Consultas.ini"));
}

ConfiguracaoConsultas leConfiguracaoConsultas(const QString &arquivo)
{
    const base::IniFile ini(arquivo);
    ConfiguracaoConsultas c;
    // The field's default serves as the fallback, so an absent entry changes nothing.
    c.urlCnpj = ini.readString(kSecao, QStringLiteral("CNPJ"), c.urlCnpj);
    c.urlViaCep = ini.readString(kSecao, QStringLiteral("VIACEP"), c.urlViaCep);
    c.urlRepublicaVirtual = ini.readString(kSecao, QStringLiteral("REPUBLICAVIRTUAL"), c.urlRepublicaVirtual);
    c.chaveCep = security::readSecret(ini.readString(kSecao, QStringLiteral("CHAVE_CEP"), {}));
    return c;
}

void gravaChaveCep(const QString &chave, const QString &arquivo)
{
    base::IniFile ini(arquivo);
    ini.writeString(kSecao, QStringLiteral("CHAVE_CEP"), security::protectSecret(chave));
}

} // namespace net
