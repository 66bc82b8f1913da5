// Speed of the component's Enviar of one NF-e of 50 items against the local tax authority:
// sign, validate, envelope, send over TLS with the client certificate, read the answer and build
// the nfeProc. Each round sends a new number, so the authority authorises every one.
#include "documents/nfe/DAZuNFe.h"
#include "platform/base/Paths.h"
#include "support/SimuladorSefaz.h"
#include "support/TestCertificateAuthority.h"

#include "AmostraNFeBench.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QRegularExpression>

#include <stdexcept>

namespace {

const QString kSenha = QStringLiteral("bench-senha");

using benchnfe::nfeComItens;

struct Ambiente {
    base::ProgramFolderOverride programa{QStringLiteral(RIDA_BENCH_BIN_DIR)};
    testsupport::SimuladorSefaz sefaz;
    nfe::TDAZuNFe c;
    int numero = 1;

    Ambiente()
    {
        nfe::TConfiguracoesNFe &conf = c.Configuracoes();
        conf.Arquivos().Salvar = false;
        conf.Geral().Salvar = false;
        conf.WebServices().SetUF(QStringLiteral("SP"));
        // The endpoint table in memory: nothing is written beside the installed programs.
        conf.WebServices().Params = QStringLiteral("[NFe_SP_H]\nNfeAutorizacao_4.00=") +
                                    sefaz.url(QStringLiteral("NFeAutorizacao4")) + QLatin1Char('\n');
        c.SSL().ArquivoCA = sefaz.caFile();
        c.VerificarCNPJCertificado = false;
        conf.Certificados().SetDadosPFX(testsupport::TestCertificateAuthority::instance().issueA1({}, kSenha));
        conf.Certificados().SetSenha(kSenha);
        if (!c.NotasFiscais().LoadFromString(nfeComItens(50)))
            throw std::runtime_error("no document");
        docfiscal::TNFe &n = c.NotasFiscais()[0].NFe();
        n.ElementosLidos = {};
        n.Ide.tpAmb = docfiscal::taHomologacao;
    }

    void enviar()
    {
        docfiscal::TNFe &n = c.NotasFiscais()[0].NFe();
        n.Ide.nNF = ++numero;
        n.infNFe.ID.clear();
        n.procNFe = {};
        c.Enviar(QString::number(numero), false, true);
    }
};

void BM_Enviar50Itens(benchmark::State &state)
{
    static Ambiente amb;
    amb.enviar(); // warm: certificate, schema and TLS session loaded
    for (auto _ : state)
        amb.enviar();
    state.counters["notas_por_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Enviar50Itens)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
