// A shop database for the dashboard figures.
#include "LojaFixture.h"

#include "indicators/GerarJSON.h"
#include "support/Artifacts.h"
#include "support/Produto.h"

#include <QProcess>
#include <QStringList>

namespace indicadorestest {

// Does not touch the customer table. The commit at the end matters because gera reads through a
// second connection, which would otherwise still see the rows of the previous test.
void LojaTest::SetUp()
{
    // The order goes from dependent rows to the rows they refer to: payments and items before
    // their sales, NF-e items before their notes, register movements before the registers, and
    // users, products and the company last. A new table belongs before the tables its rows point
    // to.
    for (const char *tabela : {"VENDAS_FPG", "VENDAS_DETALHE", "VENDAS_MASTER", "NFE_DETALHE", "NFE_MASTER",
                               "NFCE_MASTER", "CAIXA", "CRECEBER", "CPAGAR", "CONTAS_MOVIMENTO", "CONTAS",
                               "USUARIOS", "PRODUTO", "EMPRESA"})
        connection().execSQL(QStringLiteral("DELETE FROM ") + QLatin1String(tabela));
    connection().commit();
}

// The keys of the map serve both as column names and as parameter names. QVariantMap keeps its
// keys sorted, so columns and markers come out in the same order however the caller wrote them:
// usuario's row becomes INSERT INTO USUARIOS (ATIVO,CODIGO,LOGIN) VALUES (:ATIVO,:CODIGO,:LOGIN).
// Columns that are not in the map are left to the database.
void LojaTest::insere(const QString &tabela, const QVariantMap &valores)
{
    const QStringList colunas = valores.keys();
    QStringList marcas;
    for (const QString &c : colunas)
        marcas << u':' + c;
    // Only the values are bound. The table and column names go into the text as they are, so they
    // must be plain identifiers.
    connection().execSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas.join(u','), marcas.join(u',')),
                         valores);
    // Committed row by row, so a test may call gera after any builder without a commit of its own.
    connection().commit();
}

void LojaTest::usuario(int codigo, const QString &login)
{
    insere(QStringLiteral("USUARIOS"), {{"CODIGO", codigo}, {"LOGIN", login}, {"ATIVO", "S"}});
}

// Works in two steps: makeProduto creates the row, then the UPDATE finds it by CODIGO to set the
// cost and mark it active. Reversed, the UPDATE would match no row and change nothing.
void LojaTest::produto(int codigo, const QString &descricao, const QString &custo)
{
    testsupport::Produto p;
    p.codigo = codigo;
    p.descricao = descricao;
    testsupport::makeProduto(connection(), p);
    connection().execSQL(QStringLiteral("UPDATE PRODUTO SET ATIVO = 'S', PR_CUSTO2 = :CUSTO WHERE CODIGO = :CODIGO"),
                         {{"CUSTO", custo}, {"CODIGO", codigo}});
    connection().commit();
}

// Amounts are passed as decimal text with a point, which avoids the rounding of a double. A sale
// without register and batch stores 0 in both columns, not null.
void LojaTest::venda(int codigo, const QDate &data, const QString &situacao, const QString &total,
                     const QString &desconto, int usuario, int caixa, int lote)
{
    insere(QStringLiteral("VENDAS_MASTER"), {{"CODIGO", codigo}, {"DATA_EMISSAO", data}, {"SITUACAO", situacao},
                                             {"TOTAL", total}, {"DESCONTO", desconto}, {"FK_USUARIO", usuario},
                                             {"FK_CAIXA", caixa}, {"LOTE", lote}, {"FKEMPRESA", 1}});
}

// The item has its own SITUACAO, which is not derived from the sale. The caller must repeat the
// status, as loja does with "C" for the item of cancelled sale 3.
void LojaTest::itemVenda(int venda, int produto, const QString &qtd, const QString &preco, const QString &total,
                         const QString &situacao, const QString &desconto)
{
    insere(QStringLiteral("VENDAS_DETALHE"), {{"FKVENDA", venda}, {"ID_PRODUTO", produto}, {"QTD", qtd},
                                              {"PRECO", preco}, {"TOTAL", total}, {"SITUACAO", situacao},
                                              {"VDESCONTO", desconto}});
}

