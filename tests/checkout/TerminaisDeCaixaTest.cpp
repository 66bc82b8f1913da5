// Cashier terminals as processes of their own on one database, issuing NFC-e at the local tax
// authority: several selling the same products at once (nothing refused, nothing waiting for ever,
// numbers, stock, payments and cash book as sold), and a terminal killed while its receipt was
// at the authority, whose restart settles the receipt before anything else of the sale.
#include "NFCeVendaFixture.h"

#include "checkout/terminais/TerminalDeCaixa.h"
#include "support/SimuladorSefaz.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdio>

#include <gtest/gtest.h>

namespace checkouttest {
namespace {

using checkoutterminais::OrdemTerminal;
using checkoutterminais::RelatorioTerminal;
using testsupport::SimuladorSefaz;

const QList<int> kProdutos{21, 22, 21};
constexpr double kEstoque = 1000;

// The terminal itself: runs only when a test below started this program as one of its terminals.
TEST(TerminalDeCaixaFilho, Vende)
{
    const OrdemTerminal ordem = OrdemTerminal::doAmbiente();
    if (ordem.pasta.isEmpty())
        GTEST_SKIP() << "a terminal of the tests that run several; it runs as their child process";
    const RelatorioTerminal r = checkoutterminais::vende(ordem);
    const QByteArray texto = r.texto();
    std::fwrite(texto.constData(), 1, size_t(texto.size()), stdout);
    std::fflush(stdout);
}

class TerminaisDeCaixa : public NFCeVendaTest {
protected:
    void SetUp() override
    {
        NFCeVendaTest::SetUp();
        empresaFlag("EXIBE_ESTOQUE_FISCAL", "S");
        for (int p : {21, 22})
            executa("update PRODUTO set QTD_ATUAL = :Q, QTD_FISCAL = :Q where CODIGO = :P", {{"Q", kEstoque}, {"P", p}});
        checkoutterminais::preparaTerminais(dados->Conexao, {11, 12, 13, 14}, rolo());
    }
    OrdemTerminal ordem(int usuario, int vendas) const
    {
        return OrdemTerminal{pasta.path(), sefaz->caFile(), usuario, vendas, kProdutos};
    }
    static QString programa() { return QCoreApplication::applicationFilePath(); }
    static QStringList argumentos() { return {QStringLiteral("--gtest_filter=TerminalDeCaixaFilho.Vende")}; }
    // Polls the database until `sql` gives a text that is not empty; empty after the guard's time.
    QString aguarda(const QString &sql, const QVariantMap &p, const std::function<bool()> &pronto = {})
    {
        const QDeadlineTimer limite(std::chrono::minutes(2));
        while (!limite.hasExpired()) {
            dados->Conexao.commit();
            const QString v = valorDe(sql, p).trimmed();
            if (!v.isEmpty() && (!pronto || pronto()))
                return v;
            QThread::yieldCurrentThread();
        }
        return {};
    }
};

TEST_F(TerminaisDeCaixa, FourTerminalsSellingTheSameProductsAtOnceLoseNothingAndNeverWaitForEver)
{
    constexpr int kVendas = 12;
    const QList<int> usuarios{11, 12, 13, 14};
    QList<OrdemTerminal> ordens;
    for (int u : usuarios)
        ordens << ordem(u, kVendas);
    // Far above what the sales take: a terminal frozen on another's lock ends the run here.
    const QList<RelatorioTerminal> relatorios =
        checkoutterminais::rodaTerminais(programa(), argumentos(), ordens, 150 * 1000);
    for (int t = 0; t < relatorios.size(); ++t) {
        SCOPED_TRACE(t);
        const RelatorioTerminal &r = relatorios[t];
        EXPECT_EQ(r.saida, 0) << "the terminal ended by itself";
        EXPECT_TRUE(r.mensagens.isEmpty()) << "nothing is said to a cashier whose sales go through:\n"
                                           << r.mensagens.join(QStringLiteral("\n")).toStdString();
        EXPECT_EQ(r.vendas, kVendas);
    }
    const checkoutterminais::Conferencia c = checkoutterminais::confere(
        dados->Conexao, usuarios, kVendas, kProdutos, kEstoque, [this](const QString &chave) { return sefaz->protocolo(chave); });
    EXPECT_TRUE(c.falhas.isEmpty()) << c.falhas.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(c.vendas, 4 * kVendas);
}

// The terminal is killed while its receipt is at the authority, which authorised it and never
// answered, or never got it. Restarted, the sale takes no new item; its conclusion queries the
// stored key and finishes the sale with the authorised receipt, or sends the same document again:
// one receipt, authorised with its protocol, with the sale's own items and totals.
TEST_F(TerminaisDeCaixa, KilledDuringTheSend_TheRestartSettlesTheReceiptAsItWasSent)
{
    const struct Caso {
        const char *nome;
        SimuladorSefaz::Falha falha;
        bool autorizadaAntes;
        int usuario;
    } casos[] = {
        {"authorised, answer lost with the terminal", SimuladorSefaz::Falha::ProcessarETravar, true, 11},
        {"never reached the authority", SimuladorSefaz::Falha::Travar, false, 12},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        sefaz->setFalha(caso.falha);
        const int antes = sefaz->requisicoesAtendidas();
        QProcess terminal;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ordem(caso.usuario, 1).poeNo(ambiente);
        terminal.setProcessEnvironment(ambiente);
        terminal.start(programa(), argumentos());
        const QVariantMap doCaixa{{"U", caso.usuario}};
        const QString daVenda = QStringLiteral("select first 1 n.%1 from NFCE_MASTER n join VENDAS_MASTER v on v.CODIGO = "
                                               "n.FK_VENDA where v.FK_CAIXA = :U");
        // The key is stored just before the send; then the authority has it, or the request.
        const QString chave = aguarda(daVenda.arg(QStringLiteral("CHAVE")), doCaixa, [&] {
            return caso.autorizadaAntes ? !sefaz->protocolo(valorDe(daVenda.arg(QStringLiteral("CHAVE")), doCaixa).trimmed()).isEmpty()
                                        : sefaz->requisicoesAtendidas() > antes;
        });
        ASSERT_EQ(chave.size(), 44) << "the terminal reached the send";
        ::kill(pid_t(terminal.processId()), SIGKILL);
        ASSERT_TRUE(terminal.waitForFinished(60000));
        sefaz->setFalha(SimuladorSefaz::Falha::Nenhuma);
        const int venda = valorDe(daVenda.arg(QStringLiteral("FK_VENDA")), doCaixa).toInt();
        ASSERT_EQ(situacao(venda).trimmed(), QStringLiteral("X")) << "the kill left the sale open";
        const QString total = valorDe("select TOTAL from VENDAS_MASTER where CODIGO = :V", {{"V", venda}});

        // The terminal starts again on the same operator's register and resumes the sale.
        dados->idUsuario = caso.usuario;
        sale::TFrmPDV &t = tela(0);
        ASSERT_EQ(t.vendaAtual(), venda);
        dialogos->expectError(QStringLiteral("Já existe uma NFC-e gerada para esta venda"));
        digita(QStringLiteral("22"));
        t.pagina().qtd = QStringLiteral("1");
        t.edtPrecoPExit();
        EXPECT_EQ(linhas("select count(*) from VENDAS_DETALHE where FKVENDA = :V", {{"V", venda}}), int(kProdutos.size()));
        t.fechamento = [this](sale::PassagemFechamento &p) { checkoutterminais::concluiEmDinheiro(*dados, *estoque, *nfe, p); };
        t.btnFinalizaClick();

        EXPECT_EQ(situacao(venda).trimmed(), QStringLiteral("F"));
        EXPECT_EQ(linhas("select count(*) from NFCE_MASTER where FK_VENDA = :V", {{"V", venda}}), 1);
        EXPECT_EQ(nfce("CHAVE", venda), chave) << "the document sent, not another";
        EXPECT_EQ(nfce("SITUACAO", venda), QStringLiteral("T"));
        EXPECT_FALSE(sefaz->protocolo(chave).isEmpty());
        EXPECT_EQ(nfce("PROTOCOLO", venda), sefaz->protocolo(chave));
        EXPECT_TRUE(nfce("XML", venda).contains(QStringLiteral("<nProt>") + sefaz->protocolo(chave)));
        EXPECT_EQ(nfce("TOTAL", venda), total);
        EXPECT_EQ(linhas("select count(*) from VENDAS_DETALHE where FKVENDA = :V", {{"V", venda}}), int(kProdutos.size()));
        EXPECT_EQ(linhas("select count(*) from NFCE_DETALHE d join NFCE_MASTER n on n.CODIGO = d.FKVENDA where n.FK_VENDA = :V",
                         {{"V", venda}}),
                  int(kProdutos.size()));
        EXPECT_EQ(linhas("select count(*) from CONTAS_MOVIMENTO where FKVENDA = :V", {{"V", venda}}), 1);
        pdv.reset();
    }
}

} // namespace
} // namespace checkouttest
