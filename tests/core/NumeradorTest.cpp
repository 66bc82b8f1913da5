// Key numbering: maximum plus one, per parent, and inserts from two terminals that never
// share a key nor lose a row; the document-number queries of sales.
#include "support/dados/DadosFixture.h"

#include "core/SenhaUsuario.h"
#include "platform/db/DatabaseError.h"
#include "support/Consultas.h"

#include <gtest/gtest.h>

#include <QSet>

#include <atomic>
#include <thread>
#include <vector>

using namespace core;

namespace {

class Numerador : public coretest::DadosTest {
protected:
    void SetUp() override
    {
        DadosTest::SetUp();
        for (const char *tabela : {"MENSAGEM_ZAP", "VENDAS_DETALHE", "TELAS", "NFCE_MASTER", "VENDAS_MASTER", "NFE_MASTER",
                                   "LOG_DETALHE", "LOG_MASTER"})
            dados->Conexao.execSQL(QStringLiteral("delete from ") + tabela);
        dados->Conexao.commit();
    }
    void mensagem(TDados &d, int codigo)
    {
        d.Conexao.execSQL("insert into MENSAGEM_ZAP (CODIGO, STATUS) values (:C, 'PENDENTES')", {{"C", codigo}});
    }
    int contaMensagens()
    {
        dados->qryConsulta.close();
        dados->qryConsulta.setSql("select count(*), count(distinct CODIGO) from MENSAGEM_ZAP");
        dados->qryConsulta.open();
        EXPECT_EQ(dados->qryConsulta.field(0).asInteger(), dados->qryConsulta.field(1).asInteger());
        return dados->qryConsulta.field(0).asInteger();
    }
};

TEST_F(Numerador, EmptyTableGivesOne)
{
    EXPECT_EQ(dados->Numerador("MENSAGEM_ZAP", "CODIGO", "N", "", ""), 1);
}

TEST_F(Numerador, LargestPlusOneWithoutReusingGaps)
{
    for (int c : {1, 2, 7, 41})
        mensagem(*dados, c);
    dados->Conexao.commit();
    EXPECT_EQ(dados->Numerador("MENSAGEM_ZAP", "CODIGO", "N", "", ""), 42);
}

TEST_F(Numerador, PerParentCountsOnlyThatParentsItems)
{
    const struct {
        int codigo, venda, item;
    } itens[] = {{1, 10, 1}, {2, 10, 2}, {3, 10, 5}, {4, 11, 1}};
    for (const auto &i : itens)
        dados->Conexao.execSQL("insert into VENDAS_DETALHE (CODIGO, FKVENDA, ITEM) values (:C, :V, :I)",
                               {{"C", i.codigo}, {"V", i.venda}, {"I", i.item}});
    dados->Conexao.commit();
    EXPECT_EQ(dados->Numerador("VENDAS_DETALHE", "ITEM", "S", "FKVENDA", "10"), 6);
    EXPECT_EQ(dados->Numerador("VENDAS_DETALHE", "ITEM", "S", "FKVENDA", "11"), 2);
    EXPECT_EQ(dados->Numerador("VENDAS_DETALHE", "ITEM", "S", "FKVENDA", "12"), 1);
}

TEST_F(Numerador, ParentValueIsBoundSoQuotesAreJustText)
{
    dados->Conexao.execSQL("insert into TELAS (CODIGO, TELA) values (4, 'Mn''X')");
    dados->Conexao.execSQL("insert into TELAS (CODIGO, TELA) values (9, 'MnY')");
    dados->Conexao.commit();
    EXPECT_EQ(dados->Numerador("TELAS", "CODIGO", "S", "TELA", "Mn'X"), 5);
    EXPECT_EQ(dados->Numerador("TELAS", "CODIGO", "S", "TELA", "x' or '1'='1"), 1);
}

TEST_F(Numerador, UnknownFilterOrTableRaises)
{
    EXPECT_THROW(dados->Numerador("MENSAGEM_ZAP", "CODIGO", "s", "", ""), base::Error);
    try {
        dados->Numerador("NAO_EXISTE", "CODIGO", "N", "", "");
        FAIL();
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.isTableUnknown());
    }
}

TEST_F(Numerador, InsertRetriesWithTheNextKeyWhenAnotherTerminalTookItFirst)
{
    auto outro = outroTerminal();
    // The other terminal numbers and inserts 1 but has not committed yet.
    EXPECT_EQ(outro->InsereNumerado("MENSAGEM_ZAP", "CODIGO", [&](int c) { mensagem(*outro, c); }), 1);
    std::atomic<int> chave{0};
    coretest::Monitor monitor(database().params());
    const qint64 anexo = coretest::Monitor::anexo(dados->Conexao);
    std::thread terminal([&] {
        // Reads the same maximum (0), tries 1, waits on the other's lock, is refused once it
        // commits, and goes on with 2.
        chave = dados->InsereNumerado("MENSAGEM_ZAP", "CODIGO", [&](int c) { mensagem(*dados, c); });
        dados->Conexao.commit();
    });
    // Committed only once the insert of 1 is under way: the key is then certain to be refused.
    EXPECT_TRUE(monitor.aguardaInstrucao("insert into MENSAGEM_ZAP", anexo));
    outro->Conexao.commit();
    terminal.join();
    EXPECT_EQ(chave.load(), 2);
    EXPECT_EQ(contaMensagens(), 2);
}

