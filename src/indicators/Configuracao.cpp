// app.ini of Orvanta.
#include "indicators/Configuracao.h"

#include "platform/base/Error.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "platform/security/SecretStore.h"

#include <QRegularExpression>

namespace indicators {

namespace {
// Every key is read from and written to this one section, so abreConfig and gravaConfig must go on
// sharing the constant for a saved file to load again.
const QString kSecao = QStringLiteral("config");
}

QString arquivoConfig()
{
    return base::pathJoin(base::programFolder(), QStringLiteral("app.ini"));
}

// Values are loaded as typed, without validation: ligado and tempo stay text, and minutosValidos
// decides later whether tempo is usable.
Configuracao abreConfig(const QString &arquivo, QString *erroSenha)
{
    const base::IniFile f(arquivo);
    Configuracao c;
    c.email = f.readString(kSecao, QStringLiteral("email"), {});
    c.ligado = f.readString(kSecao, QStringLiteral("ligado"), {});
    c.tempo = f.readString(kSecao, QStringLiteral("tempo"), {});
    c.api = f.readString(kSecao, QStringLiteral("api"), {});
    c.api2 = f.readString(kSecao, QStringLiteral("api2"), {});
    c.inciarwindows = f.readBool(kSecao, QStringLiteral("inciarwindows"), false);
    c.SincVendas = f.readBool(kSecao, QStringLiteral("SincVendas"), false);
    c.SincNFe = f.readBool(kSecao, QStringLiteral("SincNFe"), false);
    c.notificacao = f.readBool(kSecao, QStringLiteral("notificacao"), false);
    // Only the password can fail here without losing the rest: the error is caught, senhaPainel
    // keeps its empty default and the settings already read are still returned. erroSenha is left
    // untouched on success, so the caller should pass in an empty string.
    try {
        c.senhaPainel = security::readSecret(f.readString(kSecao, QStringLiteral("senhapainel"), {}));
    } catch (const base::Error &e) {
        if (erroSenha)
            *erroSenha = e.message();
    }
    return c;
}

void gravaConfig(const QString &arquivo, const Configuracao &c)
{
    base::IniFile f(arquivo);
    f.writeString(kSecao, QStringLiteral("ligado"), c.ligado);
    f.writeString(kSecao, QStringLiteral("tempo"), c.tempo);
    f.writeString(kSecao, QStringLiteral("email"), c.email);
    f.writeString(kSecao, QStringLiteral("api"), c.api);
    f.writeString(kSecao, QStringLiteral("api2"), c.api2);
    f.writeBool(kSecao, QStringLiteral("inciarwindows"), c.inciarwindows);
    f.writeBool(kSecao, QStringLiteral("SincVendas"), c.SincVendas);
    f.writeBool(kSecao, QStringLiteral("SincNFe"), c.SincNFe);
    f.writeBool(kSecao, QStringLiteral("notificacao"), c.notificacao);
    // The password goes through protectSecret because abreConfig passes this key to readSecret;
    // the two calls must stay a pair.
    f.writeString(kSecao, QStringLiteral("senhapainel"), security::protectSecret(c.senhaPainel));
}

// " 15 " gives 15, while "0", "1000", "-5" and "1.5" give 0, so a caller can take 0 as "no valid
// interval".
int minutosValidos(const QString &tempo)
{
    static const QRegularExpression kInteiro(QStringLiteral("^[0-9]{1,3}$"));
    const QString t = tempo.trimmed();
    if (!kInteiro.match(t).hasMatch())
        return 0;
    const int m = t.toInt();
    return m >= 1 && m <= 999 ? m : 0;
}

bool senhaPainelValida(const QString &senha)
{
    // Unlike minutosValidos there is no trimming, so "123456" passes and " 123456" does not.
    static const QRegularExpression kSeisDigitos(QStringLiteral("^[0-9]{6}$"));
    return kSeisDigitos.match(senha).hasMatch();
}

} // namespace indicators
