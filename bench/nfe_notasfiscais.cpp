// Speed of the document list's Assinar + Validar on an NF-e of 50 items: the first note (the
// certificate opened and the schema parsed on the way) and the notes after it. The command-line
// tools' time for the same work is measured by bench_security_sign.
#include "documents/nfe/DAZuNFe.h"
#include "platform/base/Paths.h"
#include "support/TestCertificateAuthority.h"

#include "AmostraNFeBench.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QRegularExpression>

#include <stdexcept>

namespace {

const QString kSenha = QStringLiteral("bench-senha");

using benchnfe::nfeComItens;

struct Componente {
    base::ProgramFolderOverride programa{QStringLiteral(RIDA_BENCH_BIN_DIR)};
    nfe::TDAZuNFe c;
    Componente()
    {
        c.Configuracoes().Arquivos().Salvar = false;
        c.VerificarCNPJCertificado = false;
        c.Configuracoes().Certificados().SetDadosPFX(
            testsupport::TestCertificateAuthority::instance().issueA1({}, kSenha));
        c.Configuracoes().Certificados().SetSenha(kSenha);
        if (!c.NotasFiscais().LoadFromString(nfeComItens(50)))
            throw std::runtime_error("no document");
    }
};

void BM_AssinarValidar50Itens(benchmark::State &state)
{
    static Componente comp;
    nfe::NotaFiscal &nota = comp.c.NotasFiscais()[0];
    // The run repeats this function: only its first call finds the certificate and schema unloaded.
    static const double primeiraMs = [&] {
        QElapsedTimer frio;
        frio.start();
        nota.Assinar();
        nota.Validar();
        return double(frio.nsecsElapsed()) / 1e6;
    }();
    state.counters["primeira_ms"] = primeiraMs;
    for (auto _ : state) {
        nota.Assinar();
        nota.Validar();
    }
    state.counters["notas_por_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AssinarValidar50Itens)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
