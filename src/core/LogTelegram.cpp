// The chat error report: the report line built on the calling thread's values, sent by a GET to
// the Bot API built in memory (no file), on a detached thread.
#include "core/LogTelegram.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "platform/net/HttpClient.h"
#include "platform/security/SecretStore.h"

#include <QUrl>

#include <thread>

namespace core {

namespace {

const QString kSecao = QStringLiteral("Telegram");

} // namespace

QString ConfiguracaoTelegram::arquivo()
{
    return base::pathJoin(base::programFolder(), QStringLiteral("RelatorioErros.ini"));
}

ConfiguracaoTelegram ConfiguracaoTelegram::le()
{
    ConfiguracaoTelegram c;
    const base::IniFile ini(arquivo());
    c.token = security::readSecret(ini.readString(kSecao, QStringLiteral("Token"), {}));
    c.chat = ini.readString(kSecao, QStringLiteral("Chat"), {});
    c.servidor = ini.readString(kSecao, QStringLiteral("Servidor"), c.servidor);
    return c;
}

void ConfiguracaoTelegram::grava() const
{
    base::IniFile ini(arquivo());
    ini.writeString(kSecao, QStringLiteral("Token"), security::protectSecret(token.trimmed()));
    ini.writeString(kSecao, QStringLiteral("Chat"), chat.trimmed());
    ini.writeString(kSecao, QStringLiteral("Servidor"), servidor);
}

QString textoTelegram(const QString &texto)
{
    static const QString de = QStringLiteral("àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ");
    static const QString para = QStringLiteral("aaeouaoaeioucunyAAEOUAOAEIOUCUNY");
    QString r = texto;
    for (QChar &c : r) {
        const qsizetype i = de.indexOf(c);
        if (i >= 0)
            c = para[i];
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return r;
}

QString enderecoTelegram(const ConfiguracaoTelegram &config, const QString &mensagem)
{
    QString base = config.servidor;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const auto valor = [](const QString &t) { return QString::fromLatin1(QUrl::toPercentEncoding(t, ":")); };
    return base + QStringLiteral("/bot") + valor(config.token.trimmed()) + QStringLiteral("/SendMessage?chat_id=") +
           valor(config.chat.trimmed()) + QStringLiteral("&text=") + valor(textoTelegram(mensagem));
}

std::shared_future<bool> LogTelegramBot(TDados &dados, const QString &Origem, const QString &Mensagem,
                                        const QString &Sistema)
{
    std::promise<bool> promessa;
    std::shared_future<bool> resultado = promessa.get_future().share();
    ConfiguracaoTelegram config;
    try {
        config = ConfiguracaoTelegram::le();
    } catch (const std::exception &) {
        // An unreadable setting (a damaged key file) is a report not sent: the report never
        // disturbs the screen that failed.
    }
    if (!config.ativa()) {
        promessa.set_value(false);
        return resultado;
    }
    // Everything the thread needs is taken here: it touches nothing of the program.
    const QString usuario = dados.vUsuario.trimmed().isEmpty() ? QStringLiteral("Não Logado") : dados.vUsuario;
    const QString terminal =
        dados.nometerminal.trimmed().isEmpty() ? QStringLiteral("Terminal não encontrado") : dados.nometerminal;
    QString razao, cnpj;
    if (dados.qryEmpresa.active() && !dados.qryEmpresa.isEmpty()) {
        razao = campo(dados.qryEmpresa, "RAZAO").asString();
        cnpj = campo(dados.qryEmpresa, "CNPJ").asString();
    }
    const QDateTime agora = base::Clock::now();
    std::thread([promessa = std::move(promessa), config, usuario, terminal, razao, cnpj, agora, Origem, Mensagem,
                 Sistema]() mutable {
        bool enviado = false;
        try {
            const QString linha = agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(" - Ombrivo ") +
                                  Sistema + QStringLiteral(" - Empresa/CNPJ: ") + razao + QLatin1Char('/') + cnpj +
                                  QStringLiteral(" - Usuario: ") + usuario + QStringLiteral(" - Terminal: ") + terminal +
                                  QStringLiteral(" - Origem: ") + Origem + QStringLiteral(" - ") + Mensagem;
            net::HttpClient http;
            http.options().timeoutMs = 30000;
            http.addSecret(config.token.trimmed());
            net::Request pedido;
            pedido.url = enderecoTelegram(config, linha);
            enviado = http.send(pedido).ok();
        } catch (...) {
            // The report is lost without a trace: no network, a refused token or an unknown chat
            // must never reach the user of the screen that failed.
        }
        promessa.set_value(enviado);
    }).detach();
    return resultado;
}

} // namespace core