void LojaTest::nfe(int codigo, const QDate &data, const QString &situacao, const QString &total,
                   const QString &desconto, int usuario)
{
    insere(QStringLiteral("NFE_MASTER"), {{"CODIGO", codigo}, {"DATA_EMISSAO", data}, {"SITUACAO", situacao},
                                          {"TOTAL", total}, {"DESCONTO", desconto}, {"FK_USUARIO", usuario}});
}

// The caller chooses CODIGO, and it numbers items across all notes, not within one: loja gives 1
// to the item of note 1 and 2 to the item of note 2.
void LojaTest::itemNfe(int codigo, int nfe, int produto, const QString &qtd, const QString &preco,
                       const QString &total, const QString &desconto)
{
    insere(QStringLiteral("NFE_DETALHE"), {{"CODIGO", codigo}, {"FKNFE", nfe}, {"ID_PRODUTO", produto}, {"QTD", qtd},
                                           {"PRECO", preco}, {"TOTAL", total}, {"DESCONTO", desconto}});
}

void LojaTest::nfce(int codigo, const QDate &data, const QString &situacao, const QString &total)
{
    insere(QStringLiteral("NFCE_MASTER"), {{"CODIGO", codigo}, {"DATA_EMISSAO", data}, {"SITUACAO", situacao},
                                           {"TOTAL", total}, {"FKEMPRESA", 1}});
}

// The status defaults to "F" whatever the status of the sale, so a payment of a cancelled sale
// still looks finished unless the caller says otherwise.
void LojaTest::pagamento(int codigo, int venda, const QString &tipo, const QString &valor, const QString &situacao)
{
    insere(QStringLiteral("VENDAS_FPG"), {{"CODIGO", codigo}, {"VENDAS_MASTER", venda}, {"TIPO", tipo},
                                          {"VALOR", valor}, {"SITUACAO", situacao}});
}

