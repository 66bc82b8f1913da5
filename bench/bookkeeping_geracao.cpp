// The whole F2 run of both SPED generation dialogs on a month of 10,000 documents of 5 items each:
// staging, filling (block C in passes) and writing. Reported per dialog: the whole run, the fill
// and write after the staging (elapsed and processor time, the latter less shaken by a busy
// machine), the peak memory of the whole run and of the fill and write, and the same bytes
// through a plain buffered write in a process of its own, forked at the end of the run. Beside them,
// the engine's own share: the bare reads of the rows the file is made of, by isql-fb on the same
// database (the goal: the fill and write within twice that read plus the plain write) and by the
// program's own database calls.
#include "IsqlBench.h"
#include "MassaSpedBench.h"
#include "MedidasBench.h"

#include "bookkeeping/geracao/SpedSP.h"
#include "bookkeeping/geracao/CamposSped.h"
#include "bookkeeping/geracao/SpedSf.h"
#include "core/Sessao.h"
#include "platform/base/Paths.h"
#include "platform/dialogs/Dialogs.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <type_traits>

namespace {

using namespace benchsupport;

// Answers every question with yes (the month was generated before) and shows nothing.
class SempreSim : public ui::Dialogs {
public:
    void information(const QString &, const QString &) override {}
    void warning(const QString &, const QString &) override {}
    void error(const QString &texto, const QString &) override { erro = texto; }
    bool question(const QString &, const QString &) override { return true; }
    bool confirmaSimNao(const QString &, const QString &) override { return true; }
    bool confirmacao(const QString &, const QString &) override { return true; }
    QString inputBox(const QString &, const QString &, const QString &d) override { return d; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    QString choosePrinter(const QString &) override { return {}; }
    QString erro;
};

struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    core::Sessao sessao;
    std::unique_ptr<bookkeeping::TDadosSped> sped;
    QTemporaryDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
    SempreSim dialogos;
};
std::unique_ptr<Ambiente> g_ambiente;

// The peak resident size starts again from the current one (Linux), so that the peak read
// afterwards is that of the fill and write (the plain write's child keeps the one it was forked with).
void reiniciaPico() { std::ofstream("/proc/self/clear_refs") << "5"; }

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->banco = bancoComMassaSped();
    a->sessao.nometerminal = QStringLiteral("BENCH");
    a->sessao.idEmpresa = 1;
    a->sped = std::make_unique<bookkeeping::TDadosSped>(a->banco->connection(), a->sessao);
    a->programa = std::make_unique<base::ProgramFolderOverride>(a->pasta.path());
    ui::setDialogs(&a->dialogos);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// The floor the engine sets: the processor time of the bare statements that hand over the staged
// rows the file is made of (the documents, the items the dialog writes, the summaries and block
// 0's tables), each read once and its rows thrown away, nothing converted or kept. The lower of
// two rounds: the first after a commit also pays for collecting the rows the generation deleted.
QStringList leiturasDoArquivo(bool fiscal)
{
    const QString documentos = QStringLiteral("select %1 from sped_c100 where fk_sped = 1 order by ind_oper, num_doc, codigo")
                                   .arg(bookkeeping::campos::kColunasDocumento);
    QString itens = QStringLiteral("select %1 from sped_c100 c join sped_c170 i on i.fk_c100 = c.codigo where c.fk_sped = 1"
                                   " and c.cod_mod in ('55', '65')")
                        .arg(QStringLiteral("i.") + bookkeeping::campos::kColunasItem.split(QStringLiteral(", ")).join(QStringLiteral(", i.")));
    itens += fiscal ? QStringLiteral(" and c.ind_oper = '0'") : QStringLiteral(" and c.cod_sit not in ('02', '03', '04', '05')");
    QStringList sqls{documentos, itens, QStringLiteral("select * from sped_participantes where fk_sped = 1"),
                     QStringLiteral("select * from sped_unidade where fk_sped = 1"),
                     QStringLiteral("select * from sped_produtos where fk_sped = 1")};
    if (fiscal)
        sqls << QStringLiteral("select fk_c100, cst_icms, cfop, aliq_icms, vl_opr, vl_bc_icms, vl_icms, vl_bc_icms_st,"
                               " vl_icms_st, vl_red_bc, vl_ipi from sped_c190")
             << QStringLiteral("select distinct i.fk_produto, i.fk_unidade from sped_c170 i join sped_c100 c on"
                               " c.codigo = i.fk_c100 where c.fk_sped = 1 and c.ind_oper = '0' and c.cod_mod in ('55', '65')");
    return sqls;
}

double leituraDoMotor(db::Connection &c, bool fiscal)
{
    const QStringList sqls = leiturasDoArquivo(fiscal);
    double menor = 0;
    for (int rodada = 0; rodada < 2; ++rodada) {
        const double cpu = segundosCpu();
        for (const QString &sql : sqls)
            c.run(sql, {});
        const double gasto = segundosCpu() - cpu;
        menor = rodada == 0 ? gasto : std::min(menor, gasto);
    }
    return menor;
}

template <typename Dialogo>
void geracao(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        Dialogo d(a.banco->connection(), a.sessao, *a.sped);
        d.FormCreate();
        d.dtIni = QDate(2026, 3, 1);
        d.dtIniExit();
        // The fill and the writing start with the step after the staging.
        QElapsedTimer total, preenchimento;
        double cpuPreenchimento = 0;
        long picoAntes = 0;
        d.Carregar = [&](const QString &texto, const std::function<void()> &trabalho) {
            if (texto == u"Gerando Sped...") {
                picoAntes = picoMemoriaKb();
                reiniciaPico();
                cpuPreenchimento = segundosCpu();
                preenchimento.start();
            }
            trabalho();
        };
        const double cpuTotal = segundosCpu();
        total.start();
        d.cxGerarClick();
        const double segundos = double(total.nsecsElapsed()) / 1e9;
        const double segundosPreenchimento = double(preenchimento.nsecsElapsed()) / 1e9;
        cpuPreenchimento = segundosCpu() - cpuPreenchimento;
        const double cpuGeracao = segundosCpu() - cpuTotal;
        const long picoPreenchimento = picoMemoriaKb();
        if (!a.dialogos.erro.isEmpty())
            state.SkipWithError(a.dialogos.erro.toStdString().c_str());
        const QString arquivo = d.caminhoArquivo();
        // A copy of the file kept where asked, so that runs before and after a change can be compared.
        if (const QByteArray copia = qgetenv("RIDA_BENCH_COPIA"); !copia.isEmpty())
            QFile::copy(arquivo, QDir(QString::fromLocal8Bit(copia)).filePath(QFileInfo(arquivo).fileName()));
        const Medida simples = emProcessoProprio([&] { return escritaSimples(arquivo, a.pasta.filePath("copia.txt")); });
        constexpr bool fiscal = std::is_same_v<Dialogo, bookkeeping::TFrmSpedSf>;
        const double motor = leituraDoMotor(a.banco->connection(), fiscal);
        a.banco->connection().commit(); // isql-fb, another attachment, sees the staged rows
        const double isql = leituraIsql(a.banco->path(), leiturasDoArquivo(fiscal));
        if (isql < 0)
            state.SkipWithError("isql-fb falhou");
        state.SetIterationTime(segundos);
        state.counters["geracao_s"] = segundos;
        state.counters["geracao_cpu_s"] = cpuGeracao;
        state.counters["preenche_grava_s"] = segundosPreenchimento;
        state.counters["preenche_grava_cpu_s"] = cpuPreenchimento;
        state.counters["escrita_simples_s"] = simples.segundos;
        state.counters["escrita_simples_cpu_s"] = simples.segundosCpu;
        state.counters["razao_tempo_preenche_grava"] = simples.segundos > 0 ? segundosPreenchimento / simples.segundos : 0;
        state.counters["razao_cpu_preenche_grava"] = simples.segundosCpu > 0 ? cpuPreenchimento / simples.segundosCpu : 0;
        state.counters["leitura_motor_cpu_s"] = motor;
        state.counters["razao_cpu_leitura_motor"] = simples.segundosCpu > 0 ? motor / simples.segundosCpu : 0;
        // The goal: the fill and write within twice the engine's read of the same rows and the plain write.
        state.counters["leitura_isql_s"] = isql;
        state.counters["razao_preenche_grava_isql"] = isql > 0 ? segundosPreenchimento / (isql + simples.segundos) : 0;
        state.counters["meta_razao_preenche_grava_isql"] = 2;
        state.counters["razao_preenche_grava_leitura_motor"] =
            motor > 0 ? cpuPreenchimento / (motor + simples.segundosCpu) : 0;
        state.counters["pico_kb_processo"] = double(std::max(picoAntes, picoPreenchimento));
        state.counters["pico_kb_preenche_grava"] = double(picoPreenchimento);
        state.counters["pico_kb_escrita_simples"] = double(simples.picoKb);
        state.counters["razao_memoria_preenche_grava"] =
            simples.picoKb > 0 ? double(picoPreenchimento) / double(simples.picoKb) : 0;
        state.counters["arquivo_mb"] = double(QFileInfo(arquivo).size()) / 1e6;
    }
}

void BM_SpedFiscal_F2DoMes(benchmark::State &state) { geracao<bookkeeping::TFrmSpedSf>(state); }
void BM_SpedContribuicoes_F2DoMes(benchmark::State &state) { geracao<bookkeeping::TFrmSpedSP>(state); }

BENCHMARK(BM_SpedFiscal_F2DoMes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SpedContribuicoes_F2DoMes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// The database and the dialogs are given back before the program's static objects go.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ui::setDialogs(nullptr);
    g_ambiente.reset();
    return 0;
}
