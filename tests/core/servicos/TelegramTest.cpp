// The chat error report against a local bot interface: the request's path and members, the text
// as the chat receives it, the user before login, and nothing at all when the shop did not
// configure a bot.
#include "ServicosFixture.h"

#include "core/LogTelegram.h"
#include "platform/base/Clock.h"
#include "support/SimuladorTelegram.h"

#include <QDir>
#include <QFile>

using namespace core;

namespace servicostest {
namespace {

// Sends error reports through LogTelegramBot to SimuladorTelegram, a bot interface run inside the
// test, and checks what reaches it as well as the result handed back. LogTelegramBot takes no
// settings as arguments, so a case that sends must first store token, chat and address with
// configura. The simulator is built before that, since its address is one of the stored values.
// Calling get() on the result comes before the recorded requests are read.
const QString kToken = QStringLiteral("123456:ABC-def_ghi");
const QString kChat = QStringLiteral("-100987");

class TelegramTest : public ServicosTest {
protected:
    // The defaults are the pair the simulator is built with, so a case that overrides one of them
    // gets a refused or incomplete setup. grava() replaces what an earlier call stored, which lets
    // one test go through several setups.
    void configura(const QString &servidor, const QString &token = kToken, const QString &chat = kChat)
    {
        ConfiguracaoTelegram c;
        c.token = token;
        c.chat = chat;
        c.servidor = servidor;
        c.grava();
    }
};

TEST_F(TelegramTest, Report_PathChatAndTextAsTheBotApiTakesThem)
{
    testsupport::SimuladorTelegram bot(kToken, kChat);
    configura(bot.servidor());
    dados->vUsuario = QStringLiteral("MARIA");
    // The report text opens with the date and time, so the clock is fixed. 9:05:07 must come out
    // as "09:05:07", padded with zeros.
    const base::ClockOverride relogio(QDateTime(QDate(2026, 12, 18), QTime(9, 5, 7)));
    const auto enviado = LogTelegramBot(*dados, QStringLiteral("TfrmConsNFe.btnCancelar"),
                                        QStringLiteral("Rejeição: prazo de cancelamento & outro\r\nlinha à direita"),
                                        QStringLiteral("Velantra"));
    ASSERT_TRUE(enviado.get());
    const auto pedidos = bot.pedidos();
    ASSERT_EQ(pedidos.size(), 1);
    const testsupport::RecordedRequest &p = pedidos.first();
    EXPECT_EQ(p.method, QByteArray("GET"));
    // The path is decoded before comparing because the token contains a colon, which may travel
    // percent-encoded.
    EXPECT_EQ(QUrl::fromPercentEncoding(p.path()), QStringLiteral("/bot") + kToken + QStringLiteral("/SendMessage"));
    EXPECT_EQ(testsupport::SimuladorTelegram::membro(p, QStringLiteral("chat_id")), kChat);
    // The ampersand travels encoded, so the text arrives whole; accents of the table are gone
    // and the line break is a blank.
    EXPECT_TRUE(p.query().contains("%26"));
    // "\r\n" gives two blanks, one for each character, hence the double blank in "outro  linha".
    // The terminal name comes from the data module because it differs from one computer to the
    // next.
    EXPECT_EQ(testsupport::SimuladorTelegram::membro(p, QStringLiteral("text")),
              QStringLiteral("18/12/2026 09:05:07 - Ombrivo Velantra - Empresa/CNPJ: LOJA EXEMPLO LTDA/11.222.333/0001-81 - "
                             "Usuario: MARIA - Terminal: ") +
                  dados->nometerminal +
                  QStringLiteral(" - Origem: TfrmConsNFe.btnCancelar - Rejeicao: prazo de cancelamento & outro  linha a direita"));
}

TEST_F(TelegramTest, TextTable_OnlyTheListedAccents)
{
    // Of the grave accents only "à" is replaced: the third row must come back unchanged. In the
    // last row "\r\n" turns into two blanks and a lone "\n" into one.
    const struct {
        const char *de, *para;
    } casos[] = {{"àâêôûãõáéíóúçüñý", "aaeouaoaeioucuny"}, {"ÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ", "AAEOUAOAEIOUCUNY"},
                 {"èìòùÈ", "èìòùÈ"}, {"a\r\nb\nc", "a  b c"}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.de);
        EXPECT_EQ(textoTelegram(QString::fromUtf8(k.de)), QString::fromUtf8(k.para));
    }
}

TEST_F(TelegramTest, BeforeLogin_UserNaoLogado)
{
    testsupport::SimuladorTelegram bot(kToken, kChat);
    configura(bot.servidor());
    // An empty user name is reported as "Nao Logado", without the tilde, like the rest of the sent
    // text.
    dados->vUsuario.clear();
    ASSERT_TRUE(LogTelegramBot(*dados, QStringLiteral("TfrmConsNFe"), QStringLiteral("x"), QStringLiteral("Velantra")).get());
    EXPECT_TRUE(testsupport::SimuladorTelegram::membro(bot.pedidos().first(), QStringLiteral("text"))
                    .contains(QStringLiteral(" - Usuario: Nao Logado - ")));
}

TEST_F(TelegramTest, NotConfigured_NothingSentNothingWritten)
{
    testsupport::SimuladorTelegram bot(kToken, kChat);
    // Both token and chat are needed. The pair with neither must stay first: configura is skipped
    // for it, so it runs before this test has stored any settings.
    for (const auto &[token, chat] : {std::pair{QString(), QString()}, std::pair{kToken, QString()}, std::pair{QString(), kChat}}) {
        if (!token.isEmpty() || !chat.isEmpty())
            configura(bot.servidor(), token, chat);
        EXPECT_FALSE(LogTelegramBot(*dados, QStringLiteral("TfrmCadNFe.btnTransmitir"), QStringLiteral("x"), QStringLiteral("Velantra")).get());
    }
    EXPECT_TRUE(bot.pedidos().isEmpty());
    EXPECT_FALSE(QFile::exists(pasta.path() + QStringLiteral("/logtelegram.json")));
}

TEST_F(TelegramTest, Configured_TokenStoredProtected_NoFileBesideTheProgram)
{
    testsupport::SimuladorTelegram bot(kToken, kChat);
    configura(bot.servidor());
    QFile ini(ConfiguracaoTelegram::arquivo());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The raw bytes are read because le() returns the token in clear. The file must lack the token
    // and carry the "$seg1$" marker, while le() still gives the original back.
    const QByteArray texto = ini.readAll();
    EXPECT_FALSE(texto.contains(kToken.toUtf8()));
    EXPECT_TRUE(texto.contains("$seg1$"));
    EXPECT_EQ(ConfiguracaoTelegram::le().token, kToken);
    // Listed after configura, so that only files created by the report itself would make a
    // difference.
    const QStringList antes = QDir(pasta.path()).entryList(QDir::Files);
    ASSERT_TRUE(LogTelegramBot(*dados, QStringLiteral("TfrmConsNFe"), QStringLiteral("x"), QStringLiteral("Velantra")).get());
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), antes);
}

TEST_F(TelegramTest, RefusedTokenOrNoServer_FailsSilently)
{
    testsupport::SimuladorTelegram bot(kToken, kChat);
    // The simulator was built with kToken, so it refuses this one and the report ends in false.
    configura(bot.servidor(), QStringLiteral("999:errado"));
    EXPECT_FALSE(LogTelegramBot(*dados, QStringLiteral("TfrmConsNFe"), QStringLiteral("x"), QStringLiteral("Velantra")).get());
    // Port 1 of this machine, where nothing is expected to listen, gives a failed connection
    // instead of a refusal.
    configura(QStringLiteral("http://127.0.0.1:1"));
    EXPECT_FALSE(LogTelegramBot(*dados, QStringLiteral("TfrmConsNFe"), QStringLiteral("x"), QStringLiteral("Velantra")).get());
    EXPECT_EQ(dialogos.shown().size(), 0);
}

} // namespace
} // namespace servicostest