// Users ANA (1) and BRUNO "BR" (2, a quote in the login); products CAFE (cost 2.00), PAO (0.50)
// and LEITE (3.00). Sales: 1 finished today by ANA at register 10 (19.00 after a 1.00 discount:
// 2 CAFE at 5.00, 4 PAO at 2.50, paid 10.00 cash and 9.00 credit card), 2 finished on 10/03 by
// BRUNO (3 CAFE, 15.00, paid by PIX), 3 cancelled on 12/03 (1 LEITE, 7.50), 4 finished in
// February (10 LEITE, 100.00). NF-e: 1 authorised on 14/03 by BRUNO (5 LEITE at 10.00, 2.00
// discount, 50.00), 2 cancelled on 01/03 (6 PAO at 5.00, 30.00), 3 in contingency in January
// (12.34). NFC-e: transmitted today 40.00, cancelled on 02/03 5.00, contingency in January 3.21.
// Cash book: February in 50.00 and out 50.00; March in 100.00 on 15/03 and out 103.00 on 16/03.
// Receivables: 80.00 open due 10/03, 40.00 received due 20/03, 25.00 open due 05/04. Payables:
// 60.00 paid due 01/03, 1234.50 open due 31/03, 10.00 open due 10/02. Register 10 (batch 100)
// open by ANA since 15/03 08:00:00 with 50.00, then 19.00 in and 5.00 out.
void LojaTest::loja()
{
    usuario(1, QStringLiteral("ANA"));
    usuario(2, QStringLiteral("BRUNO \"BR\""));
    produto(1, QStringLiteral("CAFE"), QStringLiteral("2.00"));
    produto(2, QStringLiteral("PAO"), QStringLiteral("0.50"));
    produto(3, QStringLiteral("LEITE"), QStringLiteral("3.00"));

    // The parts agree with each other: items 10.00 + 10.00 = 20.00, less the 1.00 discount gives
    // TOTAL 19.00, and the payments 10.00 + 9.00 add up to the same 19.00. Change one and the
    // others must follow.
    venda(1, kHoje, "F", "19.00", "1.00", 1, 10, 100);
    itemVenda(1, 1, "2", "5.00", "10.00", "F");
    itemVenda(1, 2, "4", "2.50", "10.00", "F");
    pagamento(1, 1, "D", "10.00");
    pagamento(2, 1, "C", "9.00");
    venda(2, QDate(2026, 3, 10), "F", "15.00", "0", 2);
    itemVenda(2, 1, "3", "5.00", "15.00", "F");
    pagamento(3, 2, "I", "15.00");
    venda(3, QDate(2026, 3, 12), "C", "7.50", "0", 1);
    itemVenda(3, 3, "1", "7.50", "7.50", "C");
    // Stored with the default status "F" although sale 3 is cancelled, so only the status of the
    // sale tells that these 7.50 do not count.
    pagamento(4, 3, "D", "7.50");
    venda(4, QDate(2026, 2, 5), "F", "100.00", "0", 1);
    itemVenda(4, 3, "10", "10.00", "100.00", "F");

    // Here TOTAL is 5 x 10.00 = 50.00 with the 2.00 discount stored beside it, whereas the TOTAL
    // of sale 1 already has its discount taken off.
    nfe(1, QDate(2026, 3, 14), "2", "50.00", "2.00", 2);
    itemNfe(1, 1, 3, "5", "10.00", "50.00", "2.00");
    nfe(2, QDate(2026, 3, 1), "3", "30.00", "0", 1);
    itemNfe(2, 2, 2, "6", "5.00", "30.00");
    nfe(3, QDate(2026, 1, 20), "7", "12.34", "0", 1);
    nfce(1, kHoje, "T", "40.00");
    nfce(2, QDate(2026, 3, 2), "C", "5.00");
    nfce(3, QDate(2026, 1, 5), "O", "3.21");

    // The two February rows cancel out, so March opens with a balance of 0.00. With 100.00 in and
    // 103.00 out it ends at -3.00, a negative balance.
    insere("CAIXA", {{"CODIGO", 1}, {"EMPRESA", 1}, {"EMISSAO", QDate(2026, 2, 3)}, {"ENTRADA", "50.00"}, {"SAIDA", "0"}});
    insere("CAIXA", {{"CODIGO", 2}, {"EMPRESA", 1}, {"EMISSAO", QDate(2026, 2, 4)}, {"ENTRADA", "0"}, {"SAIDA", "50.00"}});
    insere("CAIXA", {{"CODIGO", 3}, {"EMPRESA", 1}, {"EMISSAO", kHoje}, {"ENTRADA", "100.00"}, {"SAIDA", "0"}});
    // Dated one day after kHoje, so a figure that stops at today and one that covers the whole
    // month give different results.
    insere("CAIXA", {{"CODIGO", 4}, {"EMPRESA", 1}, {"EMISSAO", QDate(2026, 3, 16)}, {"ENTRADA", "0"}, {"SAIDA", "103.00"}});

    insere("CRECEBER", {{"CODIGO", 1}, {"VALOR", "80.00"}, {"DTVENCIMENTO", QDate(2026, 3, 10)}});
    // Received on 15/03, before its due date of 20/03, so filtering by due date and by receipt
    // date gives different answers. The open receivables leave VRECEBIDO and DATA_RECEBIMENTO
    // unset.
    insere("CRECEBER", {{"CODIGO", 2}, {"VALOR", "40.00"}, {"VRECEBIDO", "40.00"}, {"DTVENCIMENTO", QDate(2026, 3, 20)},
                        {"DATA_RECEBIMENTO", kHoje}});
    insere("CRECEBER", {{"CODIGO", 3}, {"VALOR", "25.00"}, {"DTVENCIMENTO", QDate(2026, 4, 5)}});
    insere("CPAGAR", {{"CODIGO", 1}, {"VALOR", "60.00"}, {"DTVENCIMENTO", QDate(2026, 3, 1)},
                      {"DATA_PAGAMENTO", QDate(2026, 3, 1)}});
    insere("CPAGAR", {{"CODIGO", 2}, {"VALOR", "1234.50"}, {"DTVENCIMENTO", QDate(2026, 3, 31)}});
    insere("CPAGAR", {{"CODIGO", 3}, {"VALOR", "10.00"}, {"DTVENCIMENTO", QDate(2026, 2, 10)}});

    // Batch 100 ties together this register, its three movements and sale 1. The movements leave
    // 50.00 + 19.00 - 5.00 = 64.00 in the register. DATA_ABERTURA is given only a date; the hour
    // 08:00 stands in the opening movement.
    insere("CONTAS", {{"CODIGO", 10}, {"TIPO", "S"}, {"SITUACAO", "A"}, {"ID_USUARIO", 1}, {"LOTE", 100},
                      {"DATA_ABERTURA", kHoje}});
    insere("CONTAS_MOVIMENTO", {{"CODIGO", 1}, {"LOTE", 100}, {"HISTORICO", "ABERTURA DE CAIXA"},
                                {"HORA", QTime(8, 0)}, {"ENTRADA", "50.00"}, {"SAIDA", "0"}, {"ID_USUARIO", 1}});
    insere("CONTAS_MOVIMENTO", {{"CODIGO", 2}, {"LOTE", 100}, {"HISTORICO", "VENDA 1"}, {"HORA", QTime(9, 0)},
                                {"ENTRADA", "19.00"}, {"SAIDA", "0"}, {"ID_USUARIO", 1}});
    insere("CONTAS_MOVIMENTO", {{"CODIGO", 3}, {"LOTE", 100}, {"HISTORICO", "SANGRIA"}, {"HORA", QTime(10, 0)},
                                {"ENTRADA", "0"}, {"SAIDA", "5.00"}, {"ID_USUARIO", 1}});
}

