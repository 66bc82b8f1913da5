// One generation's staging as a unit: the lock another computer meets, the rollback of a run that
// stops, and two runs one after the other for two companies.
#include "support/sped/FixtureSped.h"

#include "bookkeeping/BloqueioSped.h"

#include "core/Sessao.h"
#include "platform/base/Error.h"

#include <gtest/gtest.h>

using namespace bookkeepingtest;

namespace {

// The tables that retrato() compares. A staging table left out of this list would not be covered
// by the checks that a stopped or refused run changes nothing.
const char *const kTabelas[] = {"SPED_PARTICIPANTES", "SPED_UNIDADE", "SPED_PRODUTOS", "SPED_C100", "SPED_C170",
                                "SPED_C190"};

// Source data and the two registered runs are inserted once, while each test makes its own staging
// runs and leaves their rows behind. A test must therefore stage what it needs before it counts or
// compares, and must remove any bad source row it adds, or later runs would stop on it.
class ExecucaoSped : public testsupport::DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db::Connection &c = connection();
        duasEmpresas(c);
        pessoa(c, 10, "12.345.678/0001-95", "123456789", 3550308, "RUA A");
        pessoa(c, 20, "11.222.333/0001-81", "111222333", 3550308, "RUA C");
        produto(c, 100, "UN");
        // Company 1 gets this purchase and the NF-e below, two C100 rows in all; company 2 gets
        // one purchase. The different counts and numbers show whose rows are in the staging.
        compra(c, {{"ID", 1}, {"FORNECEDOR", 10}, {"NR_NOTA", "10"}, {"SUBTOTAL", 10}, {"TOTAL", 10}});
        itemCompra(c, {{"ID", 1}, {"FK_COMPRA", 1}, {"FK_PRODUTO", 100}, {"VL_ITEM", 10}});
        compra(c, {{"ID", 2}, {"EMPRESA", 2}, {"FORNECEDOR", 20}, {"NR_NOTA", "20"}, {"SUBTOTAL", 20}, {"TOTAL", 20}});
        itemCompra(c, {{"ID", 2}, {"FK_COMPRA", 2}, {"FK_PRODUTO", 100}, {"VL_ITEM", 20}});
        nfe(c, {{"CODIGO", 1}, {"NUMERO", 1}, {"ID_CLIENTE", 20}, {"TOTAL", 10}});
        itemNFe(c, {{"CODIGO", 1}, {"FKNFE", 1}, {"ID_PRODUTO", 100}, {"TOTAL", 10}});
        c.commit();
        // Both runs are registered here under numbers 1 and 2, which is why the tests can set
        // CodSped directly.
        execucao(c, 1, 1, kInicio, kFim);
        execucao(c, 2, 2, kInicio, kFim);
    }

    // The computer name matters: the message shown to the second computer must quote ESCRITORIO.
    void SetUp() override
    {
        sessao.nometerminal = QStringLiteral("ESCRITORIO");
        sessao.idUsuario = 3;
    }

    // Every staged row, table by table, to compare before and after a run.
    static QStringList retrato()
    {
        QStringList tudo;
        // A table name cannot be a bound parameter, so it is put into the text; the single arg()
        // fills both places marked %1. Ordering by codigo makes two snapshots comparable.
        for (const char *t : kTabelas)
            tudo << linhas(connection(),
                           QStringLiteral("select '%1', codigo from %1 order by codigo").arg(QLatin1String(t)));
        return tudo;
    }

    core::Sessao sessao;
};

