// The terminal's two waits: the closing summary (TResumo::ExecutaSql, the batch's lines rebuilt)
// of a batch of 2,000 finished sales among 20,000 sales of other batches, held against isql-fb
// running the same union query on the same database (the goal: within three times its time); and
// a start of the sale screen (data module, terminal row, the sale screen's creation, showing and its
// window on screen) on a shop with 100,000 products, in this process and from a new one (the goal:
// under a second).
#include "EsquemaBench.h"
#include "IsqlBench.h"

#include "checkout/ResumoCaixa.h"
#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "sale/PDV.h"
#include "sale/ui/PDVForm.h"
#include "platform/base/Currency.h"
#include "platform/base/Paths.h"
#include "platform/dialogs/ConsoleDialogs.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

namespace {

constexpr int kLote = 500;          // the batch being closed
constexpr int kVendasDoLote = 2000;
constexpr int kVendasOutras = 20000; // earlier batches, 100 sales each
constexpr int kProdutos = 100000;
constexpr int kUsuario = 1;

struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    testsupport::TempDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
};
std::unique_ptr<Ambiente> g_ambiente;

QVariant dinheiro(const QString &t) { return QVariant::fromValue(base::Currency::fromString(t)); }

void insereVendas(db::Connection &c)
{
    c.execSQL(QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) values (1, 'DINHEIRO', 'D', 'S')"));
    c.execSQL(QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) values (2, 'CARTAO CREDITO', 'C', 'S')"));
    c.execSQL(QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) values (3, 'PIX', 'P', 'S')"));
    c.commit();
    db::Query venda(c), movimento(c), pagamento(c);
    venda.setSql(QStringLiteral("insert into VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TIPO, TOTAL, LOTE, FK_USUARIO) "
                                "values (:C, 1, :S, 'V', :T, :L, :U)"));
    movimento.setSql(QStringLiteral("insert into CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, ENTRADA, SAIDA, "
                                    "FKVENDA, LOTE) values (:C, 2, :U, :H, :E, 0, :V, :L)"));
    pagamento.setSql(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, TROCO) values (:C, :V, :F, :T, :VL, :TR)"));
    std::vector<QVariantList> v, m, p;
    int fpg = 0;
    const auto grava = [&] {
        venda.execBatch(v);
        movimento.execBatch(m);
        pagamento.execBatch(p);
        c.commit();
        v.clear();
        m.clear();
        p.clear();
    };
    for (int i = 1; i <= kVendasDoLote + kVendasOutras; ++i) {
        const bool doLote = i <= kVendasDoLote;
        const int lote = doLote ? kLote : 1 + (i - kVendasDoLote) / 100;
        const QVariant total = dinheiro(QStringLiteral("%1,%2").arg(10 + i % 90).arg(i % 100, 2, 10, QLatin1Char('0')));
        // One sale in twenty was cancelled; their rows stay, as a reopened sale's would.
        v.push_back({i, i % 20 == 0 ? QStringLiteral("C") : QStringLiteral("F"), total, lote, kUsuario});
        m.push_back({i, kUsuario, QStringLiteral("REF.VENDA Nº%1").arg(i), total, i, lote});
        const int forma = 1 + i % 3;
        p.push_back({++fpg, i, forma, forma == 1 ? QStringLiteral("D") : forma == 2 ? QStringLiteral("C") : QStringLiteral("P"),
                     total, dinheiro(QStringLiteral("0"))});
        if (i % 4 == 0) // a second payment of the same sale
            p.push_back({++fpg, i, 1, QStringLiteral("D"), dinheiro(QStringLiteral("5,00")), dinheiro(QStringLiteral("1,50"))});
        if (v.size() == 5000)
            grava();
    }
    grava();
    for (int s = 1; s <= 40; ++s) // the batch's own movements: opening, supplies and withdrawals
        c.execSQL(QStringLiteral("insert into CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, ENTRADA, SAIDA, "
                                 "FKVENDA, LOTE) values (:C, 2, 1, :H, :E, :S, 0, :L)"),
                  {{"C", 900000 + s},
                   {"H", s == 1 ? QStringLiteral("ABERTURA DE CAIXA ") : s % 2 ? QStringLiteral("SUPRIMENTO DE CAIXA") : QStringLiteral("SANGRIA %1").arg(s % 5)},
                   {"E", dinheiro(s % 2 ? QStringLiteral("50") : QStringLiteral("0"))},
                   {"S", dinheiro(s % 2 ? QStringLiteral("0") : QStringLiteral("20"))},
                   {"L", kLote}});
    c.commit();
}

