// The WhatsApp outbox rows as the outside sender reads them, and the e-mail settings record
// with its password stored encrypted.
#include "EstoqueFixture.h"

#include "core/Email.h"
#include "platform/security/SecretStore.h"

#include "platform/base/Clock.h"

#include <QFile>

using namespace core;

namespace estoquetest {
namespace {

// Queues WhatsApp messages and loads e-mail settings against the test database. A message goes in
// on the data module's connection and is read back on the second one, so a row that is found also
// shows that the insert was committed. The e-mail tests store a settings row, then call GetEmail
// or start another terminal and look at the static fields of TEmail. Those statics outlive a
// single test, so EmailTest clears them before each one.
class MensagensTest : public EstoqueTest {
protected:
    // The columns of the last queued row, read by another terminal (committed rows only).
    QVariantMap ultima()
    {
        db::Query q(connection());
        q.setSql(QStringLiteral("select first 1 * from mensagem_zap order by codigo desc"));
        q.open();
        QVariantMap linha;
        // With no row the map stays empty, which is what the refusal tests check.
        if (!q.isEmpty())
            for (const QString &nome : q.fieldNames())
                linha.insert(nome, q.fieldByName(nome).asString());
        // Ends the read transaction, so that the next call in a loop of cases sees the row queued
        // since.
        connection().commit();
        return linha;
    }
    void zap(const QString &fone, const QString &mensagem = QStringLiteral("Olá"))
    {
        dados->InsereMensagemZap(QStringLiteral("/srv/loja/NFCe/PDF/123.pdf"), fone, mensagem, QStringLiteral("Bom dia!"),
                                 QStringLiteral("JOÃO"), QStringLiteral("LOJA TESTE"), QStringLiteral("NFCE"));
    }
};

TEST_F(MensagensTest, InsereMensagemZap_BuildsTheAddressFromAreaCodeAndNumber)
{
    // Only digits count: 55 is put in front, the first two digits are the area code and at most
    // ten more follow. In the third case 34 is followed by 99876543210, whose last 0 is dropped.
    const struct {
        const char *fone, *endereco;
    } casos[] = {
        {"(34) 99876-5432", "5534998765432@c.us"},
        {"34 3232-1010", "553432321010@c.us"},
        {"3499876543210", "55349987654321@c.us"}, // eleven digits after the area code: ten are kept
        {"34.99876/5432", "5534998765432@c.us"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.fone);
        zap(QString::fromLatin1(k.fone));
        EXPECT_EQ(ultima().value(QStringLiteral("FONE")).toString(), QString::fromLatin1(k.endereco));
    }
}

TEST_F(MensagensTest, InsereMensagemZap_RefusesAPhoneWithoutAreaCodeAndNumber)
{
    // The limit is eight digits after the area code: "34 3232-1010" above passes, while "(34)
    // 9876-543" has seven. "9876-5432" fails because its first two digits count as the area code,
    // which leaves six.
    for (const char *fone : {"", "   ", "9876-5432", "(34) 9876-543", "telefone"}) {
        SCOPED_TRACE(fone);
        try {
            zap(QString::fromLatin1(fone));
            ADD_FAILURE() << "telefone aceito";
        } catch (const base::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("inválido para o WhatsApp"))) << e.message().toStdString();
        }
    }
    // Checked once after all the phones: no refusal may leave a committed row behind.
    EXPECT_TRUE(ultima().isEmpty());
}