// The staging tables hold one run at a time: staging company 2 must clear what company 1 left, not
// just add its own rows beside it.
TEST_F(ExecucaoSped, DuasEmpresas_ASegundaNaoDeixaNadaDaPrimeira)
{
    bookkeeping::TDadosSped sped(connection(), sessao);
    sped.CodSped = 1;
    estagia(sped, 1, kInicio, kFim);
    // Proves that the first run did stage something; otherwise the zero counts below would hold
    // without any clearing.
    ASSERT_EQ(conta(connection(), "select count(*) from sped_c100 where fk_sped = 1"), 2);
    sped.CodSped = 2;
    estagia(sped, 2, kInicio, kFim);
    for (const char *t : {"SPED_PARTICIPANTES", "SPED_UNIDADE", "SPED_PRODUTOS", "SPED_C100"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(conta(connection(), QStringLiteral("select count(*) from %1 where fk_sped <> 2").arg(QLatin1String(t))), 0);
    }
    // The row must point at company 2's own supplier: person 20 with the supplier digit gives 120.
    EXPECT_EQ(linhas(connection(), "select num_doc, fk_participantes from sped_c100"), QStringList({"20|120"}));
    // Items are tied to a run through their C100 row. If the joined count equals the full count,
    // there is neither an item of another run nor one whose document is gone.
    EXPECT_EQ(conta(connection(), "select count(*) from sped_c170 i join sped_c100 c on c.codigo = i.fk_c100"
                                  " where c.fk_sped = 2"),
              conta(connection(), "select count(*) from sped_c170"));
    // The claim is given back once the run ends.
    EXPECT_EQ(conta(connection(), "select count(*) from sped_geracao"), 0);
}

TEST_F(ExecucaoSped, CompraRuim_ParaComMensagemEDeixaOEstagioComoEstava)
{
    bookkeeping::TDadosSped sped(connection(), sessao);
    sped.CodSped = 1;
    estagia(sped, 1, kInicio, kFim);
    const QStringList antes = retrato();
    // Comparing with an empty snapshot would prove nothing, so the test stops here if the first
    // run staged no rows.
    ASSERT_FALSE(antes.isEmpty());

    // The product defaults to 100, which is registered, so that the first three cases fail because
    // of the purchase itself and the last one alone because of its item.
    struct Caso {
        const char *nome;
        QVariantMap compra;
        QString mensagem;
        int produto = 100;
    };
    const Caso casos[] = {
        {"sem fornecedor", {{"ID", 50}, {"FORNECEDOR", 999}, {"NR_NOTA", "777"}},
         "A compra 50 (nota 777) está sem fornecedor cadastrado.\nInforme o fornecedor da compra e gere o SPED novamente."},
        {"número não inteiro", {{"ID", 51}, {"FORNECEDOR", 10}, {"NR_NOTA", "12A"}},
         "A compra 51 tem o número de nota \"12A\", que não é um número inteiro.\n"
         "Corrija o número da nota e gere o SPED novamente."},
        {"número vazio", {{"ID", 52}, {"FORNECEDOR", 10}, {"NR_NOTA", ""}},
         "A compra 52 tem o número de nota \"\", que não é um número inteiro.\n"
         "Corrija o número da nota e gere o SPED novamente."},
        {"produto não cadastrado", {{"ID", 53}, {"FORNECEDOR", 10}, {"NR_NOTA", "778"}},
         "O produto 999 citado nos documentos do período não está cadastrado.\n"
         "Corrija o documento e gere o SPED novamente.",
         999},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        compra(connection(), caso.compra);
        itemCompra(connection(), {{"ID", caso.compra.value("ID")}, {"FK_COMPRA", caso.compra.value("ID")},
                                  {"FK_PRODUTO", caso.produto}, {"VL_ITEM", 1}});
        // The bad purchase is committed, so the run's rollback cannot remove it and the deletes
        // further down are needed.
        connection().commit();
        try {
            estagia(sped, 1, kInicio, kFim);
            // Records the failure without leaving the test, so the clean-up below still runs and
            // the next case starts from good data.
            ADD_FAILURE() << "a compra ruim não parou a geração";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), caso.mensagem);
        }
        // The failed run must bring back the very rows of the earlier run, with the same codes,
        // and must also have released its claim.
        EXPECT_EQ(retrato(), antes);
        EXPECT_EQ(conta(connection(), "select count(*) from sped_geracao"), 0);
        // The items go first, so none is left pointing at a missing purchase. Without this
        // clean-up the next case could stop on this purchase and report the wrong message.
        connection().execSQL("delete from compra_itens where fk_compra = :id", {{"id", caso.compra.value("ID")}});
        connection().execSQL("delete from compra where id = :id", {{"id", caso.compra.value("ID")}});
        connection().commit();
    }
    // With the purchase mended the next run goes through.
    estagia(sped, 1, kInicio, kFim);
    // Sizes are compared here, not the rows themselves, because a run that goes through stages its
    // rows anew and their codes may differ.
    EXPECT_EQ(retrato().size(), antes.size());
}

