// A SPED Fiscal month of goods documents (five items and two C190 lines each) filled and written
// through the component in passes of 1,000 and of 200 documents, held against a snprintf and fwrite
// loop writing the same bytes (the goal: within twice its time) and against a plain buffered write
// of the same lines: the ratios of time and of peak memory, and the peak at a tenth of the month
// against the peak at its end (flat when each pass frees what it wrote). Each side runs in a process
// of its own, so that one's peak memory never counts for the other. The month of a million documents
// runs only in the long mode (RIDA_BENCH_LONGO=1).
#include "sped/icms-ipi/DAZuSPEDFiscal.h"

#include "SpedFiscalBench.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace spedfiscal;
using benchsupport::Medida;

base::Currency centavos(qint64 c)
{
    return base::Currency::fromRaw(c * 100);
}

// The texts of the month as a generation has them: read from its tables once and shared by every
// register that takes them (participants, items, codes), so that the time goes to the component,
// not to the making of the test data. Only the document's number and key are new texts each.
struct Textos {
    std::vector<QString> participantes, itens, numeros;
    QString modelo = QStringLiteral("55"), serie = QStringLiteral("1"), unidade = QStringLiteral("UN"),
            cst000 = QStringLiteral("000"), cst060 = QStringLiteral("060"), cfop5102 = QStringLiteral("5102"),
            cfop5405 = QStringLiteral("5405"), cst01 = QStringLiteral("01");
    Textos()
    {
        for (int i = 0; i < 500; ++i)
            participantes.push_back(QString::number(i));
        for (int i = 0; i < 3005; ++i)
            itens.push_back(QString::number(i));
        for (int i = 0; i <= 5; ++i)
            numeros.push_back(QString::number(i));
    }
};

void documento(TBloco_C &c, int n)
{
    static const Textos t;
    TRegistroC100 *d = c.RegistroC100New();
    d->IND_OPER = tpSaidaPrestacao;
    d->COD_PART = t.participantes[size_t(n % 500)];
    d->COD_MOD = t.modelo;
    d->SER = t.serie;
    d->NUM_DOC = benchsupport::comNumero({}, n);
    d->CHV_NFE = benchsupport::comNumero(u"3524011122233300018155001", n, 19);
    d->DT_DOC = d->DT_E_S = QDate(2024, 3, 1 + n % 28);
    d->VL_DOC = d->VL_MERC = centavos(15 * 2743);
    d->IND_PGTO = tpPrazo;
    d->IND_FRT = tfSemCobrancaFrete;
    d->VL_BC_ICMS = centavos(9 * 2743);
    d->VL_ICMS = centavos(9 * 2743 * 18 / 100);
    for (int i = 1; i <= 5; ++i) {
        TRegistroC170 *item = c.RegistroC170New();
        item->NUM_ITEM = t.numeros[size_t(i)];
        item->COD_ITEM = t.itens[size_t(n % 3000 + i)];
        item->QTD = 1.5 * i;
        item->UNID = t.unidade;
        item->VL_ITEM = centavos(i * 2743);
        item->CST_ICMS = i % 2 ? t.cst000 : t.cst060;
        item->CFOP = i % 2 ? t.cfop5102 : t.cfop5405;
        item->IND_APUR = iaNenhum;
        item->CST_PIS = item->CST_COFINS = t.cst01;
        item->VL_BC_PIS = item->VL_BC_COFINS = item->VL_ITEM;
        item->ALIQ_PIS_PERC = base::Currency::fromRaw(16500);
        item->ALIQ_COFINS_PERC = base::Currency::fromRaw(76000);
    }
    for (const bool primeiro : {true, false}) {
        TRegistroC190 *r = c.RegistroC190New();
        r->CST_ICMS = primeiro ? t.cst000 : t.cst060;
        r->CFOP = primeiro ? t.cfop5102 : t.cfop5405;
        r->VL_OPR = centavos(9 * 2743);
    }
}