TEST_F(Numerador, RefusedTryLeavesTheCallersOtherPendingWorkInPlace)
{
    auto outro = outroTerminal();
    mensagem(*outro, 1);
    outro->Conexao.commit();
    dados->Conexao.execSQL("insert into TELAS (CODIGO, TELA) values (1, 'MnPendente')");
    int tentativas = 0;
    const int chave = dados->InsereNumerado("MENSAGEM_ZAP", "CODIGO", [&](int c) {
        // The first try takes a key that is already stored, as a stale read would.
        mensagem(*dados, ++tentativas == 1 ? 1 : c);
    });
    EXPECT_EQ(tentativas, 2);
    EXPECT_EQ(chave, 2);
    dados->Conexao.commit();
    EXPECT_EQ(dados->Numerador("TELAS", "CODIGO", "N", "", ""), 2) << "the pending TELAS row was lost";
    EXPECT_EQ(contaMensagens(), 2);
}

TEST_F(Numerador, TwoTerminalsInsertingAtOnceNeverShareAKeyNorLoseARow)
{
    auto outro = outroTerminal();
    constexpr int kPorTerminal = 40;
    auto insere = [](TDados &d, QList<int> &chaves) {
        for (int i = 0; i < kPorTerminal; ++i) {
            chaves << d.InsereNumerado("MENSAGEM_ZAP", "CODIGO", [&](int c) {
                d.Conexao.execSQL("insert into MENSAGEM_ZAP (CODIGO, STATUS) values (:C, 'PENDENTES')", {{"C", c}});
            });
            d.Conexao.commit();
        }
    };
    QList<int> chavesA, chavesB;
    std::thread a([&] { insere(*dados, chavesA); });
    std::thread b([&] { insere(*outro, chavesB); });
    a.join();
    b.join();
    QSet<int> todas(chavesA.begin(), chavesA.end());
    todas.unite(QSet<int>(chavesB.begin(), chavesB.end()));
    EXPECT_EQ(todas.size(), 2 * kPorTerminal);
    EXPECT_EQ(contaMensagens(), 2 * kPorTerminal);
}

