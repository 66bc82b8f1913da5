// The NFC-e screen's list filter (localiza: company, period, status tab, order by series and
// number) over 200,000 authorised receipts of one month, beside isql-fb running the same select
// on the same database, its rows read back as text (the goal: within twice its time).
#include "MainBench.h"
#include "EsquemaBench.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "fiscal/DmNFe.h"
#include "fiscal/NFCe.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>


namespace {

// Must be a multiple of the 20,000 rows of a batch, since insereRecibos writes full batches only:
// 200,000 gives 10.
constexpr int kRecibos = 200000;
// First day of the only month that has receipts. The isql select spells the same period out as
// literals.
const QDate kMes(2026, 3, 1);

// TdmNFe and TDMEstoque are built on *dados, so they are declared after it and destroyed before
// it; the database, declared first, goes last.
struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
    std::unique_ptr<fiscal::TdmNFe> nfe;
    std::unique_ptr<core::TDMEstoque> estoque;
};
std::unique_ptr<Ambiente> g_ambiente;

// Stores the receipts straight in NFCE_MASTER, without items. All have status 'T', company 1 and a
// day from 1 to 28 of March, so a filter on those three values leaves none out and the list is
// read at full size.
void insereRecibos(db::Connection &c)
{
    c.execSQL(QStringLiteral("update or insert into EMPRESA (CODIGO, FANTASIA, PESQUISA_POR_PARTE) values (1, 'LOJA', 'N') "
                             "matching (CODIGO)"));
    c.commit();
    db::Query q(c);
    q.setSql(QStringLiteral("insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, MODELO, SITUACAO, FKEMPRESA, ID_CLIENTE, "
                            "DATA_EMISSAO, CHAVE, PROTOCOLO, TOTAL, FK_CAIXA, FK_USUARIO, FK_VENDEDOR) "
                            "values (:C, :N, '1', '65', 'T', 1, 1, :D, :CH, :P, :T, 1, 1, 1)"));
    std::vector<QVariantList> linhas;
    for (int i = 1; i <= kRecibos; ++i) {
        // 27 fixed digits plus the counter padded to 17 give the 44 of a key, unique to each
        // receipt.
        const QString chave = QStringLiteral("352603341287450001526500100%1").arg(i, 17, 10, QLatin1Char('0'));
        // Six values in the order of the placeholders :C, :N, :D, :CH, :P and :T; the totals cycle
        // from 10 to 309.
        linhas.push_back({i, i, kMes.addDays(i % 28), chave, QStringLiteral("1352600%1").arg(i, 8, 10, QLatin1Char('0')),
                          QVariant::fromValue(base::Currency(10 + i % 300))});
        // Rows wait in memory until 20,000 are ready, then go in one batch with its own commit. A
        // remainder after the loop would not be written.
        if (linhas.size() == 20000) {
            q.execBatch(linhas);
            c.commit();
            linhas.clear();
        }
    }
}

// Builds the environment once and hands the same one to both benchmarks. The receipts are
// committed before TDados opens its own connection, so they are visible to it.
Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    benchsupport::aplicaEsquema(a->banco->connection());
    insereRecibos(a->banco->connection());
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    a->nfe = std::make_unique<fiscal::TdmNFe>(*a->dados);
    a->estoque = std::make_unique<core::TDMEstoque>(*a->dados);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// Only localiza() and the record count are timed. vOrdem asks for descending order, to match the
// DESC on NUMERO in the isql select; the two must change together.
void BM_NFCe_FiltroDaLista(benchmark::State &state)
{
    Ambiente &a = ambiente();
    fiscal::TfrmNFCe tela(*a.dados, *a.nfe, *a.estoque);
    tela.DataInicial = kMes;
    tela.DataFinal = kMes.addMonths(1).addDays(-1);
    tela.vOrdem = QStringLiteral(" DESC");
    for (auto _ : state) {
        tela.localiza();
        benchmark::DoNotOptimize(tela.qryNFCe.recordCount());
    }
    state.counters["recibos"] = tela.qryNFCe.recordCount();
}
BENCHMARK(BM_NFCe_FiltroDaLista)->Unit(benchmark::kMillisecond)->UseRealTime();

// The left joins keep a receipt in the result even if its customer, till, seller or user has no
// row, so the joins drop none of the 200,000.
void BM_NFCe_IsqlMesmoSelect(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const QString sql =
        QStringLiteral("select vm.*, p.RAZAO, p.WHATSAPP, p.EMAIL1, c.DESCRICAO as CAIXA, v.NOME as VENDEDOR, u.LOGIN "
                       "from NFCE_MASTER vm left join PESSOA p on p.CODIGO = vm.ID_CLIENTE "
                       "left join CONTAS c on c.CODIGO = vm.FK_CAIXA left join VENDEDORES v on v.CODIGO = vm.FK_VENDEDOR "
                       "left join USUARIOS u on u.CODIGO = vm.FK_USUARIO where vm.CODIGO > 0 and vm.FKEMPRESA = 1 "
                       "and vm.DATA_EMISSAO between '2026-03-01' and '2026-03-31' and vm.SITUACAO = 'T' "
                       "order by vm.SERIE, vm.NUMERO DESC;\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(testsupport::isql(a.banco->path(), sql).size());
}
BENCHMARK(BM_NFCe_IsqlMesmoSelect)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The lambda lets the helper free the database and the modules before static destruction. It needs
// no capture, as g_ambiente has static storage.
int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
