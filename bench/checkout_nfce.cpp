// F4 of the sale-closing screen on a sale of 50 items against the local tax authority, timed by
// stage: the NFC-e rows (GravaNFCe), filling the document with its XML and signature, the send
// and the authority's answer, and storing the answer with the sale's finishing. Beside it, in the
// same run, the reference: xmlsec1 signing the same document and one isql-fb script writing the
// same rows, each with its tool's start-up (a run doing nothing) taken off.
#include "MainBench.h"
#include "LojaNFCeBench.h"

#include "IsqlBench.h"

#include "checkout/FechaVenda.h"
#include "core/Dados.h"
#include "documents/nfe/NotasFiscais.h"
#include "fiscal/DmNFe.h"
#include "platform/base/Paths.h"
#include "platform/security/SecretStore.h"
#include "support/ScriptedDialogs.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Also the sale's total in money, since each item costs 1.00. The totals written out in
// scriptDasLinhas (50, 9 and 6.5) hold for 50 items only and must change with it.
constexpr int kItens = 50;

// Built by loja() on first use and released at the end of the benchmark; main's callback resets it
// too, which does nothing if it is already empty.
std::unique_ptr<benchsupport::LojaNFCe> g_loja;
// Code of the last sale created; each F4 closes a new sale, so the code must not repeat.
int g_venda = 0;

benchsupport::LojaNFCe &loja()
{
    if (g_loja)
        return *g_loja;
    g_loja = std::make_unique<benchsupport::LojaNFCe>();
    benchsupport::monta(*g_loja);
    core::TDados &d = *g_loja->dados;
    d.TerminalCaixa = true;
    benchsupport::executa(d, QStringLiteral("update VENDAS_PARAMETROS set VERSAODF = 4 where EMPRESA = 1"));
    // An update, not an insert: it relies on the terminal's row being there already under
    // nometerminal.
    benchsupport::executa(d, QStringLiteral("update VENDAS_TERMINAIS set IMPRIME = 'S', USAGAVETA = 'N', FLAG = 'X', "
                                            "NUMERACAO_INICIAL = 1, USAR_NUMERO_INICIAL = 'N' where NOME = :N"),
                          {{QStringLiteral("N"), d.nometerminal}});
    // The payment form that novaVenda's VENDAS_FPG rows refer to.
    benchsupport::executa(d, QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) values (1, 'DINHEIRO', 'D', 'S')"));
    return *g_loja;
}

// An open sale of 50 items of 1.00 paid in cash, as F10 leaves it.
int novaVenda(core::TDados &d)
{
    const int v = ++g_venda;
    d.Conexao.execSQL(QStringLiteral("insert into VENDAS_MASTER (CODIGO, DATA_EMISSAO, FKEMPRESA, EMPRESA, FK_USUARIO, FK_CAIXA, "
                                     "ID_CLIENTE, SITUACAO, TIPO, TELA, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, DINHEIRO, TROCO) "
                                     "values (:V, '2026-03-04', 1, 1, 1, 1, 1, 'X', 'V', 'PDV', :T, 0, 0, :T, :T, 0)"),
                      {{QStringLiteral("V"), v}, {QStringLiteral("T"), kItens}});
    for (int i = 1; i <= kItens; ++i)
        d.Conexao.execSQL(QStringLiteral("insert into VENDAS_DETALHE (FKVENDA, ID_PRODUTO, ITEM, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
                                         "ACRESCIMO, TOTAL) values (:V, 1, :I, 1, 1, 1, 0, 0, 1)"),
                          {{QStringLiteral("V"), v}, {QStringLiteral("I"), i}});
    // The payment can take the sale's code as its own because each sale has a single payment.
    d.Conexao.execSQL(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR) values (:V, :V, 1, 'D', :T)"),
                      {{QStringLiteral("V"), v}, {QStringLiteral("T"), kItens}});
    // Committed here, while the caller has the timing paused, so the cost of creating the sale
    // stays out of the F4.
    d.Conexao.commit();
    return v;
}

