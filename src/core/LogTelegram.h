// The error report of the NF-e screens to a chat of the Telegram Bot API, sent only when the shop
// configured its own bot and chat, on a thread of its own, silently.
#pragma once

#include <QString>

#include <future>

namespace core {

class TDados;

// The shop's report settings: "RelatorioErros.ini" in the program's folder, section
// "Telegram": Token (stored protected), Chat, and Servidor (the Bot API's address, the public
// one when absent). No token or no chat: no report.
struct ConfiguracaoTelegram {
    QString token;
    QString chat;
    QString servidor = QStringLiteral("https://api.telegram.org");

    bool ativa() const { return !token.trimmed().isEmpty() && !chat.trimmed().isEmpty(); }
    static QString arquivo();
    static ConfiguracaoTelegram le();
    // Writes the settings with the token protected; an empty token or chat turns the report off.
    void grava() const;
};

// The report line's address: the Bot API's address, "/bot" + token + "/SendMessage", with
// `chat_id` and `text` as query members; the accents of the table of the report replaced, line
// breaks turned into blanks and the text percent-encoded.
QString enderecoTelegram(const ConfiguracaoTelegram &config, const QString &mensagem);
// The accented letters the report replaces, and line breaks as blanks.
QString textoTelegram(const QString &texto);

// Takes the user, terminal and company on the calling thread and sends the report on a thread of
// its own; returns at once. The future tells whether the chat service accepted it (false when
// not configured or on any error); callers may ignore it, the report never shows anything.
std::shared_future<bool> LogTelegramBot(TDados &dados, const QString &Origem, const QString &Mensagem,
                                        const QString &Sistema);

} // namespace core
