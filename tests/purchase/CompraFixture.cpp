// Builders of the purchase tests.
#include "CompraFixture.h"

#include "support/Cadastros.h"

#include "purchase/Consulta.h"

#include "core/Dados.h"

namespace purchasetest {

// Prepares the data and objects the purchase tests share and offers shortcuts to build purchases.
// SetUp fixes the clock, adds supplier 50 and products 1 to 5, then creates the editor and the
// list over one stock service. compraDigitada goes through the editor and so moves stock; fechada
// writes a finished row directly and moves none.
void CompraTest::SetUp()
{
    PurchaseTest::SetUp();
    relogio = std::make_unique<base::ClockOverride>(QDateTime(QDate(2026, 9, 15), QTime(10, 0)));
    estoque = std::make_unique<core::TDMEstoque>(*dados);
    testsupport::Pessoa f;
    f.codigo = 50;
    f.razao = QStringLiteral("DISTRIBUIDORA PAULISTA LTDA");
    f.forn = QStringLiteral("S");
    f.cli = QStringLiteral("N");
    testsupport::makePessoa(dados->Conexao, f);
    for (int p : {1, 2, 3, 4, 5})
        produto(p, QStringLiteral("PRODUTO %1").arg(p), QString());
    // Only product 1 gets tax rates and a cost, so purchases of the others carry no PIS or COFINS.
    executa(QStringLiteral("update PRODUTO set ALIQ_PIS = 1.65, ALIQ_COF = 7.60, CSTE = '50', CSTIPI = '00', PR_CUSTO = 4 where CODIGO = 1"));
    editor = std::make_unique<purchase::TfrmCadCompra>(*dados, *estoque);
    lista = std::make_unique<purchase::TfrmCompra>(*dados, *estoque);
}

void CompraTest::TearDown()
{
    // List and editor were built on the stock service and the database, so they are released
    // before either.
    lista.reset();
    editor.reset();
    estoque.reset();
    relogio.reset();
    PurchaseTest::TearDown();
}

Currency CompraTest::qtdAtual(int produto)
{
    return purchase::quantidadeUnica(dados->Conexao, QStringLiteral("select QTD_ATUAL from PRODUTO where CODIGO = :C"), {{"C", produto}});
}

Currency CompraTest::grade(int codigo)
{
    return purchase::quantidadeUnica(dados->Conexao, QStringLiteral("select QTD from PRODUTO_GRADE where CODIGO = :C"), {{"C", codigo}});
}

int CompraTest::compraDigitada(const QList<std::tuple<int, QString, QString>> &linhas, bool geraCp)
{
    editor->Novo();
    editor->compra.FORNECEDOR = 50;
    editor->compra.GERA_CP = geraCp;
    for (const auto &[produto, qtd, preco] : linhas) {
        purchase::TfrmCadCompra::Item i = editor->NovoItem();
        editor->EscolheProduto(i, produto);
        Currency::tryParse(qtd, i.QTD);
        Currency::tryParse(preco, i.VL_UNITARIO);
        // A failed save is reported without ending the loop, and the ID is still returned.
        EXPECT_TRUE(editor->GravaItem(i));
    }
    return editor->compra.ID;
}

void CompraTest::vinculaTodos(int produto)
{
    // The subquery counts the note's items with a lower CODIGO, so the first gets `produto`
    // itself: starting at 1, three items become 1, 2 and 3.
    executa(QStringLiteral("update XML_DETAIL set ID_PRODUTO_LOC = :P + (select count(*) from XML_DETAIL d where d.FK_XML_MASTER = XML_DETAIL.FK_XML_MASTER "
                           "and d.CODIGO < XML_DETAIL.CODIGO)"),
            {{"P", produto}});
    // Makes the screen reload the links just written behind its back.
    tela->FormShow();
}

void CompraTest::fechada(int id, const QDate &data, const QString &chave, const QString &xml)
{
    // Entry and issue share one date, and the number repeats the ID.
    executa(QStringLiteral("insert into COMPRA (ID, EMPRESA, DTENTRADA, DTEMISSAO, FORNECEDOR, NR_NOTA, CHAVE, XML, STATUS, TOTAL) "
                           "values (:I, 1, :D, :D, 50, :N, :C, :X, 'F', 10)"),
            {{"I", id}, {"D", data}, {"N", QString::number(id)}, {"C", chave}, {"X", xml}});
}

ItemNota itemNota(const QString &codigo, const QString &qtd, const QString &preco, const QString &total)
{
    ItemNota i;
    i.cProd = codigo;
    i.CFOP = QStringLiteral("5102");
    i.uCom = QStringLiteral("UN");
    i.xProd = QStringLiteral("Item ") + codigo;
    i.qCom = qtd;
    i.vUnCom = preco;
    // Taken as given, not computed from quantity and price.
    i.vProd = total;
    i.vICMS = QStringLiteral("0.00");
    return i;
}

} // namespace purchasetest