// The stage marks of one F4: its progress steps and the status window of the send.
class Etapas : public fiscal::JanelaStatus {
public:
    QElapsedTimer relogio;
    // Nanoseconds since relogio started, by stage name: the progress steps, such as 25, 50 and
    // 100, plus envio and resposta from the window.
    std::map<QString, qint64> marcas;
    // A repeated name overwrites the earlier time; Mostrar and Ocultar check first, so their two
    // marks keep the first time.
    void marca(const QString &nome) { marcas[nome] = relogio.nsecsElapsed(); }
    // Other texts are ignored: only the first one beginning with Enviando marks the start of the
    // send.
    void Mostrar(const QString &texto) override
    {
        if (texto.startsWith(QStringLiteral("Enviando")) && !marcas.count(QStringLiteral("envio")))
            marca(QStringLiteral("envio"));
    }
    // Hiding the window counts as the answer only once a send was marked, so an earlier hide
    // leaves no mark.
    void Ocultar() override
    {
        if (marcas.count(QStringLiteral("envio")) && !marcas.count(QStringLiteral("resposta")))
            marca(QStringLiteral("resposta"));
    }
    // Both marks must exist, as at() throws for a missing one. The difference goes from
    // nanoseconds to milliseconds: 12,500,000 gives 12.5.
    double ms(const char *de, const char *ate) const
    {
        return double(marcas.at(QString::fromLatin1(ate)) - marcas.at(QString::fromLatin1(de))) / 1e6;
    }
};

// One tool run, its wall time in ms; negative when it failed.
double rodaMs(const QString &programa, const QStringList &argumentos, const QByteArray &entrada = {})
{
    // Started before the process, so launching the tool is included; the caller takes it off with
    // a run that does nothing.
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStandardPaths::findExecutable(programa), argumentos);
    if (!entrada.isEmpty())
        p.write(entrada);
    // Ends the tool's standard input, so one that reads it sees the end and does not wait for
    // more.
    p.closeWriteChannel();
    // The -1 means no time limit on the wait.
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

QString grava(const QString &arquivo, const QByteArray &bytes)
{
    benchsupport::escreve(arquivo, bytes);
    return arquivo;
}

// The same rows as one isql-fb script: the header, its 50 items and the header's totals.
QString scriptDasLinhas(int codigo)
{
    QString sql = QStringLiteral("insert into NFCE_MASTER (CODIGO, NUMERO, CNF, SERIE, MODELO, SITUACAO, FK_VENDA, FKEMPRESA, "
                                 "ID_EMITENTE) values (%1, %1, '12345678', '9', '65', 'O', %1, 1, 1);\n")
                      .arg(codigo);
    // Item codes derive from the header's: 900000 gives 900000001 to 900000050, so rounds with
    // different headers do not collide. In each item the PIS and COFINS base is the price less
    // ICMS, 1 - 0.18 = 0.82, and 1.65% and 7.6% of it round to 0.01 and 0.06.
    for (int i = 1; i <= kItens; ++i)
        sql += QStringLiteral("insert into NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, COD_BARRA, NCM, CFOP, CST, CST_PIS, "
                              "CST_COFINS, CSOSN, TIPO, UNIDADE, QTD, PRECO, VALOR_ITEM, VDESCONTO, OUTROS, BASE_ICMS, ALIQ_ICMS, "
                              "VALOR_ICMS, BASE_PIS_ICMS, ALIQ_PIS_ICMS, VALOR_PIS_ICMS, BASE_COFINS_ICMS, ALIQ_COFINS_ICMS, "
                              "VALOR_COFINS_ICMS, TRIB_FED, TRIB_EST, TRIB_MUN, TRIB_IMP) values (%1, %2, %3, 1, '7891000315507', "
                              "'21069090', '5102', '000', '01', '01', '102', 'R', 'UN', 1, 1, 1, 0, 0, 1, 18, 0.18, 0.82, 1.65, "
                              "0.01, 0.82, 7.6, 0.06, 0.13, 0.18, 0, 0);\n")
                   .arg(codigo * 1000 + i)
                   .arg(codigo)
                   .arg(i);
    // Sums of the 50 items: ICMS 50 x 0.18 = 9, federal tax 50 x 0.13 = 6.5. The commit is part of
    // the script, so its cost is in the reference.
    sql += QStringLiteral("update NFCE_MASTER set SUBTOTAL = 50, DESCONTO = 0, OUTROS = 0, TOTAL = 50, BASEICMS = 50, TOTALICMS = 9, "
                          "TRIB_FED = 6.5, TRIB_EST = 9 where CODIGO = %1;\ncommit;\n")
               .arg(codigo);
    return sql;
}