// The floor any writer of this file stands on: the same bytes from snprintf and fwrite. The frame
// lines (block 0, the closing and empty blocks, block 9: a few dozen) are copied from the file the
// component wrote, every document line is formatted here. The seconds it took, or -1 (with the first
// line that differs in `diferenca`) when its bytes are not the component's.
Medida referenciaSnprintfFwrite(const QString &arquivoComponente, const QString &destino, int total)
{
    Medida m;
    m.segundos = -1;
    QFile modelo(arquivoComponente);
    if (!modelo.open(QIODevice::ReadOnly))
        return m;
    const QByteArray bytes = modelo.readAll();
    const QByteArray cabeca = bytes.left(bytes.indexOf("|C100|"));
    const QByteArray cauda = bytes.mid(bytes.indexOf("|C990|"));
    QElapsedTimer relogio;
    relogio.start();
    const double cpu = benchsupport::segundosCpu();
    FILE *f = std::fopen(QFile::encodeName(destino).constData(), "wb");
    if (!f)
        return m;
    std::fwrite(cabeca.constData(), 1, size_t(cabeca.size()), f);
    char linha[512];
    for (int n = 1; n <= total; ++n) {
        const int dia = 1 + n % 28;
        int tamanho = std::snprintf(linha, sizeof linha,
                                    "|C100|1|0|%d|55|00|1|%d|3524011122233300018155001%019d|%02d032024|%02d032024|"
                                    "411,45|1|0,00|0,00|411,45|9|0,00|0,00|0,00|246,87|44,43|0,00|0,00|0,00|||||\r\n",
                                    n % 500, n, n, dia, dia);
        std::fwrite(linha, 1, size_t(tamanho), f);
        for (int i = 1; i <= 5; ++i) {
            const int item = i * 2743;
            tamanho = std::snprintf(linha, sizeof linha,
                                    "|C170|%d|%d||%d,%d0000|UN|%d,%02d|0,00|0|%s|%s||0,00|0,00|0,00|0,00|0,00|0,00||||"
                                    "0,00|0,00|0,00|01|%d,%02d|1,6500||||01|%d,%02d|7,6000||||||\r\n",
                                    i, n % 3000 + i, 15 * i / 10, 15 * i % 10, item / 100, item % 100,
                                    i % 2 ? "000" : "060", i % 2 ? "5102" : "5405", item / 100, item % 100,
                                    item / 100, item % 100);
            std::fwrite(linha, 1, size_t(tamanho), f);
        }
        for (const char *cst : {"000", "060"}) {
            tamanho = std::snprintf(linha, sizeof linha, "|C190|%s|%s|0,00|246,87|0,00|0,00|0,00|0,00|0,00|0,00||\r\n",
                                    cst, cst[1] == '0' ? "5102" : "5405");
            std::fwrite(linha, 1, size_t(tamanho), f);
        }
    }
    std::fwrite(cauda.constData(), 1, size_t(cauda.size()), f);
    std::fclose(f);
    const double segundos = double(relogio.nsecsElapsed()) / 1e9;
    const double segundosDeCpu = benchsupport::segundosCpu() - cpu;
    QFile escrito(destino);
    if (!escrito.open(QIODevice::ReadOnly))
        return m;
    const QByteArray referencia = escrito.readAll();
    if (referencia == bytes) {
        m.segundos = segundos;
        m.segundosCpu = segundosDeCpu;
        return m;
    }
    // The first line that differs, so that a change of the writer is seen at once.
    const QList<QByteArray> a = bytes.split('\n'), b = referencia.split('\n');
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) {
            std::fprintf(stderr, "componente: %s\nreferência: %s\n", a[i].constData(), b[i].constData());
            break;
        }
    return m;
}

void BM_SpedFiscal_BlocoCEmPassadas(benchmark::State &state)
{
    benchsupport::comparaBlocoCEmPassadas(state, "documentos_s", documento, referenciaSnprintfFwrite);
}

// The sizes of the issue: 25,000 and 100,000 documents; a million in the long mode.
void tamanhos(benchmark::internal::Benchmark *b)
{
    b->Args({10000, benchsupport::kPassadaDasTelas});
    for (const int total : {25000, 100000})
        b->Args({total, benchsupport::kPassadaDefinida});
    b->Args({100000, benchsupport::kPassadaDasTelas});
    if (const char *longo = std::getenv("RIDA_BENCH_LONGO"); longo && *longo == '1')
        b->Args({1000000, benchsupport::kPassadaDefinida});
}

} // namespace

BENCHMARK(BM_SpedFiscal_BlocoCEmPassadas)->Apply(tamanhos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