TEST_F(MensagensTest, InsereMensagemZap_RowAsTheSenderReadsIt)
{
    // Gives the table a highest key of 4, so the new row must take 5; ultima() relies on keys that
    // grow.
    executa(QStringLiteral("insert into mensagem_zap (codigo, status) values (4, 'ENVIADO')"));
    // Fixes the clock for the rest of the test, so the date and time texts below can be compared
    // exactly.
    base::ClockOverride relogio(QDateTime(QDate(2026, 8, 3), QTime(14, 5, 6)));
    zap(QStringLiteral("(34) 99876-5432"), QStringLiteral("Sua nota 123 ✅ chegou"));
    const QVariantMap linha = ultima();
    EXPECT_EQ(linha.value(QStringLiteral("CODIGO")).toString(), QStringLiteral("5"));
    EXPECT_EQ(linha.value(QStringLiteral("DATA")).toString(), QStringLiteral("03/08/2026"));
    EXPECT_EQ(linha.value(QStringLiteral("HORA")).toString(), QStringLiteral("14:05:06"));
    EXPECT_EQ(linha.value(QStringLiteral("STATUS")).toString(), QStringLiteral("PENDENTES"));
    // No Windows-1252 form for the emoji: the sender gets '?', the accents arrive as they are.
    EXPECT_EQ(linha.value(QStringLiteral("MENSAGEM")).toString(), QStringLiteral("Sua nota 123 ? chegou"));
    EXPECT_EQ(linha.value(QStringLiteral("MENSAGEM_PADRAO")).toString(), QStringLiteral("Bom dia!"));
    EXPECT_EQ(linha.value(QStringLiteral("ANEXO")).toString(), QStringLiteral("/srv/loja/NFCe/PDF/123.pdf"));
    EXPECT_EQ(linha.value(QStringLiteral("NOME")).toString(), QStringLiteral("JOÃO"));
    EXPECT_EQ(linha.value(QStringLiteral("EMPRESA")).toString(), QStringLiteral("LOJA TESTE"));
    EXPECT_EQ(linha.value(QStringLiteral("ORIGEM")).toString(), QStringLiteral("NFCE"));
}

TEST_F(MensagensTest, InsereMensagemZap_TextLongerThanItsColumnIsRefusedWhole)
{
    // 301 characters are one too many. The call must throw instead of cutting the text, and the
    // 300 that follow on the same connection must arrive complete.
    EXPECT_THROW(zap(QStringLiteral("(34) 99876-5432"), QString(301, u'x')), base::Error);
    EXPECT_TRUE(ultima().isEmpty());
    zap(QStringLiteral("(34) 99876-5432"), QString(300, u'x'));
    EXPECT_EQ(ultima().value(QStringLiteral("MENSAGEM")).toString().size(), 300);
}

class EmailTest : public EstoqueTest {
protected:
    // Leaves company 1 with SSL on, TLS off and a protected password. The dataset is closed before
    // its ID is set, so the next load reads this row.
    void SetUp() override
    {
        EstoqueTest::SetUp();
        executa(QStringLiteral("insert into vendas_parametros (empresa, emailhost, emailporta, emailuser, emailsenha, emailssl, emailtls) "
                               "values (1, 'smtp.loja.com.br', '587', 'nfe@loja.com.br', :s, 'S', 'N')"),
                {{"s", security::protectSecret(QStringLiteral("segredo-123"))}});
        dados->qryConfig.close();
        dados->qryConfig.paramByName(QStringLiteral("ID")).setAsInteger(1);
        // Without this reset, values loaded by an earlier test could pass for ones loaded here.
        TEmail::usuario = TEmail::Senha = TEmail::servidor = TEmail::porta = QString();
        TEmail::SSL = TEmail::TLS = false;
    }
    // Stores the text exactly as given, without protecting it, so tests can plant old or damaged
    // forms. Closing the dataset drops the row it may already hold, which would still have the
    // former password.
    void poeSenha(const QString &armazenada)
    {
        executa(QStringLiteral("update vendas_parametros set emailsenha = :s where empresa = 1"), {{"s", armazenada}});
        dados->qryConfig.close();
    }
};

