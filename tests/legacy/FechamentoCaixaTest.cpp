// The cash-closing print leaves cancelled sales out: the detailed layouts list the batch's
// finished sales and their products only, and a batch whose sales are all cancelled stops with
// the products list's message.
#include "CaixaFixture.h"

#include "checkout/ResumoCaixa.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "support/Produto.h"
#include "support/RecordingReport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace checkouttest;

namespace {

constexpr int kLote = 42;

// Both tests fill batch kLote through venda, open the closing screen with resumo, and let
// preparaFechamento fill a report whose template and datasets are then read from the recording.
class FechamentoCaixa : public CaixaTest {
protected:
    void SetUp() override
    {
        CaixaTest::SetUp();
        dados->vConta = QStringLiteral("CAIXA 01");
        // The layouts are looked for under Relatorio in the test's own folder, so both are copied
        // there. QFile::copy reports a failure only by its result, which is not checked here; a
        // missing layout would show later.
        QDir(pasta.path()).mkpath(QStringLiteral("Relatorio"));
        for (const char *t : {"RelResumoCaixaA4_D.fr3", "RelResumoCaixa80_D.fr3"})
            QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/") + QString::fromLatin1(t),
                        QDir(pasta.path()).filePath(QStringLiteral("Relatorio/") + QString::fromLatin1(t)));
        // Two products, one for each sale of a test, so the product list tells which sale it came
        // from.
        for (const auto &[codigo, descricao] : {std::pair{77, "ARROZ TIPO 1 5KG"}, std::pair{78, "FEIJAO CARIOCA 1KG"}}) {
            testsupport::Produto p;
            p.codigo = codigo;
            p.descricao = QString::fromLatin1(descricao);
            testsupport::makeProduto(dados->Conexao, p);
        }
        movimento(1, kLote, "100,00", "0", 0, QStringLiteral("ABERTURA DE CAIXA "));
    }
    // Registers this computer with the given closing layout. The query is closed and opened again
    // because an open one would still hold the earlier row; it finds the new row only while
    // nometerminal equals the name stored here.
    void terminal(const char *tipo)
    {
        executa(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, TIPOFECHAMENTO, MEIAFOLHA) values (:N, :T, 'N')"),
                {{"N", core::TDados::Getcomputer()}, {"T", QString::fromLatin1(tipo)}});
        dados->qryTerminal.close();
        dados->qryTerminal.paramByName(QStringLiteral("nome")).setAsString(dados->nometerminal);
        dados->qryTerminal.open();
    }
    // A sale of the batch in `situacao` with one item of `produto` and its cash payment.
    void venda(int codigo, const char *situacao, int produto, const char *valor)
    {
        // The single item has quantity 1, so price, item value and total are all `valor`, and the
        // payment matches them.
        executa(QStringLiteral("insert into VENDAS_MASTER (CODIGO, ID_CLIENTE, TOTAL, SITUACAO, TIPO, FKEMPRESA, LOTE, FK_USUARIO, "
                               "DATA_EMISSAO, NOME) values (:V, 5, :T, :S, 'V', 1, :L, 1, :D, 'JOSÉ DOS SANTOS')"),
                {{"V", codigo}, {"T", QVariant::fromValue(dinheiro(valor))}, {"S", QString::fromLatin1(situacao)}, {"L", kLote}, {"D", kHoje}});
        executa(QStringLiteral("insert into VENDAS_DETALHE (FKVENDA, ID_PRODUTO, ITEM, QTD, PRECO, VALOR_ITEM, TOTAL) "
                               "values (:V, :P, 1, 1, :T, :T, :T)"),
                {{"V", codigo}, {"P", produto}, {"T", QVariant::fromValue(dinheiro(valor))}});
        // The payment key is the sale number times ten, for example 2010 for sale 201, so it stays
        // unique as long as each sale has one payment.
        executa(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, TROCO, FEZ_TEF) "
                               "values (:C, :V, 1, 'X', :VL, 0, 'N')"),
                {{"C", codigo * 10}, {"V", codigo}, {"VL", QVariant::fromValue(dinheiro(valor))}});
        // Written for cancelled sales as well, so the batch's movements do not tell a cancelled
        // sale from a finished one.
        movimento(codigo, kLote, valor, "0", codigo, QStringLiteral("REF.VENDA Nº%1").arg(codigo));
    }
    // Batch, user and Tag must be set before FormShow, which runs with them.
    std::unique_ptr<checkout::TfrmResumoCaixa> resumo()
    {
        auto d = std::make_unique<checkout::TfrmResumoCaixa>(*dados);
        d->FLote = kLote;
        d->FUsuario = 1;
        d->Tag = 1;
        d->FormShow();
        return d;
    }
};

