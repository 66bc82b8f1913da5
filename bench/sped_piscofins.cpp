// SPED Contribuições months filled and written through the component in passes of 1,000 and of 200
// documents, as a large month is: 100,000 goods documents of five items each (documents per
// second, peak memory that must stay flat as the file grows, each pass freeing what it wrote, and
// the time beside a snprintf and fwrite loop writing the same bytes),
// and 10,000 service documents of five items each, and 10,000 transport documents with five PIS and
// five COFINS lines each, held against a plain buffered write of the same lines, each side in a
// process of its own (time and peak-memory ratios).
#include "sped/pis-cofins/DAZuSPEDPisCofins.h"

#include "MedidasBench.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <vector>

namespace {

using namespace spedpiscofins;
using benchsupport::Medida;
using benchsupport::emProcessoProprio;
using benchsupport::escritaSimples;
using benchsupport::picoMemoriaKb;
using benchsupport::segundosCpu;

// The items' descriptions, read once as a generation reads its products.
const QString &descricao(int i)
{
    static const std::array<QString, 6> textos = [] {
        std::array<QString, 6> t;
        for (int k = 1; k < int(t.size()); ++k)
            t[size_t(k)] = QStringLiteral("Produto número %1").arg(k);
        return t;
    }();
    return textos[size_t(i)];
}

// The texts of the month as a generation has them: read from its tables once and shared by every
// register that takes them (participants, items, codes), so that the time goes to the component,
// not to the making of the test data. Only the document's number and key are new texts each.
struct Textos {
    std::vector<QString> participantes, itens, numeros;
    QString modelo = QStringLiteral("55"), serie = QStringLiteral("1"), unidade = QStringLiteral("UN"),
            cfop5102 = QStringLiteral("5102");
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
    d->NUM_DOC = benchsupport::comNumero({}, n, 8);
    d->CHV_NFE = benchsupport::comNumero(u"3524031122233300018155001", n, 19);
    d->DT_DOC = d->DT_E_S = QDate(2024, 3, 1 + n % 28);
    d->VL_DOC = base::Currency::fromRaw(qint64(n) * 1371);
    d->IND_PGTO = tpSemPagamento;
    d->IND_FRT = tfSemCobrancaFrete;
    for (int i = 1; i <= 5; ++i) {
        TRegistroC170 *item = c.RegistroC170New();
        item->NUM_ITEM = t.numeros[size_t(i)];
        item->COD_ITEM = t.itens[size_t(n % 3000 + i)];
        item->DESCR_COMPL = descricao(i);
        item->QTD = 1.5 * i;
        item->UNID = t.unidade;
        item->VL_ITEM = base::Currency::fromRaw(qint64(i) * 27430);
        item->CST_ICMS = sticmsTributadaIntegralmente;
        item->CFOP = t.cfop5102;
        item->VL_BC_PIS = 12.5 * i;
        item->ALIQ_PIS_PERC = 1.65;
        item->VL_PIS = 0.21 * i;
        item->VL_BC_COFINS = 12.5 * i;
        item->ALIQ_COFINS_PERC = 7.6;
        item->VL_COFINS = 0.95 * i;
    }
}

// The floor any writer of this file stands on: the same bytes from snprintf and fwrite. The frame
// lines (block 0, the closing and empty blocks, block 9: a few dozen) are copied from the file the
// component wrote, every document and item line is formatted here; the seconds it took (elapsed and
// of processor), or -1 when its bytes differ from the component's.
Medida referenciaSnprintfFwrite(const QString &arquivoComponente, const QString &destino, int total)
{
    QFile modelo(arquivoComponente);
    Medida m;
    m.segundos = -1;
    if (!modelo.open(QIODevice::ReadOnly))
        return m;
    const QByteArray bytes = modelo.readAll();
    const QByteArray cabeca = bytes.left(bytes.indexOf("|C100|"));
    const QByteArray cauda = bytes.mid(bytes.indexOf("|C990|"));
    QElapsedTimer relogio;
    relogio.start();
    const double cpu = segundosCpu();
    FILE *f = std::fopen(QFile::encodeName(destino).constData(), "wb");
    if (!f)
        return m;
    std::fwrite(cabeca.constData(), 1, size_t(cabeca.size()), f);
    char linha[512];
    for (int n = 1; n <= total; ++n) {
        const long long centavos = (n * 1371LL + 50) / 100; // money: two decimals, half away from zero
        const int dia = 1 + n % 28;
        int tamanho = std::snprintf(linha, sizeof linha,
                                    "|C100|1|0|%d|55|00|1|%08d|3524031122233300018155001%019d|%02d032024|%02d032024|"
                                    "%lld,%02lld|2|0,00|0,00|0,00|9|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
                                    "0,00|0,00|0,00|\r\n",
                                    n % 500, n, n, dia, dia, centavos / 100, centavos % 100);
        std::fwrite(linha, 1, size_t(tamanho), f);
        for (int i = 1; i <= 5; ++i) {
            const long long item = (i * 27430LL + 50) / 100;
            tamanho = std::snprintf(linha, sizeof linha,
                                    "|C170|%d|%d|Produto n\xfamero %d|%d,%d0000|UN|%lld,%02lld|0,00|0|000|5102||0,00|0,00|"
                                    "0,00|0,00|0,00|0,00|0|00|||||01|%d,%02d|1,6500|||%d,%02d|01|%d,%02d|7,6000|||%d,%02d||\r\n",
                                    i, n % 3000 + i, i, 15 * i / 10, 15 * i % 10, item / 100, item % 100, 1250 * i / 100,
                                    1250 * i % 100, 21 * i / 100, 21 * i % 100, 1250 * i / 100, 1250 * i % 100,
                                    95 * i / 100, 95 * i % 100);
            std::fwrite(linha, 1, size_t(tamanho), f);
        }
    }
    std::fwrite(cauda.constData(), 1, size_t(cauda.size()), f);
    std::fclose(f);
    const double segundos = double(relogio.nsecsElapsed()) / 1e9;
    const double segundosDeCpu = segundosCpu() - cpu;
    QFile escrito(destino);
    if (escrito.open(QIODevice::ReadOnly) && escrito.readAll() == bytes) {
        m.segundos = segundos;
        m.segundosCpu = segundosDeCpu;
    }
    return m;
}

void BM_SpedPisCofins_BlocoCEmPassadas(benchmark::State &state)
{
    const int total = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir;
        QElapsedTimer relogio;
        relogio.start();
        const double cpu = segundosCpu();
        TDAZuSPEDPisCofins sped;
        sped.SetArquivo(dir.filePath("spc.txt"));
        sped.SetDT_INI(QDate(2024, 3, 1));
        sped.SetDT_FIN(QDate(2024, 3, 31));
        sped.IniciaGeracao();
        sped.Bloco_C().RegistroC001New()->IND_MOV = imComDados;
        sped.Bloco_C().RegistroC010New()->CNPJ = "11222333000181";
        long aos10pct = 0;
        qint64 preenchimentoNs = 0;
        for (int n = 1; n <= total; ++n) {
            const qint64 antes = relogio.nsecsElapsed();
            documento(sped.Bloco_C(), n);
            preenchimentoNs += relogio.nsecsElapsed() - antes;
            if (n % state.range(1) == 0)
                sped.WriteBloco_C(false);
            if (n == total / 10)
                aos10pct = picoMemoriaKb();
        }
        sped.SaveFileTXT();
        const double componente = double(relogio.nsecsElapsed()) / 1e9;
        const double componenteCpu = segundosCpu() - cpu;
        state.counters["pico_kb_10pct"] = double(aos10pct);
        state.counters["pico_kb_fim"] = double(picoMemoriaKb());
        state.counters["arquivo_mb"] = double(QFileInfo(dir.filePath("spc.txt")).size()) / 1e6;
        state.counters["preenchimento_ms"] = double(preenchimentoNs) / 1e6;
        state.counters["documentos_por_passada"] = double(state.range(1));
        state.PauseTiming();
        const Medida referencia = referenciaSnprintfFwrite(dir.filePath("spc.txt"), dir.filePath("ref.txt"), total);
        state.ResumeTiming();
        if (referencia.segundos < 0) {
            state.SkipWithError("a referência snprintf + fwrite não escreve os mesmos bytes que o componente");
            return;
        }
        state.counters["referencia_snprintf_fwrite_ms"] = referencia.segundos * 1000;
        state.counters["razao_snprintf_fwrite"] = componente / referencia.segundos;
        // Processor time, less shaken than the elapsed time when other work shares the machine.
        state.counters["razao_cpu_snprintf_fwrite"] = referencia.segundosCpu > 0 ? componenteCpu / referencia.segundosCpu : 0;
        state.counters["meta_razao_snprintf_fwrite"] = 2;
    }
    state.counters["documentos_s"] = benchmark::Counter(double(total) * double(state.iterations()), benchmark::Counter::kIsRate);
}

