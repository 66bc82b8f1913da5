// The push of registers to the web app (20,000 products, 5,000 customers and the cities) into a
// real MariaDB server, each web row committed on its own as the push does, held against, in the
// same run, isql-fb selecting the same rows and the mariadb client loading the same rows from one
// SQL file (the goal: within three times the two references together).
#include "MainBench.h"
#include "EsquemaBench.h"
#include "IsqlBench.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "orders/DadosWeb.h"
#include "orders/Sincronizar.h"
#include "support/ServidorMariaDb.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// Times the copying of registers from the local Firebird database to the web app's MariaDB tables,
// and the reading and the loading taken alone. ambiente prepares the database, the MariaDB server
// and the objects that connect to them on its first call, and the three runs share them through
// g_ambiente. insereCadastros fills the source side, while the script for the mariadb client
// rebuilds the same values by formula, so a change in one has to be made in the other. The push
// and the client write to the same web tables, which limpaWeb empties off the clock before each
// round.
constexpr int kProdutos = 20000;
constexpr int kClientes = 5000;
constexpr int kCidades = 500;

// Destroyed from the bottom up: web goes while the server and the dados it was built on still
// exist.
struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
    std::unique_ptr<testsupport::ServidorMariaDb> servidor;
    std::unique_ptr<orders::TDadosWeb> web;
};
std::unique_ptr<Ambiente> g_ambiente;

void insereCadastros(db::Connection &c)
{
    db::Query p(c);
    p.setSql(QStringLiteral("insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, TIPO, CODBARRA, REFERENCIA, UNIDADE, PR_CUSTO, PR_VENDA, "
                            "QTD_ATUAL, ATIVO, GRUPO, DT_CADASTRO, ULT_COMPRA, ULT_COMPRA_ANTERIOR, MARGEM, PR_CUSTO_ANTERIOR, "
                            "PR_VENDA_ANTERIOR, QTD_MIN, NCM, ALIQ_ICM, ALIQ_PIS, ALIQ_COF) values (:C, 1, :D, 'MERCADORIA', :B, :R, "
                            "'UN', 5, 10, 100, 'S', 1, '2026-01-02', 0, 0, 100, 5, 10, 0, '61091000', 0, 0, 0)"));
    std::vector<QVariantList> linhas;
    // The barcode is 789 plus the number padded to ten digits: product 7 gets 7890000000007.
    for (int i = 1; i <= kProdutos; ++i)
        linhas.push_back({i, QStringLiteral("PRODUTO %1").arg(i), QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')),
                          QStringLiteral("REF%1").arg(i)});
    p.execBatch(linhas);
    c.commit();
    db::Query pe(c);
    // :R fills both RAZAO and FANTASIA, so three values serve four places.
    pe.setSql(QStringLiteral("insert into PESSOA (CODIGO, EMPRESA, TIPO, CNPJ, IE, RAZAO, FANTASIA, ENDERECO, NUMERO, CODMUN, MUNICIPIO, "
                             "BAIRRO, UF, CEP, CELULAR1, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO) values (:C, 1, 'FISICA', "
                             ":D, '', :R, :R, 'RUA A', '1', 2211001, 'TERESINA', 'CENTRO', 'PI', '64000000', '86999990000', 'S', 'N', "
                             "'N', 'N', 'N', 'N', 'S', '2026-01-02')"));
    // The vector still holds the products, four values a row, which must not go into the statement
    // for PESSOA.
    linhas.clear();
    // Codes start at 100001, well away from code 1, which the delete in ambiente spares. The CNPJ
    // value has eleven digits, past the range of a 32-bit int, hence the LL.
    for (int i = 1; i <= kClientes; ++i)
        linhas.push_back({100000 + i, QStringLiteral("%1").arg(10000000000LL + i), QStringLiteral("CLIENTE %1").arg(i)});
    pe.execBatch(linhas);
    c.commit();
    // Cities already in the table would add rows that the mariadb script does not have.
    c.execSQL(QStringLiteral("delete from CIDADE"));
    db::Query ci(c);
    ci.setSql(QStringLiteral("insert into CIDADE (CODIGO, DESCRICAO, UF, CODUF) values (:C, :D, 'PI', 22)"));
    linhas.clear();
    for (int i = 1; i <= kCidades; ++i)
        linhas.push_back({2200000 + i, QStringLiteral("CIDADE %1").arg(i)});
    ci.execBatch(linhas);
    c.commit();
}

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a->banco->connection();
    benchsupport::aplicaEsquema(c);
    c.execSQL(QStringLiteral("delete from PESSOA where CODIGO > 1"));
    c.execSQL(QStringLiteral("delete from PRODUTO"));
    c.commit();
    insereCadastros(c);
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    a->servidor = std::make_unique<testsupport::ServidorMariaDb>();
    a->web = std::make_unique<orders::TDadosWeb>(*a->dados);
    // The parameters come from the server object, so it has to be created first.
    a->web->ConexaoAPP.setParams(a->servidor->parametros());
    g_ambiente = std::move(a);
    return *g_ambiente;
}

void limpaWeb(Ambiente &a)
{
    a.servidor->executa({QStringLiteral("delete from pessoa"), QStringLiteral("delete from produto"), QStringLiteral("delete from cidade")});
}

