// Slip numbers of receivables: the first-number rule, no number shared by terminals numbering at
// once, marking a receivable once, and cancelling a remittance.
#include "ServicosFixture.h"

#include "support/TempDir.h"

#include "platform/db/UnitOfWork.h"

#include <QFile>

#include <set>
#include <thread>

namespace servicostest {
namespace {

// Fixture for the numbering tests. They insert receivables, number them through the data module
// and read `tipo` and `nboleto` back from the table, so what is checked is the stored row and not
// only a return value.
class BoletoNumeracaoTest : public ServicosTest {
protected:
    // An invalid QVariant as `nboleto` stores null, the state in which UpdateTipoBoleto assigns a
    // number. The default kind T lets a test see the change to B.
    void receber(int codigo, const QVariant &nboleto, const QString &tipo = QStringLiteral("T"))
    {
        executa(QStringLiteral("insert into creceber (codigo, valor, tipo, nboleto) values (:c, 10, :t, :n)"),
                {{"c", codigo}, {"t", tipo}, {"n", nboleto}});
    }
};

TEST_F(BoletoNumeracaoTest, RetornoNumeroBoleto_FirstNumberRule)
{
    // The configured number is itself the first one handed out, so 1000 gives 1000 and then 1001.
    // An empty or zero setting starts at 1.
    const struct {
        const char *nome;
        QVariant configurado; // CBR_CONFIG.NUMERO_BOLETO; invalid: no row
        int primeiro, segundo;
    } casos[] = {
        {"configured 1000", 1000, 1000, 1001},
        {"configured empty", QVariant(), 1, 2},
        {"configured 0", 0, 1, 2},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        executa(QStringLiteral("delete from creceber"));
        executa(QStringLiteral("delete from cbr_config"));
        // Deleting rows does not rewind a sequence, so it is reset here; otherwise numbers drawn
        // in one case could carry over into the next.
        executa(QStringLiteral("execute block as begin execute statement 'alter sequence GEN_CRECEBER_NBOLETO restart with 0'; end"));
        executa(QStringLiteral("insert into cbr_config (id_empresa, numero_boleto) values (1, :n)"), {{"n", k.configurado}});
        receber(1, QVariant());
        receber(2, QVariant());
        dados->UpdateTipoBoleto(1);
        dados->UpdateTipoBoleto(2);
        // Both columns are read together, because numbering a receivable also turns its kind from
        // T into B.
        EXPECT_EQ(linhas(QStringLiteral("select tipo, nboleto from creceber order by codigo")),
                  (QList<QVariantList>{{"B", k.primeiro}, {"B", k.segundo}}));
    }
}

TEST_F(BoletoNumeracaoTest, RetornoNumeroBoleto_OnePastTheHighestOfAnyCompany)
{
    // The highest number of kind B is 41, so the next is 42. The 900 belongs to kind T, and the
    // configured 5000 has no say once a numbered slip exists.
    receber(1, 41, QStringLiteral("B"));
    receber(2, 900, QStringLiteral("T")); // numbers of other kinds do not count
    executa(QStringLiteral("insert into cbr_config (id_empresa, numero_boleto) values (1, 5000)"));
    EXPECT_EQ(dados->RetornoNumeroBoleto(), 42);
}

TEST_F(BoletoNumeracaoTest, UpdateTipoBoleto_ReceivableWithANumber_Unchanged)
{
    // A receivable that already has a number keeps both the number and its kind T, however often
    // the call is repeated.
    receber(1, 77, QStringLiteral("T"));
    dados->UpdateTipoBoleto(1);
    dados->UpdateTipoBoleto(1);
    EXPECT_EQ(linhas(QStringLiteral("select tipo, nboleto from creceber")), (QList<QVariantList>{{"T", 77}}));
    receber(2, QVariant());
    dados->UpdateTipoBoleto(2);
    const QVariant numero = le(QStringLiteral("select nboleto from creceber where codigo = 2"));
    // The second call must find the number given by the first and leave it, so repeating the
    // operation does not use up another number for the same receivable.
    dados->UpdateTipoBoleto(2);
    EXPECT_EQ(le(QStringLiteral("select nboleto from creceber where codigo = 2")), numero);
}

TEST_F(BoletoNumeracaoTest, TwoTerminalsNumberingAtOnce_NeverShareANumber)
{
    constexpr int kPorTerminal = 40;
    for (int i = 1; i <= 2 * kPorTerminal; ++i)
        receber(i, QVariant());
    // A second data module with its own connection stands for the other terminal; two threads on
    // one connection would share a transaction and prove nothing about isolation.
    auto outro = outroTerminal();
    // Each terminal numbers inside its own open transaction, so neither sees the other's numbers
    // until both are done: the maximum alone would hand out the same numbers twice.
    const auto numera = [](core::TDados *d, int primeiro) {
        for (int i = primeiro; i < primeiro + kPorTerminal; ++i) {
            // Each number is fetched and stored row by row, and nothing is committed until the
            // loop ends, which keeps the two transactions open side by side.
            d->Conexao.execSQL(QStringLiteral("update creceber set tipo = 'B', nboleto = :n where codigo = :c"),
                               {{"n", d->RetornoNumeroBoleto()}, {"c", i}});
        }
        d->Conexao.commit();
    };
    // The terminals take receivables 1 to 40 and 41 to 80. As no row is updated by both, they
    // compete for numbers only, not for row locks.
    std::thread a(numera, dados.get(), 1);
    std::thread b(numera, outro.get(), kPorTerminal + 1);
    a.join();
    b.join();
    // Read only after both threads have been joined, when both have committed and `dados` is no
    // longer in use elsewhere.
    const auto numeros = linhas(QStringLiteral("select nboleto from creceber"));
    std::set<int> vistos;
    // Inserting into the set reports false for a value already there, which names the repeated
    // number in the failure message.
    for (const QVariantList &n : numeros)
        EXPECT_TRUE(vistos.insert(n[0].toInt()).second) << "número repetido: " << n[0].toInt();
    EXPECT_EQ(vistos.size(), size_t(2 * kPorTerminal));
}

TEST_F(BoletoNumeracaoTest, DeletaRemessa_DeletesTheFileAndMarksItCancelled)
{
    testsupport::TempDir pastaRemessa;
    const QString arquivo = pastaRemessa.path() + QStringLiteral("/CB181201.REM");
    {
        // The inner block closes the file before the module is asked to delete it, since some
        // platforms refuse to remove an open file.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("01REMESSA");
    }
    executa(QStringLiteral("insert into cbr_remessa (id_empresa, id_cbr_remessa, id_cbr_remessa_uuid, cancelada) values (1, 1, 'U1', 'N')"));
    executa(QStringLiteral("insert into cbr_remessa (id_empresa, id_cbr_remessa, id_cbr_remessa_uuid, cancelada) values (1, 2, 'U2', 'N')"));
    // The caller's unit stores the cancellation.
    db::unitOfWork(dados->Conexao, [&] { dados->DeletaRemessa(arquivo, QStringLiteral("U1")); });
    EXPECT_FALSE(QFile::exists(arquivo));
    // A second connection sees only committed data, so this proves that the caller's unit stored
    // the cancellation. Only U1 may change; U2 stays at N.
    auto outro = outroTerminal();
    EXPECT_EQ(testsupport::linhas(outro->Conexao, QStringLiteral("select cancelada from cbr_remessa order by id_cbr_remessa")),
              (QList<QVariantList>{{"S"}, {"N"}}));
    // A file already gone: the remittance is still marked.
    EXPECT_NO_THROW(dados->DeletaRemessa(arquivo, QStringLiteral("U2")));
    EXPECT_EQ(le(QStringLiteral("select cancelada from cbr_remessa where id_cbr_remessa = 2")).toString(), QStringLiteral("S"));
}

} // namespace
} // namespace servicostest