// Because the connection is separate, it sees committed rows only, and because it is read-only, a
// statement that writes would fail here. The artifact is named after the test case, so two calls
// in one test use the same file name.
QString LojaTest::gera(const indicators::Opcoes &opcoes, const QDate &hoje)
{
    db::Connection leitura;
    db::ConnectionParams params = database().params();
    // Set on a copy of the parameters, so the fixture's own connection stays writable.
    params.readOnly = true;
    leitura.setParams(params);
    leitura.connect();
    const QString texto = indicators::GerarJSON(leitura, opcoes, hoje);
    testsupport::guardaArtefato(QStringLiteral("indicators/%1.json").arg(testsupport::nomeDoCaso()), texto.toUtf8());
    return texto;
}

// The ASSERT lines leave only this function; the calling test goes on after a failure.
void LojaTest::validaJsonTool(const QString &texto)
{
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("json.tool")});
    ASSERT_TRUE(p.waitForStarted()) << "python3 is needed to check the JSON text";
    p.write(texto.toUtf8());
    // json.tool reads its input up to the end, so without closing the channel it would keep
    // waiting and the call below would run into its 60 seconds.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << "\n" << texto.toStdString();
}

// Walks the text once, with emTexto telling whether the position is inside a string. Blanks are
// dropped only outside strings: { "a b": [1, 2] } becomes {"a b":[1,2]}. The input must be valid
// JSON, since two bare tokens parted only by a blank would be joined.
QString compacto(const QString &json)
{
    QString s;
    bool emTexto = false;
    for (int i = 0; i < json.size(); ++i) {
        const QChar c = json[i];
        if (emTexto) {
            s += c;
            // An escape is copied together with the character after it, so the \" in the login of
            // BRUNO does not end the string. A backslash at the very end of the text is copied
            // alone.
            if (c == u'\\' && i + 1 < json.size())
                s += json[++i];
            else if (c == u'"')
                emTexto = false;
        } else if (c == u'"') {
            emTexto = true;
            s += c;
        } else if (!c.isSpace()) {
            s += c;
        }
    }
    return s;
}

} // namespace indicadorestest