TEST_F(FechamentoCaixa, DetailedLayouts_OneFinishedAndOneCancelledSale_ListOneSaleAndItsProducts)
{
    // Both layouts run in one test, so the second round removes the terminal and sales of the
    // first, with payments and items going before their sales.
    for (const char *tipo : {"1", "2"}) {
        SCOPED_TRACE(tipo);
        executa(QStringLiteral("delete from VENDAS_TERMINAIS"));
        terminal(tipo);
        executa(QStringLiteral("delete from VENDAS_FPG"));
        executa(QStringLiteral("delete from VENDAS_DETALHE"));
        executa(QStringLiteral("delete from VENDAS_MASTER"));
        // Layout 1 uses sales 101 and 102, layout 2 uses 201 and 202. The movements of the first
        // round are not deleted, so reusing its numbers would repeat their codes.
        const int base = QString::fromLatin1(tipo).toInt() * 100;
        venda(base + 1, "F", 77, "60,00");
        // Differs from the finished sale in product and amount as well as in status, so it would
        // be plain to see in either list.
        venda(base + 2, "C", 78, "700,00");
        auto d = resumo();
        // In place before createReport, so that the report is recorded from its creation.
        testsupport::RecordingReports gravado;
        std::unique_ptr<report::Report> relatorio = report::createReport();
        d->preparaFechamento(*relatorio);
        const testsupport::ReportRecord &r = gravado.last();
        EXPECT_TRUE(r.templateName.endsWith(QString::fromLatin1(tipo) == QLatin1String("1") ? QStringLiteral("RelResumoCaixaA4_D.fr3")
                                                                                            : QStringLiteral("RelResumoCaixa80_D.fr3")))
            << r.templateName.toStdString();
        relatorio->prepare();
        const report::Table *vendas = r.last().dataset(QStringLiteral("frxDBqrVenda"));
        const report::Table *produtos = r.last().dataset(QStringLiteral("frxDBDProdutos"));
        // These checks stop the test when a dataset is missing, since the lines below go through
        // the pointers.
        ASSERT_NE(vendas, nullptr);
        ASSERT_NE(produtos, nullptr);
        ASSERT_EQ(vendas->rowCount(), 1);
        EXPECT_EQ(vendas->value(0, QStringLiteral("CODIGO")).toInt(), base + 1);
        ASSERT_EQ(produtos->rowCount(), 1);
        EXPECT_EQ(produtos->value(0, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("ARROZ TIPO 1 5KG"));
    }
}

TEST_F(FechamentoCaixa, OnlyCancelledSales_StopTheDetailedPrintWithTheProductsMessage)
{
    terminal("1");
    // Has an item and a payment like any other sale, so only its status can leave the products
    // list empty.
    venda(503, "C", 77, "80,00");
    auto d = resumo();
    testsupport::RecordingReports gravado;
    std::unique_ptr<report::Report> relatorio = report::createReport();
    // A try block instead of EXPECT_THROW, because the text of the message is checked too.
    // Returning without an error is reported as a failure, and an exception of another type goes
    // past the catch and fails the test.
    try {
        d->preparaFechamento(*relatorio);
        ADD_FAILURE() << "printed without products";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Erro ao executar fechamento de produtos: Não exite dados Para Exibir!!"));
    }
}

} // namespace