// The push as "Executar" runs it, without the window's pauses.
void BM_Sincronizar_Push(benchmark::State &state)
{
    Ambiente &a = ambiente();
    orders::TFrmSincronizar tela(*a.dados, *a.web);
    qint64 linhas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        limpaWeb(a);
        state.ResumeTiming();
        a.web->reconecta();
        // C++ does not fix the order in which these operands are called, so none of the three may
        // rely on another having run first.
        linhas = tela.SincronizaClientes() + tela.SincronizaCidades() + tela.SincronizaProdutos();
    }
    state.counters["linhas"] = double(linhas);
    // Rows of one round times the rounds, divided by the elapsed time: 25,500 rows in 10 seconds
    // would show as 2,550.
    state.counters["linhas/s"] = benchmark::Counter(double(linhas) * double(state.iterations()), benchmark::Counter::kIsRate);
}
// The count is fixed at one; without it the library would choose how often to repeat the push.
BENCHMARK(BM_Sincronizar_Push)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// isql-fb selecting the same rows.
void BM_Sincronizar_IsqlMesmasLinhas(benchmark::State &state)
{
    Ambiente &a = ambiente();
    a.dados->Conexao.commit();
    for (auto _ : state) {
        const double s = benchsupport::leituraIsql(
            a.banco->path(),
            {QStringLiteral("select CODIGO, TIPO, CNPJ, IE, FANTASIA, RAZAO, ENDERECO, NUMERO, CODMUN, MUNICIPIO, BAIRRO, UF, CEP, "
                            "CELULAR1 from PESSOA where EMPRESA = 1 and CLI = 'S' and ATIVO = 'S' order by CODIGO"),
             QStringLiteral("select CODIGO, DESCRICAO, CODUF, UF from CIDADE order by DESCRICAO"),
             QStringLiteral("select CODIGO, TIPO, DESCRICAO, CODBARRA, REFERENCIA, UNIDADE, PR_CUSTO, PR_VENDA, QTD_ATUAL from PRODUTO "
                            "where EMPRESA = 1 and ATIVO = 'S' order by CODIGO")},
            1);
        // The run is registered with UseManualTime, so each round has to hand over its own time
        // here, in seconds.
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_Sincronizar_IsqlMesmasLinhas)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// The mariadb client loading the same rows from one SQL file, one statement (and commit) a row.
void BM_Sincronizar_ClienteMariadb(benchmark::State &state)
{
    Ambiente &a = ambiente();
    QTemporaryFile arquivo;
    arquivo.open();
    QByteArray sql;
    // Same numbers as in insereCadastros: customer 1 has 10000000001 as cnpj and 100001 as
    // codigolocal.
    for (int i = 1; i <= kClientes; ++i)
        sql += QStringLiteral("insert into pessoa (tipo, cnpj, ie, fantasia, razao, endereco, complemento, numero, codmun, municipio, "
                              "bairro, uf, cep, celular1, isento, codigolocal) values ('FISICA', '%1', '', 'CLIENTE %2', 'CLIENTE %2', "
                              "'RUA A', '', '1', 2211001, 'TERESINA', 'CENTRO', 'PI', '64000000', '86999990000', '0', %3);\n")
                   .arg(10000000000LL + i)
                   .arg(i)
                   .arg(100000 + i)
                   .toUtf8();
    for (int i = 1; i <= kCidades; ++i)
        sql += QStringLiteral("insert into cidade (codigo, descricao, coduf, uf) values (%1, 'CIDADE %2', 22, 'PI');\n").arg(2200000 + i).arg(i).toUtf8();
    for (int i = 1; i <= kProdutos; ++i)
        sql += QStringLiteral("insert into produto (tipo, descricao, codbarra, referencia, unidade, pr_custo, pr_venda, qtd_atual, codigo) "
                              "values ('MERCADORIA', 'PRODUTO %1', '789%2', 'REF%1', 'UN', 5, 10, 100, %1);\n")
                   .arg(i)
                   .arg(i, 10, 10, QLatin1Char('0'))
                   .toUtf8();
    arquivo.write(sql);
    // The client opens the file by name in another process and would miss whatever is still in
    // this one's buffer.
    arquivo.flush();
    const QString cliente = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
    const QStringList endereco = a.servidor->endereco().split(u':');
    for (auto _ : state) {
        state.PauseTiming();
        limpaWeb(a);
        state.ResumeTiming();
        QProcess p;
        p.setStandardInputFile(arquivo.fileName());
        // The client accepts --no-defaults only as the first option, and -p takes a password only
        // when joined to it without a space.
        p.start(cliente, {QStringLiteral("--no-defaults"), QStringLiteral("-h"), endereco[0], QStringLiteral("-P"), endereco[1],
                          QStringLiteral("-u") + testsupport::ServidorMariaDb::usuario(),
                          QStringLiteral("-p") + testsupport::ServidorMariaDb::senha(), testsupport::ServidorMariaDb::baseDeDados()});
        // -1 waits without a time limit. A client that is not installed gives an empty path, and
        // waitForFinished then returns false.
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError(p.readAllStandardError().constData());
    }
    state.counters["linhas"] = kClientes + kCidades + kProdutos;
}
BENCHMARK(BM_Sincronizar_ClienteMariadb)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // The callback lets rodaBenchmarks destroy the environment, rather than leaving it to the
    // destruction of globals when the program exits.
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
