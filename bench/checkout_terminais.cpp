// Eight cashier terminals, each a process of its own, selling at once on one database through the
// sale screen and the closing, every sale with its NFC-e at the local tax authority (a thousand
// sales each unless told otherwise: --terminais N --vendas M). Prints what it checked: sales,
// items, receipts, the units of work run again after another terminal's change, the longest wait
// of an item entry or a conclusion, and every discrepancy found in the shop.
#include "LojaNFCeBench.h"

#include "checkout/terminais/TerminalDeCaixa.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

namespace {

int argumento(const QStringList &args, const QString &nome, int padrao)
{
    const qsizetype i = args.indexOf(nome);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : padrao;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const checkoutterminais::OrdemTerminal ordem = checkoutterminais::OrdemTerminal::doAmbiente();
    if (!ordem.pasta.isEmpty()) { // one of the terminals
        const QByteArray texto = checkoutterminais::vende(ordem).texto();
        std::fwrite(texto.constData(), 1, size_t(texto.size()), stdout);
        return 0;
    }
    const QStringList args = app.arguments();
    const int terminais = argumento(args, QStringLiteral("--terminais"), 8);
    const int vendas = argumento(args, QStringLiteral("--vendas"), 1000);
    const QList<int> produtos{1, 1, 1};
    auto loja = std::make_unique<benchsupport::LojaNFCe>();
    benchsupport::monta(*loja);
    core::TDados &d = *loja->dados;
    benchsupport::executa(d, QStringLiteral("update VENDAS_PARAMETROS set VERSAODF = 4 where EMPRESA = 1"));
    benchsupport::executa(d, QStringLiteral("update PRODUTO set ATIVO = 'S', PR_VENDA = 4.5, QTD_ATUAL = 1000000, QTD_FISCAL = 1000000 where CODIGO = 1"));
    QList<int> usuarios;
    for (int t = 0; t < terminais; ++t)
        usuarios << 11 + t;
    checkoutterminais::preparaTerminais(d.Conexao, usuarios, loja->pasta.file(QStringLiteral("rolo.prn")));
    QList<checkoutterminais::OrdemTerminal> ordens;
    for (int u : usuarios)
        ordens << checkoutterminais::OrdemTerminal{loja->pasta.path(), loja->sefaz->caFile(), u, vendas, produtos};

    QElapsedTimer tempo;
    tempo.start();
    const QList<checkoutterminais::RelatorioTerminal> relatorios =
        checkoutterminais::rodaTerminais(QCoreApplication::applicationFilePath(), {}, ordens, 24 * 3600 * 1000);
    const qint64 ms = tempo.elapsed();
    const checkoutterminais::Conferencia c =
        checkoutterminais::confere(d.Conexao, usuarios, vendas, produtos, 1000000,
                                   [&](const QString &chave) { return loja->sefaz->protocolo(chave); });
    qint64 conflitos = 0, maiorEspera = 0;
    int mensagens = 0, terminaram = 0;
    for (const checkoutterminais::RelatorioTerminal &r : relatorios) {
        conflitos += r.conflitos;
        maiorEspera = std::max(maiorEspera, r.maiorEsperaMs);
        mensagens += int(r.mensagens.size());
        terminaram += r.saida == 0 ? 1 : 0;
        for (const QString &m : r.mensagens)
            std::printf("mensagem ao caixa: %s\n", qPrintable(m));
    }
    std::printf("terminais: %d (%d terminaram sozinhos)\nvendas finalizadas: %d de %d\nitens: %d\nNFC-e autorizadas: %d\n"
                "unidades de trabalho repetidas por conflito: %lld\nmaior espera (item ou conclusão): %lld ms\n"
                "mensagens ao caixa: %d\ntempo: %.1f s (%.1f vendas/s)\n",
                terminais, terminaram, c.vendas, terminais * vendas, c.itens, c.nfce, static_cast<long long>(conflitos),
                static_cast<long long>(maiorEspera), mensagens, double(ms) / 1000.0, c.vendas * 1000.0 / double(std::max<qint64>(ms, 1)));
    for (const QString &f : c.falhas)
        std::printf("FALHA: %s\n", qPrintable(f));
    std::printf(c.falhas.isEmpty() && mensagens == 0 ? "conferência: tudo confere\n" : "conferência: %lld falhas\n",
                static_cast<long long>(c.falhas.size()));
    loja.reset(); // the database goes back before the client library ends
    return c.falhas.isEmpty() && mensagens == 0 ? 0 : 1;
}
