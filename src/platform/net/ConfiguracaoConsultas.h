// Where the CNPJ and postal-code services are and the postal-code access key: settings of the
// computer, kept in Consultas.ini next to the executable, the key in protected form.
#pragma once

#include <QString>

namespace net {

struct ConfiguracaoConsultas {
    QString urlCnpj = QStringLiteral("https://brasilapi.com.br");
    QString urlViaCep = QStringLiteral("https://viacep.com.br");
    QString urlRepublicaVirtual = QStringLiteral("http://cep.republicavirtual.com.br");
    QString chaveCep; // clear text, as read
};

// Consultas.ini in the program's folder.
QString caminhoConfiguracaoConsultas();

// Section [Consultas]: CNPJ, VIACEP, REPUBLICAVIRTUAL (addresses; missing keys keep the public
// services) and CHAVE_CEP (the key as stored by gravaChaveCep; an older clear value is read as is).
ConfiguracaoConsultas leConfiguracaoConsultas(const QString &arquivo = caminhoConfiguracaoConsultas());

// Stores the postal-code access key protected (never in clear), so that a copy of the file
// alone does not give it away.
void gravaChaveCep(const QString &chave, const QString &arquivo = caminhoConfiguracaoConsultas());

} // namespace net
