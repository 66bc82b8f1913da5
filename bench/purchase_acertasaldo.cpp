// The real-stock recomputation over 20,000 products and 1,000,000 document lines, held against
// one isql-fb script that computes the same balances with grouped queries and writes the same
// 20,000 updates, in the same run. The goal: within three times the script.
#include "DialogosBench.h"
#include "MainBench.h"
#include "EsquemaBench.h"
#include "IsqlBench.h"

#include "core/Dados.h"
#include "purchase/AcertaSaldo.h"
#include "purchase/RegraEstoque.h"
#include "support/TestDatabase.h"

#include "platform/dialogs/Dialogs.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

namespace {

// Times the program's stock recomputation on a database filled here, then times one isql-fb script
// that works out the same balances in SQL, and reports the ratio. The first call of ambiente()
// builds the documents, connects the program's data module and installs the dialog answers; later
// calls return the same object. The recomputation runs before the script and on the same database,
// so both read the same documents. The script's queries come from the list returned by
// movimentosEstoque, so a change to that list reaches the script without an edit here.
constexpr int kProdutos = 20000;

// Members go in reverse order of declaration, so the data module and its connection are gone
// before the database they were opened on.
struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
    benchsupport::RespondeSim dialogos;
};
std::unique_ptr<Ambiente> g_ambiente;

// The documents, made by the engine itself: 200,000 purchase lines, 300,000 sale lines, 200,000
// corrections, 100,000 service-order parts, 100,000 NF-e lines and 100,000 purchase-return lines.
void massa(db::Connection &c)
{
    // Products are numbered 1 to 20,000 without gaps, because the blocks below pick theirs with
    // mod(n, 20000) + 1, which gives exactly that range. They start with a balance of 0.
    c.execSQL(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= %1) do begin insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, TIPO, GRUPO, UNIDADE, DT_CADASTRO, ULT_COMPRA, "
        "ULT_COMPRA_ANTERIOR, PR_CUSTO, MARGEM, PR_VENDA, PR_CUSTO_ANTERIOR, PR_VENDA_ANTERIOR, QTD_ATUAL, QTD_FISCAL, QTD_MIN, NCM, "
        "ALIQ_ICM, ALIQ_PIS, ALIQ_COF, SERVICO, COMPOSICAO) values (:i, 1, 'P', 'REVENDA', 1, 'UN', '2026-01-02', 0, 0, 0, 0, 0, 0, 0, "
        "0, 0, 0, '0', 0, 0, 0, 'N', 'N'); i = i + 1; end end").arg(kProdutos));
    c.commit();
    // Declared without a value, j starts as null, and null < 200 is not true, so a body must set j
    // to 0 before its inner loop.
    const auto bloco = [&](const QString &corpo) {
        c.execSQL(QStringLiteral("execute block as declare i integer = 0; declare j integer; begin ") + corpo + QStringLiteral(" end"));
        c.commit();
    };
    // Line ids run on across purchases: purchase 2 starts at 1 * 200 + 0 + 1 = 201. The product
    // follows the same running number, so purchase 101 is back at mod(20000, 20000) + 1 = 1 and
    // each product gets ten lines. In every ten purchases one is 'A', one 'C' and eight 'F'.
    bloco(QStringLiteral("while (i < 1000) do begin insert into COMPRA (ID, EMPRESA, DTENTRADA, DTEMISSAO, FORNECEDOR, STATUS) values "
                         "(:i + 1, 1, '2026-12-01', '2026-12-01', 1, iif(mod(:i, 10) = 0, 'A', iif(mod(:i, 10) = 1, 'C', 'F'))); j = 0; "
                         "while (j < 200) do begin insert into COMPRA_ITENS (ID, FK_COMPRA, EMPRESA, ITEM, FK_PRODUTO, QTD) values "
                         "(:i * 200 + :j + 1, :i + 1, 1, :j + 1, mod(:i * 200 + :j, %1) + 1, 10); j = j + 1; end i = i + 1; end")
              .arg(kProdutos));
    // With j from 0 to 29, mod(j, 29) = 28 holds only at j = 28, so each sale has one line marked
    // 'C' and 29 with a null SITUACAO. A plain <> 'C' would drop those 29, since a comparison with
    // null is not true.
    bloco(QStringLiteral("while (i < 10000) do begin insert into VENDAS_MASTER (CODIGO, DATA_EMISSAO, SITUACAO, TIPO, FKEMPRESA, EMPRESA) "
                         "values (:i + 1, '2026-12-02', iif(mod(:i, 20) = 0, 'C', 'F'), 'V', 1, 1); j = 0; "
                         "while (j < 30) do begin insert into VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, SITUACAO) values "
                         "(:i * 30 + :j + 1, :i + 1, :j + 1, mod(:i * 31 + :j, %1) + 1, 2, iif(mod(:j, 29) = 28, 'C', null)); j = j + 1; end "
                         "i = i + 1; end")
              .arg(kProdutos));
    // Each product gets ten corrections in mixed directions: for product 1, i is 0, 20000, 40000
    // and so on, with remainders 0, 2, 1 by three, which makes four 'S' and six 'E'.
    bloco(QStringLiteral("while (i < 200000) do begin insert into ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, QTD_F) values "
                         "(:i + 1, mod(:i, %1) + 1, '2026-12-03', iif(mod(:i, 3) = 0, 'S', 'E'), 1, 0); i = i + 1; end")
              .arg(kProdutos));
    bloco(QStringLiteral("while (i < 5000) do begin insert into OS_MASTER (CODIGO, DATA_INICIO, HORA_INICIO, SITUACAO) values "
                         "(:i + 1, '2026-12-04', '08:00', iif(mod(:i, 7) = 0, 'C', 'F')); j = 0; "
                         "while (j < 20) do begin insert into OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD) values "
                         "(:i * 20 + :j + 1, :i + 1, mod(:i * 17 + :j, %1) + 1, 1); j = j + 1; end i = i + 1; end")
              .arg(kProdutos));
    // Header and line vary separately: one header in nine has SITUACAO '3', one in four is 'E',
    // and ten of the 50 lines of each have GERA_ES 'N'.
    bloco(QStringLiteral("while (i < 2000) do begin insert into NFE_MASTER (CODIGO, NUMERO, SITUACAO, MOVIMENTO, DATA_EMISSAO) values "
                         "(:i + 1, :i + 1, iif(mod(:i, 9) = 0, '3', '2'), iif(mod(:i, 4) = 0, 'E', 'S'), '2026-12-05'); j = 0; "
                         "while (j < 50) do begin insert into NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, GERA_ES) values "
                         "(:i * 50 + :j + 1, :i + 1, :j + 1, mod(:i * 13 + :j, %1) + 1, 1, iif(mod(:j, 5) = 0, 'N', 'S')); j = j + 1; end "
                         "i = i + 1; end")
              .arg(kProdutos));
    bloco(QStringLiteral("while (i < 1000) do begin insert into DEVOLUCA_COMPRA_M (CODIGO, DATA, SITUACAO, FK_EMPRESA) values "
                         "(:i + 1, '2026-12-06', iif(mod(:i, 2) = 0, 'F', 'A'), 1); j = 0; "
                         "while (j < 100) do begin insert into DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_DEVOLVIDA) "
                         "values (:i * 100 + :j + 1, :i + 1, mod(:i * 7 + :j, %1) + 1, 1); j = j + 1; end i = i + 1; end")
              .arg(kProdutos));
}

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a->banco->connection();
    benchsupport::aplicaEsquema(c);
    massa(c);
    // This second connection is opened after massa has committed; Firebird would not show it
    // uncommitted rows.
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    // The pointer leads into the heap object, so moving the unique_ptr on the next line does not
    // change it.
    ui::setDialogs(&a->dialogos);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// The same balances in one script: every good set to 0, then the rule's grouped queries merged by
