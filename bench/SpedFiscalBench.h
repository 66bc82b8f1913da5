// The SPED Fiscal benchmarks of block C: a month filled through the component and written in passes
// of the size its second argument gives, held against a plain buffered write of the same lines, each side in a process
// of its own so that one's peak memory never counts for the other.
#pragma once

#include "MedidasBench.h"
#include "sped/icms-ipi/DAZuSPEDFiscal.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace benchsupport {

// Fills `total` registers of block C with `preenche` (the block and the register's number, from 1),
// writes a pass every `porPassada` and closes the file; the peak memory is also taken at a tenth of the
// month, flat against the end when each pass frees what it wrote.
inline Medida geraBlocoCEmPassadas(const QString &arquivo, int total, int porPassada,
                                   const std::function<void(spedfiscal::TBloco_C &, int)> &preenche)
{
    using namespace spedfiscal;
    QElapsedTimer relogio;
    relogio.start();
    const double cpu = segundosCpu();
    TDAZuSPEDFiscal sped;
    sped.SetArquivo(arquivo);
    sped.SetDT_INI(QDate(2024, 3, 1));
    sped.SetDT_FIN(QDate(2024, 3, 31));
    sped.Bloco_0().Registro0000().COD_VER = vlVersao118;
    sped.IniciaGeracao();
    sped.Bloco_C().RegistroC001New()->IND_MOV = imComDados;
    Medida m;
    for (int n = 1; n <= total; ++n) {
        preenche(sped.Bloco_C(), n);
        if (n % porPassada == 0)
            sped.WriteBloco_C(false);
        if (n == total / 10)
            m.picoKb10pct = picoMemoriaKb();
    }
    sped.SaveFileTXT();
    m.segundos = double(relogio.nsecsElapsed()) / 1e9;
    m.segundosCpu = segundosCpu() - cpu;
    m.picoKb = picoMemoriaKb();
    return m;
}

// The same bytes as the component's file (`arquivo`) written again by the benchmark's own
// snprintf and fwrite loop into `destino`; -1 seconds when they are not the same bytes.
using ReferenciaSnprintf = std::function<Medida(const QString &arquivo, const QString &destino, int total)>;

// One iteration per `state` loop: the month through the component against the plain write (and,
// when given, against the snprintf and fwrite loop, goal 2), with the file size and `porSegundo`
// (registers per second) among the counters.
inline void comparaBlocoCEmPassadas(benchmark::State &state, const char *porSegundo,
                                    const std::function<void(spedfiscal::TBloco_C &, int)> &preenche,
                                    const ReferenciaSnprintf &referencia = {})
{
    const int total = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath("sped.txt");
        const Medida componente = emProcessoProprio([&] { return geraBlocoCEmPassadas(arquivo, total, int(state.range(1)), preenche); });
        const Medida simples = emProcessoProprio([&] { return escritaSimples(arquivo, dir.filePath("copia.txt")); });
        registraComparacao(state, componente, simples);
        state.counters["arquivo_mb"] = double(QFileInfo(arquivo).size()) / 1e6;
        state.counters[porSegundo] = componente.segundos > 0 ? total / componente.segundos : 0;
        if (!referencia)
            continue;
        const Medida ref = emProcessoProprio([&] { return referencia(arquivo, dir.filePath("ref.txt"), total); });
        if (ref.segundos < 0) {
            state.SkipWithError("a referência snprintf + fwrite não escreve os mesmos bytes que o componente");
            return;
        }
        state.counters["referencia_snprintf_fwrite_ms"] = ref.segundos * 1000;
        state.counters["razao_snprintf_fwrite"] = componente.segundos / ref.segundos;
        state.counters["razao_cpu_snprintf_fwrite"] = ref.segundosCpu > 0 ? componente.segundosCpu / ref.segundosCpu : 0;
        state.counters["meta_razao_snprintf_fwrite"] = 2;
    }
}

} // namespace benchsupport
