// Send-all of the NFC-e screen ("Deseja Enviar Todos?" answered yes) over 100 saved receipts
// against the local tax authority: each re-taxed, filled, signed, validated, sent over TLS with
// the client certificate and stored with its fiscal stock. Reports receipts per second.
#include "MainBench.h"
#include "LojaNFCeBench.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "fiscal/DmNFe.h"
#include "fiscal/NFCe.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/security/SecretStore.h"
#include "support/Produto.h"
#include "support/ScriptedDialogs.h"
#include "support/SimuladorSefaz.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

namespace {

constexpr int kRecibos = 100;

struct Ambiente : benchsupport::LojaNFCe {
    int numero = 0;
};
std::unique_ptr<Ambiente> g_ambiente;

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    benchsupport::monta(*a);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// The receipts as the sale closing saves them, numbered after the last ones.
void gravaRecibos(Ambiente &a)
{
    db::Connection &c = a.dados->Conexao;
    for (int i = 0; i < kRecibos; ++i) {
        const int n = ++a.numero;
        c.execSQL(QStringLiteral("insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, MODELO, CNF, SITUACAO, FKEMPRESA, "
                                 "ID_EMITENTE, ID_CLIENTE, DATA_EMISSAO, SUBTOTAL, DESCONTO, OUTROS, TOTAL, DINHEIRO, TROCO) "
                                 "values (:C, :C, '1', '65', :CNF, 'G', 1, 1, 1, '2026-03-04', 10, 0, 0, 10, 10, 0)"),
                  {{QStringLiteral("C"), n}, {QStringLiteral("CNF"), QString::number(40718259 + n)}});
        c.execSQL(QStringLiteral("insert into NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, "
                                 "VDESCONTO, OUTROS) values (:C, :C, 1, 1, 1, 10, 10, 0, 0)"),
                  {{QStringLiteral("C"), n}});
    }
    c.commit();
}

void BM_NFCe_EnviarTodos(benchmark::State &state)
{
    {
        Ambiente &a = ambiente();
        testsupport::ScriptedDialogs dialogos;
        fiscal::TfrmNFCe tela(*a.dados, *a.nfe, *a.estoque);
        tela.DataInicial = QDate(2026, 3, 1);
        tela.DataFinal = QDate(2026, 3, 31);
        tela.Aba = 3; // "Gravados"
        tela.idx = 1;
        int enviados = 0;
        for (auto _ : state) {
            state.PauseTiming();
            gravaRecibos(a);
            tela.localiza();
            dialogos.expectQuestion(true, QStringLiteral("Deseja Enviar Todos?"));
            state.ResumeTiming();
            tela.Transmitir();
            enviados += kRecibos;
        }
        const int autorizados = a.dados->Conexao.execSQL(QStringLiteral("update NFCE_MASTER set FLAG = 'N' where SITUACAO = 'T'"));
        a.dados->Conexao.commit();
        if (autorizados != enviados) {
            for (const QString &t : dialogos.texts())
                fprintf(stderr, "%s\n", qPrintable(t));
            state.SkipWithError("not every receipt was authorised");
        }
        state.counters["recibos_por_segundo"] = benchmark::Counter(enviados, benchmark::Counter::kIsRate);
    }
    // Torn down here, in order, before the program's own statics go.
    g_ambiente.reset();
}
BENCHMARK(BM_NFCe_EnviarTodos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
