// The cash book: a transfer and its mirror row stored together, the reversal of a sale in one
// unit that keeps the remittances of its receivables, and the uncommitted cash row.
#include "ServicosFixture.h"

#include "core/CamposDataset.h"
#include "platform/base/Clock.h"
#include "platform/db/UnitOfWork.h"
#include "support/Produto.h"
#include "support/TempDir.h"

#include <QFile>

using namespace core;
using base::Currency;

namespace servicostest {
namespace {

// Fixture for the cash book. Tests either post rows through the shared dataset, whose post also
// creates the mirror of a transfer, or call the module's helpers directly. Many then read through
// a second connection, because only that tells committed rows from rows merely pending.
class CaixaTest : public ServicosTest {
protected:
    // Posts a cash row through the shared cash-book dataset, as the transfer screen does.
    void postaCaixa(int conta, int destino, const QString &saida, int transferencia)
    {
        db::Query &c = dados->qryCaixa;
        c.close();
        // The dataset needs its parameters before it can open, and it must be open before a row is
        // appended. The date range from 2000 to 2100 is wide enough to take in the row posted
        // today.
        c.paramByName(QStringLiteral("id")).setAsInteger(1);
        c.paramByName(QStringLiteral("data1")).setAsDate(QDate(2000, 1, 1));
        c.paramByName(QStringLiteral("data2")).setAsDate(QDate(2100, 1, 1));
        c.open();
        c.append();
        campo(c, "EMISSAO").setAsDate(base::Clock::today());
        campo(c, "FKCONTA").setAsInteger(conta);
        campo(c, "FK_CONTA1").setAsInteger(destino);
        campo(c, "EMPRESA").setAsInteger(1);
        campo(c, "HISTORICO").setAsString(QStringLiteral("TRANSFERENCIA"));
        campo(c, "ENTRADA").setAsCurrency(Currency());
        campo(c, "SAIDA").setAsCurrency(Currency::fromString(saida));
        campo(c, "TRANSFERENCIA").setAsInteger(transferencia);
        // Everything else hangs on this call: the post stores the row, adds the mirror when the
        // row is a transfer, and commits if no guard is open. An error in the mirror surfaces here
        // as an exception.
        c.post();
    }
};

TEST_F(CaixaTest, Transferencia_MirrorRowInTheDestinationAccount)
{
    postaCaixa(1, 2, QStringLiteral("100"), 1);
    // The key is not set by the fixture; it is read back after the post and is needed below to
    // tell the two rows apart.
    const int origem = int(campo(dados->qryCaixa, "CODIGO").asInteger());
    EXPECT_NE(campo(dados->qryCaixa, "DT_CADASTRO").asDate(), QDate()); // new-row default
    // Another terminal sees both rows: they were committed together.
    auto outro = outroTerminal();
    // Leaving out the original row by its key must leave exactly one row, the mirror.
    const auto rows = testsupport::linhas(outro->Conexao,
                                          QStringLiteral("select fkconta, entrada, saida, fk_pai, bloqueado, doc, fkplano, transferencia, "
                                                         "saldo, historico from caixa where codigo <> :o"),
                                          {{"o", origem}});
    ASSERT_EQ(rows.size(), 1);
    const QVariantList &m = rows.first();
    EXPECT_EQ(m[0].toInt(), 2);
    // The sides are swapped: the 100 that left account 1 as SAIDA arrives in account 2 as ENTRADA,
    // and the mirror's own SAIDA is zero.
    EXPECT_EQ(m[1].value<Currency>(), Currency(100));
    EXPECT_EQ(m[2].value<Currency>(), Currency());
    EXPECT_EQ(m[3].toInt(), 1);
    EXPECT_EQ(m[4].toString(), QStringLiteral("S"));
    // The document text carries the key of the outgoing row, so the mirror can be traced back to
    // the row it came from.
    EXPECT_EQ(m[5].toString(), QStringLiteral("TRF.%1").arg(origem));
    EXPECT_EQ(m[6].toInt(), 7); // the company's incoming-transfer entry
    EXPECT_EQ(m[7].toInt(), 1);
    EXPECT_EQ(m[8].value<Currency>(), Currency());
    EXPECT_EQ(m[9].toString(), QStringLiteral("TRANSFERENCIA P/ CAIXA Nº1"));
}

TEST_F(CaixaTest, CashRowThatIsNoTransfer_NoMirror)
{
    // Both rows name a destination account, yet neither is mirrored. The value 1 in TRANSFERENCIA
    // triggers the mirror, not the presence of a destination.
    for (int transferencia : {0, 2}) {
        SCOPED_TRACE(transferencia);
        // Empties the table so that the count below covers this case alone.
        executa(QStringLiteral("delete from caixa"));
        postaCaixa(1, 2, QStringLiteral("50"), transferencia);
        EXPECT_EQ(le(QStringLiteral("select count(*) from caixa")).toInt(), 1);
    }
}

TEST_F(CaixaTest, Transferencia_MirrorFailing_NeitherRowStays)
{
    // A rule of the database that refuses the mirror row (and only it) makes its insert fail;
    // the outgoing row must go with it.
    executa(QStringLiteral("alter table caixa add constraint ck_teste_espelho check (bloqueado is distinct from 'S')"));
    // The outgoing row satisfies the constraint and the failure comes from the mirror, so the
    // exception must reach the caller and not be swallowed after half of the transfer.
    EXPECT_ANY_THROW(postaCaixa(1, 2, QStringLiteral("100"), 1));
    auto outro = outroTerminal();
    EXPECT_EQ(testsupport::escalar(outro->Conexao, QStringLiteral("select count(*) from caixa")).toInt(), 0);
    // The second connection is closed first, because Firebird can refuse to alter a table that
    // another connection is still using.
    outro.reset();
    executa(QStringLiteral("alter table caixa drop constraint ck_teste_espelho"));
}

TEST_F(CaixaTest, InsereCaixa_RolledBackBeforeAnyCommit_LeavesNoRow)
{
    dados->InsereCaixa(1, 55, 3, 1, 9, QStringLiteral("RC"), QStringLiteral("2"), QStringLiteral("DOC-1"), QStringLiteral("RECEBIMENTO"),
                       QStringLiteral("0"), QStringLiteral("N"), Currency::fromString(QStringLiteral("25.5")));
    // Read on the same connection, which sees its own uncommitted row. The amount 25.5 lands in
    // ENTRADA, with SAIDA at zero.
    const auto pendente = linhas(QStringLiteral("select fkreceber, entrada, saida, fpg, transferencia, empresa, dt_cadastro from caixa"));
    ASSERT_EQ(pendente.size(), 1);
    EXPECT_EQ(pendente[0][0].toInt(), 55);
    EXPECT_EQ(pendente[0][1].value<Currency>(), Currency::fromString(QStringLiteral("25.5")));
    EXPECT_EQ(pendente[0][2].value<Currency>(), Currency());
    EXPECT_EQ(pendente[0][3].toInt(), 2);
    EXPECT_EQ(pendente[0][4].toInt(), 0);
    EXPECT_EQ(pendente[0][6].toDate(), base::Clock::today());
    // The row disappears only if InsereCaixa did not commit by itself; the decision belongs to its
    // caller.
    dados->Conexao.rollback();
    EXPECT_EQ(le(QStringLiteral("select count(*) from caixa")).toInt(), 0);
}

TEST_F(CaixaTest, EstornaFinanceiro_SaleWithoutMoneyRows_ChangesNothing)
{
    // The cash row belongs to sale 99, while the reversal is asked for sale 5, so neither this row
    // nor the remittance may change.
    executa(QStringLiteral("insert into caixa (codigo, empresa, fkvenda, entrada) values (1, 1, 99, 10)"));
    executa(QStringLiteral("insert into cbr_remessa (id_empresa, id_cbr_remessa, id_cbr_remessa_uuid, cancelada) values (1, 1, 'R1', 'N')"));
    // A sale with nothing to reverse is no error: the call returns an empty list of files and the
    // unit commits as usual.
    EXPECT_NO_THROW(db::unitOfWork(dados->Conexao, [&] { EXPECT_TRUE(dados->EstornaFinanceiro(5).isEmpty()); }));
    EXPECT_EQ(le(QStringLiteral("select count(*) from caixa")).toInt(), 1);
    EXPECT_EQ(le(QStringLiteral("select cancelada from cbr_remessa")).toString(), QStringLiteral("N"));
}

// A remittance carries several customers' titles: cancelling one sale takes only its own
// receivables out; the remittance stays active, its file stays and the other titles stay tied.
TEST_F(CaixaTest, EstornaFinanceiro_RemovesTheSale_KeepsItsRemittancesTheirFilesAndOtherTitles)
{
    testsupport::TempDir remessas;
    const QString arq1 = remessas.path() + QStringLiteral("/CB0101.REM"), arq2 = remessas.path() + QStringLiteral("/CB0102.REM");
    for (const QString &a : {arq1, arq2}) {
        // Empty files are enough, since only their existence is checked; each one is closed at the
        // end of its turn.
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (int i = 1; i <= 2; ++i)
        executa(QStringLiteral("insert into cbr_remessa (id_empresa, id_cbr_remessa, id_cbr_remessa_uuid, cancelada) values (1, :i, :u, 'N')"),
                {{"i", i}, {"u", QStringLiteral("R%1").arg(i)}});
    const QString cr = QStringLiteral("insert into creceber (codigo, fk_venda, valor, remessa_arquivo, id_cbr_remessa_uuid) values (:c, :v, 10, :a, :u)");
    // Sale 7 has one title in each remittance, and sale 8 shares R1 with it. A reversal that
    // worked by remittance instead of by sale would also hit receivable 3.
    executa(cr, {{"c", 1}, {"v", 7}, {"a", arq1}, {"u", "R1"}});
    executa(cr, {{"c", 2}, {"v", 7}, {"a", arq2}, {"u", "R2"}});
    executa(cr, {{"c", 3}, {"v", 8}, {"a", arq1}, {"u", "R1"}}); // another sale's title in the same remittance
    executa(QStringLiteral("insert into caixa (codigo, empresa, fkvenda) values (1, 1, 7)"));
    executa(QStringLiteral("insert into pessoa_conta (codigo, fkvenda) values (1, 7)"));
    executa(QStringLiteral("insert into contas_movimento (codigo, fkvenda) values (1, 7)"));

    QStringList arquivos;
    // The list is carried out of the unit because deleting a file cannot be rolled back; files may
    // be removed only once the database change is committed.
    db::unitOfWork(dados->Conexao, [&] { arquivos = dados->EstornaFinanceiro(7); });
    EXPECT_TRUE(arquivos.isEmpty());
    // Called with the list as returned. An empty list must delete nothing, which the checks on
    // both files confirm at the end.
    TDados::ApagaArquivosRemessa(arquivos);

    auto outro = outroTerminal();
    // Counts through the second connection, so each result reflects what the unit committed.
    const auto conta = [&](const char *sql) { return testsupport::escalar(outro->Conexao, QString::fromLatin1(sql)).toInt(); };
    EXPECT_EQ(conta("select count(*) from creceber where fk_venda = 7"), 0);
    EXPECT_EQ(conta("select count(*) from creceber where codigo = 3 and id_cbr_remessa_uuid = 'R1'"), 1);
    EXPECT_EQ(conta("select count(*) from caixa"), 0);
    EXPECT_EQ(conta("select count(*) from pessoa_conta"), 0);
    EXPECT_EQ(conta("select count(*) from contas_movimento"), 0);
    // Both remittances stay active, even R2, whose only title here was removed with the sale.
    EXPECT_EQ(testsupport::linhas(outro->Conexao, QStringLiteral("select id_cbr_remessa_uuid, cancelada from cbr_remessa order by 1")),
              (QList<QVariantList>{{"R1", "N"}, {"R2", "N"}}));
    EXPECT_TRUE(QFile::exists(arq1));
    EXPECT_TRUE(QFile::exists(arq2));
}

TEST_F(CaixaTest, EstornaFinanceiro_FailingStep_LeavesTheSaleWhole)
{
    testsupport::TempDir remessas;
    const QString arq = remessas.path() + QStringLiteral("/CB0101.REM");
    {
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    executa(QStringLiteral("insert into cbr_remessa (id_empresa, id_cbr_remessa, id_cbr_remessa_uuid, cancelada) values (1, 1, 'R1', 'N')"));
    executa(QStringLiteral("insert into creceber (codigo, fk_venda, valor, remessa_arquivo, id_cbr_remessa_uuid) values (1, 7, 10, :a, 'R1')"),
            {{"a", arq}});
    executa(QStringLiteral("insert into caixa (codigo, empresa, fkvenda) values (1, 1, 7)"));
    // The last step is refused: nothing before it may stay done.
    executa(QStringLiteral("create exception e_teste 'recusado'"));
    executa(QStringLiteral("create trigger t_teste for contas_movimento before delete as begin exception e_teste; end"));
    // The trigger fires per deleted row, so without this row the delete would succeed and the test
    // would prove nothing.
    executa(QStringLiteral("insert into contas_movimento (codigo, fkvenda) values (1, 7)"));
    EXPECT_ANY_THROW(db::unitOfWork(dados->Conexao, [&] { dados->EstornaFinanceiro(7); }));
    // The receivable and the cash row are deleted before the failing step, and the rollback of the
    // unit has to bring both back.
    EXPECT_EQ(le(QStringLiteral("select count(*) from creceber")).toInt(), 1);
    EXPECT_EQ(le(QStringLiteral("select count(*) from caixa")).toInt(), 1);
    EXPECT_EQ(le(QStringLiteral("select cancelada from cbr_remessa")).toString(), QStringLiteral("N"));
    EXPECT_TRUE(QFile::exists(arq));
    // The trigger goes first, as Firebird does not drop an exception that a trigger still depends
    // on.
    executa(QStringLiteral("drop trigger t_teste"));
    executa(QStringLiteral("drop exception e_teste"));
}

TEST_F(CaixaTest, SmallReversals)
{
    testsupport::Produto p;
    p.codigo = 1;
    p.qtd = 5;
    testsupport::makeProduto(dados->Conexao, p);
    executa(QStringLiteral("update produto set e_medio = 2 where codigo = 1"));
    // With 1 as the last argument the quantity stays at 5. The same call with 0 adds the 3 units,
    // giving 8, and moves the average cost from 2 to 3.
    dados->EstornaEstoque(1, Currency(3), Currency(1), 1);
    EXPECT_DOUBLE_EQ(le(QStringLiteral("select qtd_atual from produto")).toDouble(), 5);
    dados->EstornaEstoque(1, Currency(3), Currency(1), 0);
    EXPECT_DOUBLE_EQ(le(QStringLiteral("select qtd_atual from produto")).toDouble(), 8);
    EXPECT_EQ(le(QStringLiteral("select e_medio from produto")).value<Currency>(), Currency(3));

    executa(QStringLiteral("insert into creceber (codigo, fkcliente, valor, flag) values (1, 4, 1, 'S')"));
    executa(QStringLiteral("insert into creceber (codigo, fkcliente, valor, flag) values (2, 5, 1, 'S')"));
    // The flag is cleared by customer and not by receivable: 4 is the customer of the first row,
    // and the row of customer 5 keeps its S.
    dados->limpaFlagCR(4);
    EXPECT_EQ(linhas(QStringLiteral("select flag from creceber order by codigo")), (QList<QVariantList>{{"N"}, {"S"}}));

    executa(QStringLiteral("insert into caixa (codigo, empresa, fkreceber) values (1, 1, 2)"));
    // The argument is the receivable's number. The row removed has key 1 and points to receivable
    // 2.
    dados->LimpaCaixa(2);
    EXPECT_EQ(le(QStringLiteral("select count(*) from caixa")).toInt(), 0);
}

// The cash book's and the stock's helpers write inside the caller's unit and never commit: a
// unit that rolls back leaves nothing of theirs behind, one that commits keeps it all, and none
// of them can end the unit early (a commit inside an open guard raises).
TEST_F(CaixaTest, HelpersWriteInsideTheCallersUnitAndCommitNothing)
{
    testsupport::Produto p;
    p.codigo = 1;
    p.qtd = 5;
    testsupport::makeProduto(dados->Conexao, p);
    executa(QStringLiteral("insert into creceber (codigo, fkcliente, valor, flag) values (1, 4, 1, 'S')"));
    executa(QStringLiteral("insert into cpagar (codigo, fkfornece, valor, flag) values (1, 6, 1, 'S')"));
    executa(QStringLiteral("insert into caixa (codigo, empresa, fkreceber) values (1, 1, 2)"));
    executa(QStringLiteral("insert into caixa (codigo, empresa, fkvenda) values (2, 1, 7)"));
    executa(QStringLiteral("insert into produto_serial (codigo, id_produto, doc_saida, situacao) values (1, 1, '9', 'V')"));
    // Each case pairs a write with a query for one integer that the write changes from `antes` to
    // `depois`. The cases run in order on one database and their second pass is committed, so each
    // query is narrowed to the rows of its own case, for example by sale, receivable or document.
    const struct Caso {
        const char *nome;
        std::function<void()> escreve;
        const char *confere; // an integer that the write changes
        int antes, depois;
    } casos[] = {
        {"EstornaEstoque", [&] { dados->EstornaEstoque(1, Currency(3), Currency(1), 0); },
         "select cast(qtd_atual as integer) from produto where codigo = 1", 5, 8},
        {"AjustaPreco", [&] { dados->AjustaPreco(1, 5, Currency(10), Currency(15), true); },
         "select cast(pr_venda as integer) from produto where codigo = 1", 0, 15},
        {"limpaFlagCR", [&] { dados->limpaFlagCR(4); }, "select count(*) from creceber where flag = 'N'", 0, 1},
        {"limpaFlagCP", [&] { dados->limpaFlagCP(6); }, "select count(*) from cpagar where flag = 'N'", 0, 1},
        {"LimpaCaixa", [&] { dados->LimpaCaixa(2); }, "select count(*) from caixa where fkreceber = 2", 1, 0},
        {"InsereCaixa",
         [&] { dados->InsereCaixa(1, 0, 0, 1, 1, QStringLiteral("E"), QString(), QStringLiteral("T1"), QStringLiteral("TESTE"), QString(),
                               QStringLiteral("N"), Currency(10)); },
         "select count(*) from caixa where doc = 'T1'", 0, 1},
        {"EstornaFinanceiro", [&] { dados->EstornaFinanceiro(7); }, "select count(*) from caixa where fkvenda = 7", 1, 0},
        {"estornaserial", [&] { dados->estornaserial(1); }, "select count(*) from produto_serial where situacao is null", 0, 1},
    };
    auto outro = outroTerminal();
    // Evaluates a case's query as the other terminal sees it, that is, without changes still
    // pending on the first connection.
    const auto visto = [&](const Caso &c) { return testsupport::escalar(outro->Conexao, QString::fromLatin1(c.confere)).toInt(); };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        {
            // The guard rolls back when its scope ends without a commit, which is how the first
            // pass undoes the write.
            db::Transaction unidade(dados->Conexao);
            c.escreve();
            EXPECT_EQ(le(QString::fromLatin1(c.confere)).toInt(), c.depois) << "the write is in the unit";
            EXPECT_EQ(visto(c), c.antes) << "nothing was committed by the helper";
        } // the unit rolls back
        // Nothing may stay pending after the rollback, or the next guard would take it over and
        // commit it as its own.
        EXPECT_FALSE(dados->Conexao.hasPendingWork());
        EXPECT_EQ(visto(c), c.antes) << "nothing of the helper stays behind";
        {
            // The same write runs again from the restored state. Had the first pass stayed,
            // EstornaEstoque would now go from 8 to 11 and miss the expected 8.
            db::Transaction unidade(dados->Conexao);
            c.escreve();
            unidade.commit();
        }
        EXPECT_EQ(visto(c), c.depois) << "the owner's commit keeps it";
    }
}

// A row posted through the cash book's dataset inside a guard joins the guard's unit: the owner's
// rollback takes the row and its transfer mirror away; outside a guard the post commits at once.
TEST_F(CaixaTest, PostedCashRowJoinsAnOpenGuard)
{
    {
        db::Transaction unidade(dados->Conexao);
        postaCaixa(1, 2, QStringLiteral("100"), 1);
        // Inside the guard the connection already sees two rows, the transfer and its mirror, so
        // the zero read later by the other terminal comes from the rollback and not from a post
        // that did nothing.
        EXPECT_EQ(le(QStringLiteral("select count(*) from caixa")).toInt(), 2);
    }
    auto outro = outroTerminal();
    EXPECT_EQ(testsupport::escalar(outro->Conexao, QStringLiteral("select count(*) from caixa")).toInt(), 0);
    // The same post with no guard open. It has to commit by itself, so no work stays pending and
    // the other terminal finds exactly this transfer and its mirror.
    postaCaixa(1, 2, QStringLiteral("40"), 1);
    EXPECT_FALSE(dados->Conexao.hasPendingWork());
    EXPECT_EQ(testsupport::escalar(outro->Conexao, QStringLiteral("select count(*) from caixa")).toInt(), 2);
}

} // namespace
} // namespace servicostest
