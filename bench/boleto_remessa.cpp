// Remittance of 10,000 titles and reading a return of 10,000 lines, each held against a plain
// buffered write or read of the same bytes.
#include "platform/boleto/Cobranca.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Titles in the remittance and also lines in the return, where the header and the trailer take two
// of them.
constexpr int kTitulos = 10000;

boleto::Cobranca cobranca()
{
    boleto::Cobranca c;
    c.banco().TipoCobranca = boleto::TipoCobranca::cobBradesco;
    boleto::Cedente &ced = c.cedente();
    ced.Nome = QStringLiteral("Loja Modelo Comércio Ltda");
    ced.CNPJCPF = QStringLiteral("11222333000181");
    ced.Agencia = QStringLiteral("1172");
    ced.Conta = QStringLiteral("0403005");
    ced.ContaDigito = QStringLiteral("2");
    ced.CodigoCedente = QStringLiteral("4815162");
    return c;
}

// Appends to the list of c and clears nothing, so it is called once on each new object. The values
// follow from i alone, which gives both remittance benchmarks the same titles.
void preencheTitulos(boleto::Cobranca &c)
{
    for (int i = 0; i < kTitulos; ++i) {
        boleto::Titulo &t = c.CriarTituloNaLista();
        t.NossoNumero = QString::number(100000 + i);
        t.NumeroDocumento = QString::number(i + 1);
        t.Carteira = QStringLiteral("09");
        // Spreads the due dates over 90 days, from 2025-03-10 (i = 0) to 2025-06-07 (i = 89), and
        // then starts again.
        t.Vencimento = QDate(2025, 3, 10).addDays(i % 90);
        t.DataDocumento = QDate(2025, 3, 1);
        t.ValorDocumento = base::Currency::fromRaw(qint64(1000 + i) * 137);
        t.Sacado.NomeSacado = QStringLiteral("Cliente número %1 da Silva").arg(i);
        t.Sacado.CNPJCPF = QStringLiteral("12345678909");
        t.Sacado.Logradouro = QStringLiteral("Rua das Acácias");
        t.Sacado.Numero = QString::number(i % 900);
        t.Sacado.Bairro = QStringLiteral("Centro");
        t.Sacado.Cidade = QStringLiteral("Porto Alegre");
        t.Sacado.UF = QStringLiteral("RS");
        t.Sacado.CEP = QStringLiteral("90010150");
    }
}

// Opening with WriteOnly truncates, so each round writes the whole file anew. The file is closed
// as f goes out of scope, so a timed call also pays for the flush.
void gravaSimples(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

void BM_Remessa240_10000Titulos(benchmark::State &state)
{
    QTemporaryDir dir;
    // The titles are filled in once, outside the loop; the rounds time GerarRemessa and the small
    // size lookup after it.
    boleto::Cobranca c = cobranca();
    preencheTitulos(c);
    c.DirArqRemessa = dir.path();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString arquivo = c.GerarRemessa(1);
        bytes = QFileInfo(arquivo).size();
    }
    // Takes the size of the last file for every round, which holds because the titles don't change
    // between rounds.
    state.SetBytesProcessed(bytes * state.iterations());
}

// The same bytes the remittance writes, through one buffered write.
void BM_EscritaSimplesDosMesmosBytes(benchmark::State &state)
{
    QTemporaryDir dir;
    boleto::Cobranca c = cobranca();
    preencheTitulos(c);
    // The join puts no break after the last line, so one is added. Latin-1 gives one byte per
    // character, so an accented letter such as é counts as one and not as two. The text is built
    // before the loop, which leaves only the write to be timed.
    const QByteArray bytes = (c.linhasRemessa(1, QDateTime::currentDateTime()).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
    for (auto _ : state)
        gravaSimples(dir.filePath(QStringLiteral("simples.REM")), bytes);
    state.SetBytesProcessed(bytes.size() * state.iterations());
}

// A Bradesco CNAB 400 return of 10,000 lines: header, 9,998 titles paid, trailer.
QByteArray retorno()
{
    QByteArray out;
    // Pads each record to 400 characters and ends it with CR LF, so a line takes 402 bytes and the
    // whole return 4,020,000.
    auto linha = [&out](QByteArray l) {
        l = l.leftJustified(400, ' ');
        out += l + "\r\n";
    };
    // Positions count from 0. Each replacement is as long as the stretch it replaces, which keeps
    // the later fields in their columns; a text of another length would shift them all.
    QByteArray h(400, ' ');
    h.replace(0, 19, "02RETORNO01COBRANCA").replace(76, 11, "237BRADESCO").replace(94, 6, "050325").replace(108, 5, "00001");
    linha(h);
    for (int i = 0; i < kTitulos - 2; ++i) {
        QByteArray d(400, ' ');
        // Zero-padded to its 12 columns: i = 0 gives 000000100000. These are the numbers that
        // preencheTitulos gives its titles.
        d.replace(0, 1, "1").replace(70, 12, QByteArray::number(100000 + i).rightJustified(12, '0'));
        d.replace(108, 2, "06").replace(110, 6, "040325").replace(116, 10, QByteArray::number(i + 1).leftJustified(10, ' '));
        d.replace(146, 6, "100325").replace(152, 13, QByteArray::number(1000 + i).rightJustified(13, '0'));
        d.replace(175, 13, "0000000000210").replace(253, 13, QByteArray::number(1000 + i).rightJustified(13, '0'));
        d.replace(295, 6, "050325");
        linha(d);
    }
    linha("9201237");
    return out;
}

void BM_Retorno400_10000Linhas(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray bytes = retorno();
    gravaSimples(dir.filePath(QStringLiteral("RETORNO.RET")), bytes);
    boleto::Cobranca c = cobranca();
    // The folder and the name must be those the return was written under just above.
    c.DirArqRetorno = dir.path();
    c.NomeArqRetorno = QStringLiteral("RETORNO.RET");
    for (auto _ : state) {
        c.LerRetorno();
        benchmark::DoNotOptimize(c.ListadeBoletos().size());
    }
    state.counters["titulos"] = double(c.ListadeBoletos().size());
    state.SetBytesProcessed(bytes.size() * state.iterations());
}

// The same file read and split into its lines, nothing else.
void BM_LeituraSimplesDosMesmosBytes(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray bytes = retorno();
    gravaSimples(dir.filePath(QStringLiteral("RETORNO.RET")), bytes);
    for (auto _ : state) {
        QFile f(dir.filePath(QStringLiteral("RETORNO.RET")));
        f.open(QIODevice::ReadOnly);
        // Splitting at the line feed leaves the CR on each line and adds an empty last element,
        // since the file ends in a line feed: 10,001 elements for 10,000 lines.
        const QList<QByteArray> linhas = f.readAll().split('\n');
        benchmark::DoNotOptimize(linhas.size());
    }
    state.SetBytesProcessed(bytes.size() * state.iterations());
}

} // namespace

BENCHMARK(BM_Remessa240_10000Titulos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscritaSimplesDosMesmosBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Retorno400_10000Linhas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeituraSimplesDosMesmosBytes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
