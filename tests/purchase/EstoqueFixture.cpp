// Builders of the stock tests.
#include "EstoqueFixture.h"

#include "support/Cadastros.h"
#include "support/Produto.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "purchase/Consulta.h"

#include "support/Artifacts.h"

#include "platform/report/Report.h"

#include <QFile>
#include <QProcess>

namespace estoquetest {

// Prepares a signed-in company with a fixed clock, one supplier and the stock service, and gives
// the stock tests their row builders. SetUp fills the tables before reopening the company dataset,
// because a dataset already open would not show rows written by SQL. The builders write straight
// to the tables, so a document they insert does not pass through the screens. What a test changes
// afterwards is read back with the quantity helpers or, for a report, as text taken from its PDF.
void EstoqueTest::SetUp()
{
    SigninTest::SetUp();
    // Mid-December: the screens' periods run from the 1st to the 15th.
    relogio = std::make_unique<base::ClockOverride>(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    empresa(1, QStringLiteral("MERCADINHO BOA VISTA"));
    // Negative stock is allowed at the start; a test that needs the block turns it on with
    // blockNegative.
    executa(QStringLiteral("update EMPRESA set UF = 'SP', RAZAO = 'MERCADINHO BOA VISTA LTDA', BLOQUEAR_ESTOQUE_NEGATIVO = 'N', "
                           "PESQUISA_POR_PARTE = 'N' where CODIGO = 1"));
    usuario(1, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO"));
    dados->idEmpresa = 1;
    dados->idUsuario = 1;
    core::reabre(dados->qryEmpresa);
    ASSERT_TRUE(dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1));
    testsupport::makePessoa(dados->Conexao, {.codigo = 50, .razao = QStringLiteral("DISTRIBUIDORA PAULISTA"), .cli = QStringLiteral("N"),
                                             .forn = QStringLiteral("S"), .outras = {{QStringLiteral("UF"), QStringLiteral("SP")}}});
    estoque = std::make_unique<core::TDMEstoque>(*dados);
    // The templates beside the program, as installed.
    ASSERT_TRUE(QFile::link(QStringLiteral(RIDA_RELATORIO_DIR), pasta.file(QStringLiteral("Relatorio"))));
}

void EstoqueTest::TearDown()
{
    // The stock service was built on dados, so it is released before the base takes its own state
    // down.
    estoque.reset();
    SigninTest::TearDown();
    // The clock goes last, which keeps the fixed date in force during the base's teardown.
    relogio.reset();
}

// Commits after each statement, so other transactions see the row at once and a later rollback
// does not undo it.
void EstoqueTest::executa(const QString &sql, const QVariantMap &params)
{
    dados->Conexao.execSQL(sql, params);
    dados->Conexao.commit();
}

void EstoqueTest::produto(int codigo, const QString &qtd, const QString &fiscal, const QString &tipo)
{
    testsupport::Produto p;
    p.codigo = codigo;
    // A kind other than "S" or "K", the empty default included, gives a plain good.
    p.servico = tipo == u"S" ? QStringLiteral("S") : QStringLiteral("N");
    p.composicao = tipo == u"K" ? QStringLiteral("S") : QStringLiteral("N");
    testsupport::makeProduto(dados->Conexao, p);
    // The quantities are set by an update once the product exists, and go from text to Currency
    // without passing through a floating-point number.
    executa(QStringLiteral("update PRODUTO set QTD_ATUAL = :Q, QTD_FISCAL = :F, ATIVO = 'S' where CODIGO = :C"),
            {{"Q", QVariant::fromValue(Currency::fromString(qtd))}, {"F", QVariant::fromValue(Currency::fromString(fiscal))}, {"C", codigo}});
}

Currency EstoqueTest::qtdAtual(int produto)
{
    return purchase::quantidadeUnica(dados->Conexao, QStringLiteral("select QTD_ATUAL from PRODUTO where CODIGO = :C"), {{"C", produto}});
}

Currency EstoqueTest::qtdFiscal(int produto)
{
    return purchase::quantidadeUnica(dados->Conexao, QStringLiteral("select QTD_FISCAL from PRODUTO where CODIGO = :C"), {{"C", produto}});
}

void EstoqueTest::compra(int id, const QString &status, const QList<std::pair<int, QString>> &itens, const QString &ehFiscal,
                         const QString &bloqueado, const QString &cfop)
{
    // The id enters the key padded to three digits, 7 as 007, so that purchases differ in CHAVE.
    executa(QStringLiteral("insert into COMPRA (ID, EMPRESA, DTENTRADA, DTEMISSAO, FORNECEDOR, STATUS, EHFISCAL, CHAVE) "
                           "values (:I, 1, '2026-12-01', '2026-12-01', 50, :S, :F, :K)"),
            {{"I", id}, {"S", status}, {"F", ehFiscal}, {"K", QStringLiteral("3526125000000000000155001000000%1100000001").arg(id, 3, 10, QChar(u'0'))}});
    int n = 0;
    for (const auto &[produto, qtd] : itens) {
        ++n;
        // With keys of id * 10 + n a purchase can hold ten items: the eleventh of purchase 7 would
        // be 81, the first of purchase 8. The tax values are the same for every item, 18 percent
        // of 25 being 4.5, whatever its quantity. An empty bloqueado is stored as null.
        executa(QStringLiteral("insert into COMPRA_ITENS (ID, FK_COMPRA, EMPRESA, ITEM, FK_PRODUTO, QTD, VL_UNITARIO, BLOQUEADO, CFOP, "
                               "BASE_ICMS, ALIQ_ICMS, VL_ICMS, FK_PRODUTO_FORN) values (:I, :C, 1, :N, :P, :Q, 2.5, :B, :F, 25, 18, 4.5, :R)"),
                {{"I", id * 10 + n},
                 {"C", id},
                 {"N", n},
                 {"P", produto},
                 {"Q", QVariant::fromValue(Currency::fromString(qtd))},
                 {"B", bloqueado.isEmpty() ? QVariant() : QVariant(bloqueado)},
                 {"F", cfop},
                 {"R", QStringLiteral("F-%1").arg(produto)}});
    }
}

void EstoqueTest::venda(int codigo, const QString &situacao, const QList<std::tuple<int, QString, QString>> &itens)
{
    testsupport::makeVenda(dados->Conexao, {.codigo = codigo, .emissao = QDate(2026, 12, 2), .situacao = situacao});
    int n = 0;
    // Items are numbered from 1 in list order, and an empty situation is stored as null.
    for (const auto &[produto, qtd, sit] : itens)
        testsupport::makeItemVenda(dados->Conexao, {.venda = codigo, .item = ++n, .produto = produto, .qtd = qtd, .preco = QStringLiteral("5"),
                                                    .outras = {{QStringLiteral("SITUACAO"), sit.isEmpty() ? QVariant() : QVariant(sit)}}});
}

void EstoqueTest::blockNegative(bool sim)
{
    executa(QStringLiteral("update EMPRESA set BLOQUEAR_ESTOQUE_NEGATIVO = :B where CODIGO = 1"), {{"B", sim ? "S" : "N"}});
    // The open dataset still holds the old setting after the update. Reopening loads the new one
    // but loses the position, so company 1 is located again.
    core::reabre(dados->qryEmpresa);
    dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
}

QString EstoqueTest::textoDoPdf(report::Report &relatorio)
{
    EXPECT_TRUE(relatorio.templateFound()) << relatorio.notice().toStdString();
    const QString pdf = pasta.file(QStringLiteral("relatorio.pdf"));
    relatorio.exportPdf(pdf);
    // The copy is kept before the text is extracted, so a failing text check still leaves the PDF
    // to look at.
    testsupport::guardaArquivoArtefato(QStringLiteral("purchase/") + testsupport::nomeDoCaso() + QStringLiteral(".pdf"), pdf);
    QProcess texto;
    // Needs pdftotext on the path. The final "-" sends the text to standard output, and -layout
    // keeps the columns in place.
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A failure here does not stop the function: the caller gets whatever was read, perhaps an
    // empty text, and its own checks fail as well.
    EXPECT_TRUE(texto.waitForFinished());
    return QString::fromUtf8(texto.readAllStandardOutput());
}

} // namespace estoquetest