void BM_F4Com50Itens(benchmark::State &state)
{
    {
        benchsupport::LojaNFCe &a = loja();
        core::TDados &d = *a.dados;
        testsupport::ScriptedDialogs dialogos;
        Etapas *etapas = nullptr;
        // The component owns the window; etapas only keeps a plain pointer to it, so the benchmark
        // can read the marks later.
        a.nfe->CriarJanelaStatus = [&etapas]() -> std::unique_ptr<fiscal::JanelaStatus> {
            auto e = std::make_unique<Etapas>();
            etapas = e.get();
            return e;
        };
        // The status window is made at the first send; this F4 warms the component as well.
        std::map<std::string, double> soma;
        // Kept outside the loop because the last signed document becomes the model for xmlsec1.
        QString xmlAssinado;
        int feitas = 0;
        for (auto _ : state) {
            // Creating the sale and opening the screen on it are left out of the time.
            state.PauseTiming();
            const int v = novaVenda(d);
            checkout::TfrmFechaVenda tela(d);
            tela.nfe = a.nfe.get();
            tela.estoque = a.estoque.get();
            tela.abreVenda(v);
            // Takes the marks until the first send creates the window. In that first F4 the early
            // steps land here and the later ones in the window, which is why no intervals are
            // taken from it.
            Etapas local;
            Etapas *marcas = etapas ? etapas : &local;
            marcas->marcas.clear();
            // Chooses the target at each call, not once, because etapas can become set in the
            // middle of the first F4.
            tela.exibeProgresso = [&](const QStringList &passos) {
                for (const QString &p : passos)
                    (etapas ? etapas : &local)->marca(p);
            };
            // The print is declined: the DANFE is no part of the stages measured.
            dialogos.expectQuestion(false, QStringLiteral("Deseja Imprimir NFC-e?"));
            state.ResumeTiming();
            // Zero of all the marks, set right before the click that runs the whole F4.
            marcas->relogio.start();
            tela.cxTransmitirClick();
            state.PauseTiming();
            Etapas &m = etapas ? *etapas : local;
            // Without these two marks the send did not get its answer or the storing did not reach
            // its end, so the F4 cannot be split into stages.
            if (!tela.vFinalizou || !m.marcas.count(QStringLiteral("resposta")) || !m.marcas.count(QStringLiteral("100"))) {
                for (const QString &t : dialogos.texts())
                    fprintf(stderr, "%s\n", qPrintable(t));
                state.SkipWithError("the receipt was not authorised");
                // SkipWithError does not leave the loop by itself.
                break;
            }
            if (feitas++ > 0) { // the first F4 warms the component and the connection
                // The four intervals follow one another without gaps. Marks at 4, 12, 30, 80 and
                // 95 ms would give 8, 18, 50 and 15; the 4 ms before step 25 belong to no stage.
                soma["linhas"] += m.ms("25", "50");
                soma["preenchimento_xml_assinatura"] += m.ms("50", "envio");
                soma["envio_resposta"] += m.ms("envio", "resposta");
                soma["gravacao"] += m.ms("resposta", "100");
            }
            xmlAssinado = a.nfe->DAZuNFe.NotasFiscais()[0].XMLAssinado();
            // The timer must be running again when the loop comes round, since the next pass
            // begins by pausing it.
            state.ResumeTiming();
        }
        // The warming F4 is not counted: 11 passes give a mean over 10. The minimum of 1 avoids
        // dividing by zero when the loop ended early.
        const int medidas = std::max(feitas - 1, 1);
        for (const auto &[nome, ms] : soma)
            state.counters[nome + "_ms"] = ms / medidas;

        // The reference: xmlsec1 signing the same document, and the same rows in one isql-fb
        // script, each less its start-up.
        QString modelo = xmlAssinado;
        // Empties the digest, signature value and certificate, leaving the rest of the signature
        // block as a template for xmlsec1 to fill.
        for (const char *valor : {"DigestValue", "SignatureValue", "X509Certificate"})
            modelo.replace(QRegularExpression(QStringLiteral("<%1>[^<]*</%1>").arg(QLatin1String(valor))),
                           QStringLiteral("<%1></%1>").arg(QLatin1String(valor)));
        const QString pfx = a.pasta.file(QStringLiteral("loja.pfx"));
        const QString arquivoModelo = grava(a.pasta.file(QStringLiteral("modelo.xml")), modelo.toUtf8());
        const QString saida = a.pasta.file(QStringLiteral("xmlsec.xml"));
        const QString semSaida = a.pasta.file(QStringLiteral("isql.txt"));
        double xmlsec = 0, xmlsecPartida = 0, isql = 0, isqlPartida = 0;
        constexpr int kRodadas = 5;
        // Ends the connection's open transaction before isql-fb works on the same database from
        // another connection.
        d.Conexao.commit();
        for (int r = 0; r < kRodadas; ++r) {
            // The id-attr option names Id as the identifier of infNFe; with no DTD, xmlsec1 could
            // not otherwise find the element the signature refers to.
            xmlsec += rodaMs(QStringLiteral("xmlsec1"),
                             {QStringLiteral("--sign"), QStringLiteral("--pkcs12"), pfx, QStringLiteral("--pwd"), QStringLiteral("a1"),
                              QStringLiteral("--id-attr:Id"), QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"),
                              QStringLiteral("--output"), saida, arquivoModelo});
            xmlsecPartida += rodaMs(QStringLiteral("xmlsec1"), {QStringLiteral("--version")});
            QElapsedTimer t;
            t.start();
            // A different code in each round, 900000 to 900004, as the earlier rounds' rows are
            // already committed.
            if (!benchsupport::isqlParaArquivo(a.banco->path(), scriptDasLinhas(900000 + r), semSaida))
                state.SkipWithError("isql-fb failed");
            isql += double(t.nsecsElapsed()) / 1e6;
            t.restart();
            // A one-row select stands for isql-fb's start-up: process, connection and exit, with
            // hardly any work between.
            benchsupport::isqlParaArquivo(a.banco->path(), QStringLiteral("select 1 from rdb$database;\n"), semSaida);
            isqlPartida += double(t.nsecsElapsed()) / 1e6;
        }
        // Start-up is taken off the sums before averaging: 400 ms less 150 over 5 rounds gives 50.
        // The floor at zero keeps timing noise from producing a negative cost.
        const double referencia = std::max(xmlsec - xmlsecPartida, 0.0) / kRodadas + std::max(isql - isqlPartida, 0.0) / kRodadas;
        state.counters["ref_xmlsec1_assinatura_ms"] = std::max(xmlsec - xmlsecPartida, 0.0) / kRodadas;
        state.counters["ref_isql_linhas_ms"] = std::max(isql - isqlPartida, 0.0) / kRodadas;
        // Leaves out envio_resposta, as the reference has no send to compare it with.
        const double nosso = (soma["linhas"] + soma["preenchimento_xml_assinatura"] + soma["gravacao"]) / medidas;
        state.counters["sem_resposta_ms"] = nosso;
        state.counters["razao_sobre_referencia"] = referencia > 0 ? nosso / referencia : 0;
        // The factory holds a reference to the local etapas, so it must be removed before that
        // variable goes out of scope.
        a.nfe->CriarJanelaStatus = nullptr;
    }
    // Done after the inner block, so the dialogs and the references into the shop are gone before
    // the shop is.
    g_loja.reset();
}
// A fixed count, one F4 to warm and ten to measure, in place of the library's own choice.
BENCHMARK(BM_F4Com50Itens)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_loja.reset(); });
}