TEST_F(EmailTest, GetEmail_LoadsTheSettingsWithThePasswordInClear)
{
    TEmail::GetEmail(*dados);
    EXPECT_EQ(TEmail::servidor, QStringLiteral("smtp.loja.com.br"));
    EXPECT_EQ(TEmail::porta, QStringLiteral("587"));
    EXPECT_EQ(TEmail::usuario, QStringLiteral("nfe@loja.com.br"));
    EXPECT_EQ(TEmail::Senha, QStringLiteral("segredo-123"));
    EXPECT_TRUE(TEmail::SSL);
    EXPECT_FALSE(TEmail::TLS);
    // The stored value is not the password, and the key lives outside the database, owner-only.
    const QString armazenada = le(QStringLiteral("select emailsenha from vendas_parametros")).toString();
    EXPECT_FALSE(armazenada.contains(QStringLiteral("segredo")));
    QFile chave(base::pathJoin(pasta.path(), QString::fromLatin1(security::kKeyFileName)));
    // Must stop the test here: a missing file reports no permissions and would pass the next
    // check.
    ASSERT_TRUE(chave.exists());
    // The mask keeps only the read bits of group and others: mode 0600 leaves nothing, 0640 would
    // leave ReadGroup and fail.
    EXPECT_EQ(chave.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

TEST_F(EmailTest, GetEmail_ReflectsAToggledSsl)
{
    TEmail::GetEmail(*dados);
    // The toggle proves something only if SSL was on before it.
    ASSERT_TRUE(TEmail::SSL);
    dados->qryConfig.edit();
    dados->qryConfig.fieldByName(QStringLiteral("EMAILSSL")).setAsString(QStringLiteral("N"));
    dados->qryConfig.fieldByName(QStringLiteral("EMAILTLS")).setAsString(QStringLiteral("S"));
    dados->qryConfig.post();
    // The dataset is not closed in between, so this load must take the flags from the posted
    // record and replace both statics.
    TEmail::GetEmail(*dados);
    EXPECT_FALSE(TEmail::SSL);
    EXPECT_TRUE(TEmail::TLS);
}

TEST_F(EmailTest, GetEmail_ReadsEveryStoredPasswordForm)
{
    // GetEmail is not told which form is stored and must recognise it from the text itself. The
    // last case also takes a non-ASCII letter through protection and back.
    const struct {
        const char *nome;
        QString armazenada, senha;
    } casos[] = {
        {"vazia", QString(), QString()},
        {"antiga embaralhada", TDados::Crypt(QStringLiteral("C"), QStringLiteral("ANTIGA")), QStringLiteral("ANTIGA")},
        {"protegida", security::protectSecret(QStringLiteral("nova senha ç")), QStringLiteral("nova senha ç")},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        poeSenha(k.armazenada);
        TEmail::GetEmail(*dados);
        EXPECT_EQ(TEmail::Senha, k.senha);
    }
}

TEST_F(EmailTest, GetEmail_AlteredPasswordFailsAndKeepsTheRecord)
{
    TEmail::GetEmail(*dados);
    QString alterada = security::protectSecret(QStringLiteral("outra"));
    // Swaps one character for a different one, A for B and anything else for A, so the text is
    // sure to change while its length stays.
    alterada[alterada.size() - 2] = alterada.at(alterada.size() - 2) == u'A' ? u'B' : u'A';
    poeSenha(alterada);
    dados->qryConfig.open();
    dados->qryConfig.edit();
    dados->qryConfig.fieldByName(QStringLiteral("EMAILHOST")).setAsString(QStringLiteral("smtp.outro.com"));
    // The dataset holds an unsaved host when the password fails. The checks below expect the
    // earlier host and password together, so nothing may be assigned to the statics before the
    // password has been read.
    EXPECT_THROW(TEmail::GetEmail(*dados), base::Error);
    dados->qryConfig.cancel();
    EXPECT_EQ(TEmail::Senha, QStringLiteral("segredo-123"));
    EXPECT_EQ(TEmail::servidor, QStringLiteral("smtp.loja.com.br"));
}

TEST_F(EmailTest, StartUpLoadsTheSettingsAndIgnoresAnUnreadablePassword)
{
    // SetUp left the statics empty and GetEmail is not called here, so the values below come from
    // starting the terminal.
    auto terminal = outroTerminal();
    EXPECT_EQ(TEmail::servidor, QStringLiteral("smtp.loja.com.br"));
    EXPECT_EQ(TEmail::Senha, QStringLiteral("segredo-123"));
    poeSenha(QStringLiteral("$seg1$AAAA"));
    // Cleared so that a host found afterwards could only come from the second start.
    TEmail::servidor.clear();
    // Start-up must go on where a direct GetEmail call throws; the host stays empty too, so the
    // settings are not loaded in part.
    EXPECT_NO_THROW(outroTerminal());
    EXPECT_EQ(TEmail::servidor, QString());
}

} // namespace
} // namespace estoquetest