void insereProdutos(db::Connection &c)
{
    db::Query q(c);
    q.setSql(QStringLiteral("insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, TIPO, GRUPO, UNIDADE, DT_CADASTRO, ULT_COMPRA, "
                            "ULT_COMPRA_ANTERIOR, PR_CUSTO, MARGEM, PR_VENDA, PR_CUSTO_ANTERIOR, PR_VENDA_ANTERIOR, QTD_ATUAL, QTD_MIN, "
                            "NCM, ALIQ_ICM, ALIQ_PIS, ALIQ_COF, ATIVO, CODBARRA) values (:C, 1, :D, 'REVENDA', 1, 'UN', '2026-01-02', 0, 0, "
                            "0, 0, :P, 0, 0, 10, 0, '00000000', 0, 0, 0, 'S', :B)"));
    std::vector<QVariantList> linhas;
    for (int i = 1; i <= kProdutos; ++i) {
        linhas.push_back({i, QStringLiteral("PRODUTO %1 DE TESTE").arg(i, 6, 10, QLatin1Char('0')),
                          dinheiro(QStringLiteral("%1,90").arg(1 + i % 200)), QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'))});
        if (linhas.size() == 10000) {
            q.execBatch(linhas);
            c.commit();
            linhas.clear();
        }
    }
}

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a->banco->connection();
    benchsupport::aplicaEsquema(c);
    c.execSQL(QStringLiteral("update or insert into EMPRESA (CODIGO, FANTASIA, RAZAO) values (1, 'LOJA', 'LOJA LTDA') matching (CODIGO)"));
    c.execSQL(QStringLiteral("insert into USUARIOS (CODIGO, LOGIN, ATIVO, SUPERVISOR) values (1, 'CAIXA', 'S', 'S')"));
    c.execSQL(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA, SITUACAO, ID_USUARIO, LOTE) "
                             "values (2, 'CAIXA 01', 'S', 'S', 1, 'A', 1, :L)"),
              {{"L", kLote}});
    c.execSQL(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, EH_CAIXA, EMPRESA) values (:N, 'S', 1)"),
              {{"N", core::TDados::Getcomputer()}});
    c.commit();
    insereVendas(c);
    insereProdutos(c);
    QFile ini(base::pathJoin(a->pasta.path(), QStringLiteral("Banco.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(("[BD]\r\nIP=\r\nPath=" + a->banco->path() + "\r\n").toUtf8());
    ini.close();
    a->programa = std::make_unique<base::ProgramFolderOverride>(a->pasta.path());
    g_ambiente = std::move(a);
    return *g_ambiente;
}

void BM_ResumoCaixa_ExecutaSql(benchmark::State &state)
{
    ambiente();
    core::TDados dados;
    dados.DataModuleCreate();
    dados.idEmpresa = 1;
    dados.idUsuario = kUsuario;
    dados.idCaixa = 2;
    dados.Lote = kLote;
    checkout::TResumo resumo(dados);
    for (auto _ : state) {
        resumo.ExecutaSql(kLote, kUsuario, true);
        benchmark::DoNotOptimize(resumo.qryTabela.recordCount());
    }
    state.counters["linhas"] = resumo.qryTabela.recordCount();
}
BENCHMARK(BM_ResumoCaixa_ExecutaSql)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same union query, its lines written to a file as a user would read them.
void BM_ResumoCaixa_IsqlMesmaConsulta(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const QString sql = checkout::TResumo::sqlMovimento()
                            .replace(QStringLiteral(":U"), QString::number(kUsuario))
                            .replace(QStringLiteral(":L"), QString::number(kLote)) +
                        QStringLiteral(";\n");
    QTemporaryFile saida;
    saida.open();
    for (auto _ : state) {
        if (!benchsupport::isqlParaArquivo(a.banco->path(), sql, saida.fileName()))
            state.SkipWithError("isql-fb failed");
    }
    QFile lido(saida.fileName());
    lido.open(QIODevice::ReadOnly);
    // The lines of the batch, as isql lays them out: one per movement kind or payment form.
    int linhas = 0;
    for (const QByteArray &l : lido.readAll().split('\n'))
        for (const char *h : {"ABERTURA", "SUPRIMENTO", "SANGRIA", "DINHEIRO", "CARTAO", "PIX"})
            if (l.startsWith(h))
                ++linhas;
    state.counters["linhas"] = double(linhas) / double(state.iterations()); // isql adds each run to the file
}
BENCHMARK(BM_ResumoCaixa_IsqlMesmaConsulta)->Unit(benchmark::kMillisecond)->UseRealTime();

// From nothing to the sale screen shown with the register's sale open: the data module connects,
// the screen is created (terminal row, product search statement) and shown over its window.
// False when it did not show with the register open.
bool partidaTelaDeVenda()
{
    core::TDados dados;
    core::Dados = &dados;
    dados.DataModuleCreate();
    dados.idEmpresa = 1;
    dados.idUsuario = kUsuario; // signed in: the login is the operator's time
    dados.vUsuario = QStringLiteral("CAIXA");
    core::reabre(dados.qryEmpresa);
    dados.qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    core::TDMEstoque estoque(dados);
    sale::TFrmPDV logica(dados, estoque);
    saleui::PDVForm janela(logica);
    logica.FormCreate();
    logica.FormShow();
    janela.show();
    QApplication::processEvents();
    const bool mostrou = janela.isVisible() && logica.CaixaAberto;
    logica.fechar = true;
    janela.close();
    core::Dados = nullptr;
    return mostrou;
}

void BM_PDV_PartidaAteTelaDeVenda(benchmark::State &state)
{
    ambiente();
    for (auto _ : state)
        if (!partidaTelaDeVenda())
            state.SkipWithError("the sale screen did not show with the register open");
}
BENCHMARK(BM_PDV_PartidaAteTelaDeVenda)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

const char *const kPapelPartida = "--partida-pdv";

// The same from a new process: the program image loads, Qt starts and the embedded engine attaches.
void BM_PDV_PartidaFriaAteTelaDeVenda(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        QProcess processo;
        processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processo.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kPapelPartida), a.pasta.path()});
        if (!processo.waitForFinished(60000) || processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0) {
            state.SkipWithError("the sale screen did not show");
            break;
        }
    }
}
BENCHMARK(BM_PDV_PartidaFriaAteTelaDeVenda)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ui::ConsoleDialogs dialogos; // a message of a start goes to the error output
    ui::setDialogs(&dialogos);
    if (argc >= 3 && qstrcmp(argv[1], kPapelPartida) == 0) {
        base::ProgramFolderOverride programa(QString::fromLocal8Bit(argv[2]));
        return partidaTelaDeVenda() ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_ambiente.reset(); // the database goes while the engine's client is still loaded
    return 0;
}