QVariant reais(qint64 centavos)
{
    return QVariant::fromValue(base::Currency::fromRaw(centavos * 100));
}

void servico(TBloco_A &a, int n)
{
    TRegistroA100 *d = a.RegistroA100New();
    d->IND_OPER = itoPrestado;
    d->COD_PART = QString::number(n % 500);
    d->SER = "A";
    d->NUM_DOC = QString::number(n);
    d->CHV_NFSE = QStringLiteral("NFSE%1").arg(n, 8, 10, QLatin1Char('0'));
    d->DT_DOC = d->DT_EXE_SERV = QDate(2024, 3, 1 + n % 28);
    d->VL_DOC = reais(5 * 2743);
    d->IND_PGTO = tpPrazo;
    d->VL_BC_PIS = d->VL_BC_COFINS = reais(5 * 2743);
    d->VL_PIS = reais(226);
    d->VL_COFINS = reais(1042);
    d->VL_ISS = reais(686);
    for (int i = 1; i <= 5; ++i) {
        TRegistroA170 *item = a.RegistroA170New();
        item->NUM_ITEM = i;
        item->COD_ITEM = QString::number(n % 3000 + i);
        item->DESCR_COMPL = QStringLiteral("Serviço número %1").arg(i);
        item->VL_ITEM = item->VL_BC_PIS = item->VL_BC_COFINS = reais(2743);
        item->ALIQ_PIS = QVariant::fromValue(base::Currency::fromRaw(16500));
        item->VL_PIS = reais(45);
        item->ALIQ_COFINS = QVariant::fromValue(base::Currency::fromRaw(76000));
        item->VL_COFINS = reais(208);
    }
}