TEST_F(ExecucaoSped, OutroComputadorGerando_RecebeMensagemENadaMuda)
{
    bookkeeping::TDadosSped sped(connection(), sessao);
    sped.CodSped = 1;
    estagia(sped, 1, kInicio, kFim);
    const QStringList antes = retrato();

    // A second connection with its own session plays the other computer; using the first one again
    // would look like the holder itself.
    db::Connection outra;
    outra.setParams(database().params());
    outra.connect();
    core::Sessao sessaoOutra;
    sessaoOutra.nometerminal = QStringLiteral("CAIXA-02");
    bookkeeping::TDadosSped spedOutro(outra, sessaoOutra);
    spedOutro.CodSped = 2;
    {
        // The claim lasts as long as this object: it is given back at the closing brace, and the
        // count of zero after the block checks that.
        bookkeeping::BloqueioSped bloqueio(connection(), sessao.nometerminal, sessao.idUsuario, 1);
        try {
            estagia(spedOutro, 2, kInicio, kFim);
            ADD_FAILURE() << "a segunda geração não foi impedida";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Já existe uma geração do SPED em andamento no computador ESCRITORIO.\n"
                                                  "Aguarde o término e tente novamente."));
        }
        // The refusal has to come before any clearing, or the second computer would wipe the
        // staging of the first.
        EXPECT_EQ(retrato(), antes);
        // The holder itself may run while it holds the claim.
        estagia(sped, 1, kInicio, kFim);
        // A run inside a claim already held must neither add a second row nor release the outer
        // one when it ends.
        EXPECT_EQ(conta(connection(), "select count(*) from sped_geracao"), 1);
    }
    EXPECT_EQ(conta(connection(), "select count(*) from sped_geracao"), 0);
    // The object that was refused is used again, which shows that a refusal leaves it fit for a
    // new attempt.
    estagia(spedOutro, 2, kInicio, kFim);
    EXPECT_EQ(linhas(connection(), "select num_doc from sped_c100"), QStringList({"20"}));
}

TEST_F(ExecucaoSped, ReivindicacaoDeProgramaQueMorreu_EAssumida)
{
    // The claim table is made sure of first because the next line inserts into it by hand, and
    // this test may be the first to need it.
    bookkeeping::BloqueioSped::garanteTabela(connection());
    // The row names an attachment that is not connected, as a program that died would leave it. A
    // claim in that state must be taken over instead of blocking later runs.
    connection().execSQL("insert into sped_geracao (id, anexo, computador) values (1, 999999999, 'MORTO')");
    connection().commit();
    bookkeeping::TDadosSped sped(connection(), sessao);
    sped.CodSped = 1;
    estagia(sped, 1, kInicio, kFim);
    EXPECT_EQ(conta(connection(), "select count(*) from sped_c100 where fk_sped = 1"), 2);
    EXPECT_EQ(conta(connection(), "select count(*) from sped_geracao"), 0);
}

TEST_F(ExecucaoSped, ExecucaoNaoRegistrada_Mensagem)
{
    bookkeeping::TDadosSped sped(connection(), sessao);
    // SetUpTestSuite registers runs 1 and 2 only, so 404 must end in the message and not in an
    // empty staging.
    sped.CodSped = 404;
    try {
        sped.Executa([&] { sped.ApagaRegistro(); });
        ADD_FAILURE();
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A geração do SPED 404 não está registrada.\n"
                                              "Abra novamente a tela do SPED e gere o arquivo."));
    }
}

} // namespace
