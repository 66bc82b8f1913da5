// The road CT-e list ("CTe", ConsCTeRodoForm) over 50,000 CT-e of one company spread over six
// months and every status: a keystroke in its search box (the text edited, the list's select and
// its sum run, the grid filled again and repainted) on the "Transmitido" tab of the month, sorted
// by number as the list opens, beside isql-fb running the same statements with the same values on
// the same database in the same run, its start and attachment taken off (the goal: the keystroke
// within twice its time, "razao" at most "meta_razao").
#include "MainBench.h"
#include "IsqlBench.h"
#include "TransporteBench.h"

#include "core/Dados.h"
#include "fiscal/DmNFe.h"
#include "platform/base/Clock.h"
#include "platform/dialogs/Dialogs.h"
#include "support/ScriptedDialogs.h"
#include "transport/ConsCTeRodo.h"
#include "transport/DmCTe.h"
#include "transport/ui/ConsCTeRodoForm.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr int kConhecimentos = 50000;
// The list opens on the month of today: June, the last of the six months the rows are spread on.
const QDateTime kAgora(QDate(2026, 6, 28), QTime(10, 11, 12));

struct Ambiente : benchsupport::BancoTransporte {
    std::unique_ptr<transport::TdmCTe> dm;
    testsupport::ScriptedDialogs dialogos;
};
std::unique_ptr<Ambiente> g_ambiente;

// The 50,000 rows in one statement of the engine's own: numbers 1 to 50,000, seven of ten
// transmitted (with a stored cteProc of the size a CT-e of a few NF-e has), the others open,
// cancelled or duplicated, dated day after day over January to June.
void insereConhecimentos(Ambiente &a)
{
    a.executa(u"execute block as declare i integer = 1; declare s varchar(1); begin while (i <= %1) do begin "
              "s = substring('TTTTTTTACD' from mod(i, 10) + 1 for 1); "
              "insert into CTE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, TIPO, SITUACAO, CHAVE, PROTOCOLO, XML, DATA,"
              " CFOP, CODMUNINI, UFINI, CODMUNFIM, UFFIM, FKTRANSPORTADOR, FK_REMETENTE, FK_DESTINATARIO, TOMADOR,"
              " FK_VEICULO, FINALIDADE, DOCUMENTO, METRAGEM, QTD, VALOR_CARGA, VALOR_SERVICO, RECEBIDO, TOTAL, CST_ICMS,"
              " BASE_ICMS, ALIQUOTA_ICMS, VALOR_ICMS) values (:i, 1, :i, 1, 57, 'RODO', :s,"
              " '352606112223330001815700100' || lpad(cast(:i as varchar(9)), 9, '0') || '1000000' || mod(:i, 10),"
              " case when :s in ('T', 'C') then '135260' || lpad(cast(:i as varchar(9)), 9, '0') end,"
              " case when :s in ('T', 'C') then '<cteProc>' || rpad('', 3000, 'x') || '</cteProc>' end,"
              " dateadd(mod(:i, 180) day to date '2026-01-01'), 5353, 3550308, 'SP', 3304557, 'RJ', 1, 1, 1, '0',"
              " 'CTE1A23', 0, 'N', '1', 1250.125, 15000.50, 100 + mod(:i, 900), 100 + mod(:i, 900), 0, '00',"
              " 100 + mod(:i, 900), 12, 12); "
              "i = i + 1; end end"_s.arg(kConhecimentos));
}

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->empresa();
    a->executa(u"update EMPRESA set PESQUISA_POR_PARTE = 'N' where CODIGO = 1"_s);
    insereConhecimentos(*a);
    a->abreEmpresa();
    a->dm = std::make_unique<transport::TdmCTe>(*a->dados, *a->nfe);
    ui::setDialogs(&a->dialogos);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// A value as isql-fb reads it written into the statement.
QString literal(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return u'\'' + v.toDate().toString(u"yyyy-MM-dd"_s) + u'\'';
    if (v.metaType().id() == QMetaType::QString)
        return u'\'' + v.toString().replace(u'\'', u"''"_s) + u'\'';
    return v.toString();
}

// The list's statements for `filtro` as the keystroke runs them, its values written in: the
// company's search mode, the rows of the tab and the sum under the grid.
QStringList mesmosComandos(const transport::FiltroCTeRodo &filtro, bool soLista)
{
    const transport::SelectCTeRodo s = transport::SelectDaLista(filtro, 1);
    QString lista = s.sql;
    for (auto it = s.parametros.cbegin(); it != s.parametros.cend(); ++it)
        lista.replace(QRegularExpression(u':' + it.key() + u"\\b"_s), literal(it.value()));
    if (soLista)
        return {lista};
    const qsizetype where = lista.indexOf(u" where "_s), order = lista.lastIndexOf(u" order by "_s);
    return {u"select PESQUISA_POR_PARTE from EMPRESA where CODIGO = 1"_s, lista,
            u"select coalesce(sum(VALOR_SERVICO), 0) as T from CTE_MASTER"_s + lista.mid(where, order - where)};
}

// The search box after the keystroke, on the number column: one digit (every number that starts
// with it, about a fifth of the month's transmitted rows), the whole number of one CT-e of the
// month, or emptied by a backspace (every transmitted CT-e of the month).
QString texto(const benchmark::State &state)
{
    static const QString textos[] = {u"1"_s, u"4311"_s, QString()};
    return textos[state.range(0)];
}

void BM_ConsCTe_TeclaContraIsql(benchmark::State &state)
{
    base::ClockOverride relogio(kAgora);
    Ambiente &a = ambiente();
    transportui::ConsCTeRodoForm tela(*a.dados, *a.dm);
    tela.resize(1024, 700);
    tela.show();
    QApplication::processEvents();
    const QString t = texto(state);
    const auto tecla = [&] {
        // What a key in the box does: the text edited, the list filtered, the grid painted.
        tela.edtLocalizar->setText(t);
        emit tela.edtLocalizar->textEdited(t);
        QApplication::processEvents();
    };
    tecla(); // warm: the statements prepared once, as after the first key of the day

    transport::FiltroCTeRodo filtro;
    filtro.aba = 0; // "Transmitido"
    filtro.de = QDate(kAgora.date().year(), kAgora.date().month(), 1);
    filtro.ate = kAgora.date();
    filtro.coluna = 0; // "Número", newest first as the list opens
    filtro.decrescente = true;
    filtro.busca = t;
    a.dados->Conexao.commit(); // isql-fb reads the file as another program
    const double isql = benchsupport::leituraIsql(a.banco->path(), mesmosComandos(filtro, false), 3);
    const double isqlLista = benchsupport::leituraIsql(a.banco->path(), mesmosComandos(filtro, true), 3);
    if (isql < 0 || isqlLista < 0) {
        state.SkipWithError("isql-fb failed");
        return;
    }
    qint64 ns = 0;
    for (auto _ : state) {
        QElapsedTimer relogioTecla;
        relogioTecla.start();
        tecla();
        ns += relogioTecla.nsecsElapsed();
    }
    const double segundos = double(ns) / 1e9 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["linhas"] = tela.grade->rowCount();
    state.counters["tecla_ms"] = segundos * 1e3;
    state.counters["isql_mesmos_comandos_ms"] = isql * 1e3;
    state.counters["isql_so_lista_ms"] = isqlLista * 1e3;
    state.counters["razao"] = isql > 0 ? segundos / isql : 0;
    state.counters["razao_so_lista"] = isqlLista > 0 ? segundos / isqlLista : 0;
    state.counters["meta_razao"] = 2;
    tela.close();
}
BENCHMARK(BM_ConsCTe_TeclaContraIsql)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