// A month of `total` documents through the component: `abre` marks the block with data and gives it
// its establishment, `documento` adds document n, and `passada` writes a pass every 1,000.
Medida mesEmPassadas(const QString &arquivo, int total, int porPassada, const std::function<void(TDAZuSPEDPisCofins &)> &abre,
                     const std::function<void(TDAZuSPEDPisCofins &, int)> &documento,
                     const std::function<void(TDAZuSPEDPisCofins &)> &passada)
{
    QElapsedTimer relogio;
    relogio.start();
    const double cpu = segundosCpu();
    TDAZuSPEDPisCofins sped;
    sped.SetArquivo(arquivo);
    sped.SetDT_INI(QDate(2024, 3, 1));
    sped.SetDT_FIN(QDate(2024, 3, 31));
    sped.IniciaGeracao();
    abre(sped);
    Medida m;
    for (int n = 1; n <= total; ++n) {
        documento(sped, n);
        if (n % porPassada == 0)
            passada(sped);
        if (n == total / 10)
            m.picoKb10pct = picoMemoriaKb();
    }
    sped.SaveFileTXT();
    m.segundos = double(relogio.nsecsElapsed()) / 1e9;
    m.segundosCpu = segundosCpu() - cpu;
    m.picoKb = picoMemoriaKb();
    return m;
}

Medida blocoAPeloComponente(const QString &arquivo, int total, int porPassada)
{
    return mesEmPassadas(
        arquivo, total, porPassada,
        [](TDAZuSPEDPisCofins &s) {
            s.Bloco_A().RegistroA001New()->IND_MOV = imComDados;
            s.Bloco_A().RegistroA010New()->CNPJ = "11222333000181";
        },
        [](TDAZuSPEDPisCofins &s, int n) { servico(s.Bloco_A(), n); },
        [](TDAZuSPEDPisCofins &s) { s.WriteBloco_A(false); });
}