// The activity log under load: 16 terminals writing 150 entries each at once, each with its
// detail, lose none, never share a key, and every detail points at its own entry.
TEST_F(Numerador, SixteenTerminalsLoggingAtOnceLoseNoEntry)
{
    constexpr int kTerminais = 16, kPorTerminal = 150;
    std::vector<std::unique_ptr<TDados>> terminais;
    for (int t = 0; t < kTerminais; ++t)
        terminais.push_back(outroTerminal());
    std::atomic<int> falhas{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kTerminais; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPorTerminal; ++i) {
                try {
                    const QString registro = QStringLiteral("%1/%2").arg(t).arg(i);
                    core::registraLog(*terminais[t], 1, "Carga", "Inclusao", registro, registro, registro);
                } catch (const std::exception &) {
                    ++falhas;
                }
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(falhas.load(), 0);
    constexpr int kTotal = kTerminais * kPorTerminal;
    dados->Conexao.commit(); // a fresh view of what the others committed
    EXPECT_EQ(testsupport::escalar(dados->Conexao, "select count(distinct REGISTRO) from LOG_MASTER").toInt(), kTotal);
    EXPECT_EQ(testsupport::escalar(dados->Conexao, "select count(*) from LOG_MASTER").toInt(), kTotal);
    EXPECT_EQ(testsupport::escalar(dados->Conexao, "select count(*) from LOG_DETALHE d join LOG_MASTER m on m.CODIGO = d.LOG_MASTER "
                                                       "where cast(d.HISTORICO as varchar(20)) = m.REGISTRO").toInt(), kTotal);
}

TEST_F(Numerador, ChecanfceCountsDocumentsOutsideSavedAndOfflineWithoutKey)
{
    const struct {
        int codigo, venda;
        const char *situacao;
        int numero;
    } notas[] = {{1, 20, "G", 5}, {2, 20, "O", 6}, {3, 21, "T", 77}, {4, 22, "T", 0}, {5, 24, "O", 8}};
    for (const auto &n : notas)
        dados->Conexao.execSQL("insert into NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, NUMERO, FKEMPRESA) values (:C, :V, :S, :N, 1)",
                               {{"C", n.codigo}, {"V", n.venda}, {"S", n.situacao}, {"N", n.numero}});
    // An offline row holding a key: its document was sent (its answer never came) or issued in
    // contingency with the sale's items, so it counts.
    dados->Conexao.execSQL("update NFCE_MASTER set CHAVE = '35261234128745000152650010000000081000000083' where CODIGO = 5");
    dados->Conexao.commit();
    EXPECT_FALSE(dados->checanfce(20));
    EXPECT_TRUE(dados->checanfce(21));
    EXPECT_EQ(dados->qryConsulta.fieldByName("NUMERO").asInteger(), 77) << "callers read the number after it";
    EXPECT_FALSE(dados->checanfce(22));
    EXPECT_FALSE(dados->checanfce(23));
    EXPECT_TRUE(dados->checanfce(24));
}

TEST_F(Numerador, VerificaCodigoVendaIsTrueOnlyForAFinishedSale)
{
    dados->Conexao.execSQL("insert into VENDAS_MASTER (CODIGO, SITUACAO) values (1, 'X')");
    dados->Conexao.execSQL("insert into VENDAS_MASTER (CODIGO, SITUACAO) values (2, 'F')");
    dados->Conexao.commit();
    EXPECT_FALSE(dados->VerificaCodigoVenda(1));
    EXPECT_TRUE(dados->VerificaCodigoVenda(2));
    EXPECT_FALSE(dados->VerificaCodigoVenda(3));
}

TEST_F(Numerador, GeraNumeroNFeIsTheLargestNumberOfTheSeriesAndCompany)
{
    EXPECT_EQ(dados->GeraNumeroNFe(1, 1), 0);
    const struct {
        int codigo, numero, serie, empresa;
    } notas[] = {{1, 10, 1, 1}, {2, 12, 1, 1}, {3, 99, 2, 1}, {4, 50, 1, 2}};
    for (const auto &n : notas)
        dados->Conexao.execSQL("insert into NFE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, SITUACAO) values (:C, :N, :S, :E, 2)",
                               {{"C", n.codigo}, {"N", n.numero}, {"S", QString::number(n.serie)}, {"E", n.empresa}});
    dados->Conexao.commit();
    EXPECT_EQ(dados->GeraNumeroNFe(1, 1), 12);
}

// The sale screens read the NFC-e number that checanfce leaves on qryConsulta after their own
// lookups have run; every other call of the data module has a statement of its own.
TEST_F(Numerador, LookupsMadeAfterChecanfceLeaveItsResultInPlace)
{
    dados->Conexao.execSQL("insert into NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, NUMERO, FKEMPRESA) values (1, 21, 'T', 77, 1)");
    dados->Conexao.execSQL("insert into VENDAS_MASTER (CODIGO, SITUACAO) values (21, 'F')");
    mensagem(*dados, 5);
    dados->Conexao.commit();
    ASSERT_TRUE(dados->checanfce(21));
    EXPECT_EQ(dados->PegaNomePessoa(-1), QString());
    EXPECT_EQ(dados->GetParcelas(21), QString());
    EXPECT_EQ(dados->BuscaValor(21, "D"), base::Currency());
    EXPECT_TRUE(dados->VerificaCodigoVenda(21));
    EXPECT_EQ(dados->GeraNumeroNFe(1, 1), 0);
    EXPECT_EQ(dados->Numerador("MENSAGEM_ZAP", "CODIGO", "N", "", ""), 6);
    EXPECT_EQ(dados->buscafpg("XX"), 0);
    EXPECT_EQ(dados->qryConsulta.fieldByName("NUMERO").asInteger(), 77);
}

// A numbered insert whose own handler numbers and inserts another row and looks values up:
// the nested calls run on statements and savepoints of their own, so neither key is disturbed
// and a refused inner try undoes only itself.
TEST_F(Numerador, NumberedInsertsAndLookupsNestInsideEachOther)
{
    auto outro = outroTerminal();
    outro->Conexao.execSQL("insert into TELAS (CODIGO, TELA) values (1, 'MnOutro')");
    outro->Conexao.commit();
    mensagem(*dados, 3);
    dados->Conexao.commit();
    int tentativasInternas = 0;
    int tela = 0;
    const int chave = dados->InsereNumerado("MENSAGEM_ZAP", "CODIGO", [&](int c) {
        tela = dados->InsereNumerado("TELAS", "CODIGO", [&](int t) {
            // The first inner try takes the key the other terminal holds, as a stale read would.
            dados->Conexao.execSQL("insert into TELAS (CODIGO, TELA) values (:C, 'MnNova')",
                                   {{"C", ++tentativasInternas == 1 ? 1 : t}});
        });
        EXPECT_EQ(dados->Numerador("MENSAGEM_ZAP", "CODIGO", "N", "", ""), c) << "the outer row is not inserted yet";
        EXPECT_EQ(dados->PegaNomePessoa(-1), QString());
        mensagem(*dados, c);
    });
    dados->Conexao.commit();
    EXPECT_EQ(chave, 4);
    EXPECT_EQ(tela, 2);
    EXPECT_EQ(tentativasInternas, 2);
    EXPECT_EQ(contaMensagens(), 2);
    EXPECT_EQ(dados->Numerador("TELAS", "CODIGO", "N", "", ""), 3);
}

} // namespace