// product, each product with documents written once, in one transaction. (The engine of this
// version joins a grouped table to the products row by row, so the script writes the zeros first
// instead: up to twice the recomputation's 20,000 updates, never fewer.)
QString script()
{
    QStringList partes;
    // The five values go through a single arg call, which fills all places in one pass, so a
    // percent sign inside a condition is not taken for another place.
    for (const purchase::MovimentoEstoque &m : purchase::movimentosEstoque(purchase::Saldo::Real))
        partes << QStringLiteral("select %1 PRODUTO, sum(%2) - sum(%3) SALDO %4 where %5 and %1 is not null group by %1")
                      .arg(QLatin1String(m.produto), QString::fromUtf8(m.entrada), QString::fromUtf8(m.saida), QString::fromUtf8(m.origem),
                           QString::fromUtf8(m.condicao));
    const QString mercadoria = purchase::condicaoMercadoria(QStringLiteral("PRODUTO"));
    // The parts need union all: a plain union would merge two sources that give one product the
    // same balance, and 5 + 5 would come out as 5. The terminator is changed to ^ so that the
    // semicolons inside the block do not end it early.
    return QStringLiteral("update PRODUTO set QTD_ATUAL = 0 where ") + mercadoria +
           QStringLiteral(";\nset term ^ ;\nexecute block as declare p integer; declare q numeric(18,4); begin "
                          "for select PRODUTO, sum(SALDO) from (") +
           partes.join(QStringLiteral(" union all ")) +
           QStringLiteral(") group by PRODUTO into :p, :q do update PRODUTO set QTD_ATUAL = :q where CODIGO = :p and ") + mercadoria +
           QStringLiteral("; end^\nset term ; ^\ncommit");
}

void BM_AcertaSaldo_VinteMilProdutosUmMilhaoDeLinhas(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        purchase::TfrmAcertaSaldo t(*a.dados);
        QElapsedTimer relogio;
        // The clock starts after the screen is built, so only Executar is measured.
        relogio.start();
        t.Executar();
        const double segundos = double(relogio.nsecsElapsed()) / 1e9;
        fprintf(stderr, "recalculo_s=%.3f\n", segundos);
        const double isql = benchsupport::leituraIsql(a.banco->path(), {script()}, 1);
        fprintf(stderr, "script_isql_s=%.3f\n", isql);
        if (isql < 0) {
            // What the tool said, for the one reading the run.
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                 a.banco->path()});
            // script() ends in a commit without its semicolon, so the terminator is added here;
            // closing the channel then gives isql-fb the end of its input.
            p.write((script() + QStringLiteral(";\n")).toUtf8());
            p.closeWriteChannel();
            p.waitForFinished(-1);
            fprintf(stderr, "%s\n", p.readAll().constData());
            state.SkipWithError("isql-fb falhou");
        }
        // The script's run falls inside the loop as well, so the round's time is handed over by
        // hand and holds the recomputation alone.
        state.SetIterationTime(segundos);
        state.counters["recalculo_s"] = segundos;
        state.counters["script_isql_s"] = isql;
        state.counters["razao_recalculo_isql"] = isql > 0 ? segundos / isql : 0;
        state.counters["meta_razao"] = 3;
    }
}

BENCHMARK(BM_AcertaSaldo_VinteMilProdutosUmMilhaoDeLinhas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