// One side through the component, the other the plain write of the same lines, each in a process of
// its own; the counters hold both and their ratios.
void comparaComEscritaSimples(benchmark::State &state, const std::function<Medida(const QString &, int, int)> &componente)
{
    const int total = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath("spc.txt");
        const Medida c = emProcessoProprio([&] { return componente(arquivo, total, int(state.range(1))); });
        const Medida simples = emProcessoProprio([&] { return escritaSimples(arquivo, dir.filePath("copia.txt")); });
        benchsupport::registraComparacao(state, c, simples);
        state.counters["arquivo_mb"] = double(QFileInfo(arquivo).size()) / 1e6;
    }
}

void BM_SpedPisCofins_BlocoAEmPassadas(benchmark::State &state)
{
    comparaComEscritaSimples(state, blocoAPeloComponente);
}

void transporte(TBloco_D &d, int n)
{
    TRegistroD100 *r = d.RegistroD100New();
    r->IND_OPER = "0";
    r->IND_EMIT = iedfTerceiro;
    r->COD_PART = QString::number(n % 500);
    r->COD_MOD = "57";
    r->SER = "1";
    r->NUM_DOC = QString::number(n);
    r->CHV_CTE = QStringLiteral("3524031122233300018157001%1").arg(n, 19, 10, QLatin1Char('0'));
    r->DT_DOC = r->DT_A_P = QDate(2024, 3, 1 + n % 28);
    r->VL_DOC = r->VL_SERV = base::Currency::fromRaw(qint64(n % 997 + 100) * 10000);
    r->IND_FRT = tfPorContaDestinatario;
    for (int i = 0; i < 5; ++i) {
        TRegistroD101 *pis = d.RegistroD101New();
        pis->IND_NAT_FRT = nfcCompraGeraCred;
        pis->VL_ITEM = pis->VL_BC_PIS = base::Currency::fromRaw(qint64(20 + i) * 10000);
        pis->CST_PIS = stpisOperCredExcRecTribMercInt;
        pis->NAT_BC_CRED = bccAqServUtiComoInsumo;
        pis->ALIQ_PIS = base::Currency::fromRaw(16500);
        pis->VL_PIS = base::Currency::fromRaw(3300);
        TRegistroD105 *cofins = d.RegistroD105New();
        cofins->IND_NAT_FRT = nfcCompraGeraCred;
        cofins->VL_ITEM = cofins->VL_BC_COFINS = pis->VL_ITEM;
        cofins->CST_COFINS = stcofinsOperCredExcRecTribMercInt;
        cofins->NAT_BC_CRED = bccAqServUtiComoInsumo;
        cofins->ALIQ_COFINS = base::Currency::fromRaw(76000);
        cofins->VL_COFINS = base::Currency::fromRaw(15200);
    }
}

Medida blocoDPeloComponente(const QString &arquivo, int total, int porPassada)
{
    return mesEmPassadas(
        arquivo, total, porPassada,
        [](TDAZuSPEDPisCofins &s) {
            s.Bloco_D().RegistroD001New()->IND_MOV = imComDados;
            s.Bloco_D().RegistroD010New()->CNPJ = "11222333000181";
        },
        [](TDAZuSPEDPisCofins &s, int n) { transporte(s.Bloco_D(), n); },
        [](TDAZuSPEDPisCofins &s) { s.WriteBloco_D(false); });
}

void BM_SpedPisCofins_BlocoDTransporte(benchmark::State &state)
{
    comparaComEscritaSimples(state, blocoDPeloComponente);
}

} // namespace

BENCHMARK(BM_SpedPisCofins_BlocoDTransporte)->Args({10000, benchsupport::kPassadaDefinida})->Args({10000, benchsupport::kPassadaDasTelas})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SpedPisCofins_BlocoAEmPassadas)->Args({10000, benchsupport::kPassadaDefinida})->Args({10000, benchsupport::kPassadaDasTelas})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
// In the benchmark's own process, with the passes the goal is set on (1,000 documents): a second
// month here would count the first one's byte comparison in its peak.
BENCHMARK(BM_SpedPisCofins_BlocoCEmPassadas)->Args({100000, benchsupport::kPassadaDefinida})->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
