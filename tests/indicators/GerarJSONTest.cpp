// The dashboard's JSON text built from a real database: the whole text of a hand-checked shop,
// the sales options, the top products, escaping, the open registers and the number formats.
#include "LojaFixture.h"

#include "indicators/GerarJSON.h"
#include "indicators/JsonTexto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>

using namespace indicadorestest;
using indicators::Opcoes;

namespace {

// A month object of the layout: every month 0 except those given.
QString M(const std::map<QString, QString> &valores = {})
{
    // The spelling of the keys, "feveiro" included, is part of the text compared. A caller that
    // spells a month differently gets no error: its value is dropped and the month stays 0.
    const QStringList chaves{"janeiro", "feveiro", "marco",    "abril",   "maio",     "junho",
                             "julho",   "agosto",  "setembro", "outubro", "novembro", "dezembro"};
    QStringList membros;
    // Values go in without quotes, as numbers. A month that is not given becomes a bare 0 and not
    // 0.00, the same form somaMensal gives a zero sum.
    for (const QString &c : chaves)
        membros << QStringLiteral("\"%1\":%2").arg(c, valores.count(c) ? valores.at(c) : QStringLiteral("0"));
    return u'{' + membros.join(u',') + u'}';
}

QJsonObject objeto(const QString &texto)
{
    QJsonParseError erro;
    const QJsonDocument d = QJsonDocument::fromJson(texto.toUtf8(), &erro);
    // A parse error is reported but does not stop the test. The caller then gets an empty object,
    // so its own checks see zeros and empty texts.
    EXPECT_EQ(erro.error, QJsonParseError::NoError) << erro.errorString().toStdString();
    return d.object();
}

QJsonObject relatorio(const QJsonObject &raiz)
{
    // A missing level reads as an empty object, so a wrong path shows up as zero values in the
    // checks and not as a crash.
    return raiz.value("lucrosPresumidos").toObject().value("relatorioVendas").toObject();
}

// It adds nothing to LojaTest and only gives these tests a suite name of their own.
class GerarJSONTest : public LojaTest {};

} // namespace

// Every figure of the shop in LojaFixture.cpp, worked out by hand from its rows.
TEST_F(GerarJSONTest, ShopOfTheFifteenthOfMarch_GivesTheHandCheckedText)
{
    loja();
    // Earlier years never count: a finished sale last December, an NFC-e of March last year.
    venda(5, QDate(2025, 12, 20), "F", "999.00", "0", 1);
    // This note falls on the same month and day as the shop's date but a year earlier. A filter on
    // the month alone would add its 77.00 to March.
    nfce(4, QDate(2025, 3, 15), "T", "77.00");

    const QString texto = gera(Opcoes{true, true});
    validaJsonTool(texto);

    // The text is compared whole, and not as parsed JSON, so the order of the keys, the decimals
    // and the choice between quoted and bare numbers are all checked. Some figures can be followed
    // here: March entries of 100.00 less 103.00 give the balance of -3.00, February's 50.00 less
    // 50.00 gives a bare 0, and the open register's 69.00 less 5.00 gives 64.00.
    const QString esperado = QStringLiteral("{")
        + "\"notasFiscais\":{\"TotalEnviadas\":" + M({{"marco", "90.00"}})
        + ",\"TotalCanceladas\":" + M({{"marco", "35.00"}})
        + ",\"TotalContigencia\":" + M({{"janeiro", "15.55"}}) + "},"
        + "\"vendas\":{\"canceladas\":" + M({{"marco", "37.50"}})
        + ",\"concluidas\":" + M({{"feveiro", "100.00"}, {"marco", "84.00"}}) + "},"
        + "\"f_pagamentos\":{\"dinheiro\":10.00,\"credito\":9.00,\"debito\":0,\"pix\":15.00,\"prazo\":0},"
        + "\"caixa\":{\"saldo\":" + M({{"marco", "-3.00"}})
        + ",\"entradas\":" + M({{"feveiro", "50.00"}, {"marco", "100.00"}})
        + ",\"saidas\":" + M({{"feveiro", "50.00"}, {"marco", "103.00"}})
        + ",\"saldoAtual\":-3.00,\"EntradaAtual\":100.00,\"SaidaAtual\":103.00},"
        + "\"cadastros\":{\"produtos\":\"3\",\"clientes\":\"1\",\"usuarios\":\"2\",\"fornecedores\":\"0\"},"
        + "\"contasReceber\":{\"receber\":" + M({{"marco", "80.00"}, {"abril", "25.00"}})
        + ",\"recebidas\":" + M({{"marco", "40.00"}})
        + ",\"vencidasAtual\":80.00,\"pendentesAtual\":80.00,\"pagasAtual\":40.00},"
        + "\"contasPagar\":{\"pagas\":" + M({{"marco", "60.00"}})
        + ",\"pendendentes\":" + M({{"feveiro", "10.00"}, {"marco", "1234.50"}})
        + ",\"vencidasAtual\":10.00,\"pendentesAtual\":1234.50,\"pagasAtual\":60.00},"
        + "\"caixasAbertos\":[{\"usuario\":\"ANA\",\"horaAbertura\":\"08:00:00\",\"dataAbertura\":\"15/03/2026\","
          "\"saldoInicial\":50.00,\"saldoAtual\":64.00,\"Entradas\":69.00,\"saidas\":5.00,\"dinheiro\":10.00,"
          "\"credito\":9.00,\"debito\":0.00,\"cheque\":0.00,\"convenio\":0.00,\"vRefeicao\":0.00,\"vCombustivel\":0.00}],"
        + "\"topProdutos\":[{\"produto\":\"CAFE\",\"quantidade\":\"2\"},{\"produto\":\"PAO\",\"quantidade\":\"1\"}],"
        + "\"lucrosPresumidos\":{\"ganhos\":" + M({{"feveiro", "70.00"}, {"marco", "23.00"}})
        + ",\"perdidos\":" + M() + ",\"relatorioVendas\":{"
        + "\"concluidas\":{\"valorVendas\":84.00,\"quantidadeVendas\":3,\"totalDescontos\":3.00,\"totalLucros\":56.00,"
          "\"TicketMedio\":0,\"TempoMedioAtendimento\":\"00:00:00\",\"QuantidadeProdutosVendidos\":14},"
        + "\"canceladas\":{\"valorVendas\":37.50,\"LurosPerdidos\":31.50,\"QuantidadeProdutosPerdidos\":7,"
          "\"QuantidadeVendasPerdidas\":2},"
        + "\"diario\":{\"vendasDia\":19.00,\"lucroDia\":14.00},"
        + "\"vendasUsuarios\":[{\"usuario\":\"BRUNO \\\"BR\\\"\",\"totalVendas\":\"65.00\",\"comissoes\":\"0\","
          "\"quantidadeVendas\":2,\"quantidadeProdutos\":8,\"tempoAtendimento\":\"00:00:00\"}]}}}";
    EXPECT_EQ(compacto(texto).toStdString(), esperado.toStdString());
}

// Which tables feed the sales figures. A sale of two lines counts once and its discount once;
// the per-user object is one user's own figures, the one who sold the most.
TEST_F(GerarJSONTest, SalesOptions_ChooseTheTablesOfTheSalesFigures)
{
    loja();
    struct Caso {
        const char *nome;
        Opcoes opcoes;
        double concluidasMarco, valorVendas, descontos, lucros;
        int vendas, produtos;
        double canceladas, perdidos;
        int vendasPerdidas, produtosPerdidos;
        const char *usuario;
        const char *totalUsuario;
        int vendasUsuario, produtosUsuario;
        double vendasDia;
    };
    // The shop figures of the last row are the sums of the two before it: 34 + 50 = 84 sold, 7.5 +
    // 30 = 37.5 cancelled, 9 + 5 = 14 products. The user is not a sum but a new choice. ANA leads
    // the sales alone with 19.00; with NF-e added, BRUNO has the other 15.00 of the 34.00 plus
    // 50.00, so his 65.00 wins.
    const Caso casos[] = {
        {"both off", {false, false}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "", "0.00", 0, 0, 0},
        {"sales only", {true, false}, 34, 34, 1, 23, 2, 9, 7.5, 4.5, 1, 1, "ANA", "19.00", 1, 6, 19},
        {"NF-e only", {false, true}, 50, 50, 2, 33, 1, 5, 30, 27, 1, 6, "BRUNO \"BR\"", "50.00", 1, 5, 0},
        {"both", {true, true}, 84, 84, 3, 56, 3, 14, 37.5, 31.5, 2, 7, "BRUNO \"BR\"", "65.00", 2, 8, 19},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QJsonObject raiz = objeto(gera(c.opcoes));
        // Comparing doubles for equality works because the amounts in the table are whole or end
        // in .5, which binary holds exactly. A new case with cents such as 0.10 needs more care.
        EXPECT_EQ(raiz.value("vendas").toObject().value("concluidas").toObject().value("marco").toDouble(), c.concluidasMarco);
        const QJsonObject r = relatorio(raiz);
        const QJsonObject conc = r.value("concluidas").toObject();
        EXPECT_EQ(conc.value("valorVendas").toDouble(), c.valorVendas);
        EXPECT_EQ(conc.value("totalDescontos").toDouble(), c.descontos);
        EXPECT_EQ(conc.value("totalLucros").toDouble(), c.lucros);
        EXPECT_EQ(conc.value("quantidadeVendas").toInt(), c.vendas);
        EXPECT_EQ(conc.value("QuantidadeProdutosVendidos").toInt(), c.produtos);
        const QJsonObject canc = r.value("canceladas").toObject();
        EXPECT_EQ(canc.value("valorVendas").toDouble(), c.canceladas);
        EXPECT_EQ(canc.value("LurosPerdidos").toDouble(), c.perdidos);
        EXPECT_EQ(canc.value("QuantidadeVendasPerdidas").toInt(), c.vendasPerdidas);
        EXPECT_EQ(canc.value("QuantidadeProdutosPerdidos").toInt(), c.produtosPerdidos);
        // The first entry is read in every case: with both options off the list still holds one
        // object, with an empty name and "0.00".
        const QJsonObject u = r.value("vendasUsuarios").toArray().at(0).toObject();
        EXPECT_EQ(u.value("usuario").toString(), QString::fromUtf8(c.usuario));
        EXPECT_EQ(u.value("totalVendas").toString(), QString::fromUtf8(c.totalUsuario));
        EXPECT_EQ(u.value("quantidadeVendas").toInt(), c.vendasUsuario);
        EXPECT_EQ(u.value("quantidadeProdutos").toInt(), c.produtosUsuario);
        EXPECT_EQ(r.value("diario").toObject().value("vendasDia").toDouble(), c.vendasDia);
        // The fiscal-document figures do not depend on the options.
        EXPECT_EQ(raiz.value("notasFiscais").toObject().value("TotalEnviadas").toObject().value("marco").toDouble(), 90);
    }
}

TEST_F(GerarJSONTest, TopProducts_WithNoneOneAndSeveralProducts)
{
    usuario(1, "ANA");
    // The quotes and backslashes in the name must come through the escaping and the parser
    // unchanged.
    produto(1, "CAFE \"EXPRESSO\" \\ 250G", "1.00");
    produto(2, "PAO", "0.10");
    produto(3, "LEITE", "1.00");
    // Each call generates the whole text again, so it sees the rows added since the last one. The
    // list must hold two entries whatever was sold.
    auto top = [] {
        const QJsonArray a = objeto(gera(Opcoes{true, false})).value("topProdutos").toArray();
        EXPECT_EQ(a.size(), 2);
        return QStringList{a.at(0)["produto"].toString(), a.at(0)["quantidade"].toString(),
                           a.at(1)["produto"].toString(), a.at(1)["quantidade"].toString()};
    };
    // With nothing sold, both entries are there with empty texts.
    EXPECT_EQ(top(), (QStringList{"", "", "", ""}));

    venda(1, kHoje, "F", "10.00", "0", 1);
    itemVenda(1, 1, "1", "10.00", "10.00", "F");
    itemVenda(1, 1, "1", "10.00", "10.00", "F");
    // Two lines of 1 add up to "2". With a single product sold, it fills both places.
    EXPECT_EQ(top(), (QStringList{"CAFE \"EXPRESSO\" \\ 250G", "2", "CAFE \"EXPRESSO\" \\ 250G", "2"}));

    // Lines of another month, of a cancelled sale or cancelled themselves do not count.
    venda(2, kHoje, "F", "10.00", "0", 1);
    // LEITE is the product that must stay out. Its only valid line is this 1, against 3 for PAO
    // and 2 for CAFE; the cancelled line, the cancelled sale and the February lines further down
    // would lift it if they counted.
    itemVenda(2, 3, "1", "1.00", "1.00", "F");
    itemVenda(2, 2, "1", "1.00", "1.00", "F");
    itemVenda(2, 2, "1", "1.00", "1.00", "F");
    itemVenda(2, 2, "1", "1.00", "1.00", "F");
    itemVenda(2, 3, "1", "1.00", "1.00", "C");
    venda(3, kHoje, "C", "10.00", "0", 1);
    itemVenda(3, 3, "5", "1.00", "5.00", "F");
    venda(4, QDate(2026, 2, 1), "F", "10.00", "0", 1);
    itemVenda(4, 3, "5", "1.00", "5.00", "F");
    itemVenda(4, 3, "5", "1.00", "5.00", "F");
    const QString texto = gera(Opcoes{true, false});
    validaJsonTool(texto);
    // PAO now leads with its three lines of 1, and CAFE keeps its 2 from the first sale.
    EXPECT_EQ(top(), (QStringList{"PAO", "3", "CAFE \"EXPRESSO\" \\ 250G", "2"}));
}

TEST_F(GerarJSONTest, NoOpenRegister_GivesAnEmptyList_AndTheRegisterOfAnotherKindIsLeftOut)
{
    usuario(1, "ANA");
    // A bank account (kind B) and a closed register are not open registers.
    insere("CONTAS", {{"CODIGO", 1}, {"TIPO", "B"}, {"SITUACAO", "A"}, {"ID_USUARIO", 1}, {"LOTE", 1}});
    // This register differs from an open one only in its situation, F instead of A, while the
    // account above differs only in its kind. Each row therefore tests one condition of the
    // filter.
    insere("CONTAS", {{"CODIGO", 2}, {"TIPO", "S"}, {"SITUACAO", "F"}, {"ID_USUARIO", 1}, {"LOTE", 2}});
    const QString texto = gera(Opcoes{true, true});
    validaJsonTool(texto);
    // The search text runs on into the next key, so it matches only if the list is really empty.
    EXPECT_TRUE(compacto(texto).contains(QStringLiteral("\"caixasAbertos\":[],\"topProdutos\""))) << texto.toStdString();

    // Open without an opening movement: opened with 0.00 at no hour.
    insere("CONTAS", {{"CODIGO", 3}, {"TIPO", "S"}, {"SITUACAO", "A"}, {"ID_USUARIO", 1}, {"LOTE", 3},
                      {"DATA_ABERTURA", kHoje}});
    // The text is generated again after the insert. Register 3 is now the only row of kind S in
    // situation A, so it must be the first entry.
    const QJsonObject cx = objeto(gera(Opcoes{true, true})).value("caixasAbertos").toArray().at(0).toObject();
    EXPECT_EQ(cx.value("usuario").toString(), "ANA");
    EXPECT_EQ(cx.value("horaAbertura").toString(), "");
    EXPECT_EQ(cx.value("saldoInicial").toDouble(), 0);
}

TEST_F(GerarJSONTest, TheConnectionOfTheFiguresOnlyReads)
{
    db::Connection leitura;
    // The parameters are copied, so asking for a read-only connection does not affect the
    // fixture's own. They must be set before connect, which uses them.
    db::ConnectionParams params = database().params();
    params.readOnly = true;
    leitura.setParams(params);
    leitura.connect();
    // The insert is an ordinary one for this table; the refusal has to come from the connection
    // being read-only.
    EXPECT_THROW(leitura.execSQL(QStringLiteral("INSERT INTO USUARIOS (CODIGO, LOGIN) VALUES (99, 'X')")), db::DatabaseError);
}

TEST(NumerosJSON, MoneyAndTheZeroRule)
{
    using base::Currency;
    struct Caso {
        const char *valor, *dinheiro, *somaMensal;
    };
    // Both functions round to two decimals with halves away from zero: 2.005 gives 2.01 and -2.005
    // gives -2.01. They differ only for an exact zero, which somaMensal writes as a bare 0. The
    // value is tested before rounding, so 0.004 still gives 0.00.
    for (const Caso &c : {Caso{"1234.5", "1234.50", "1234.50"}, Caso{"-3", "-3.00", "-3.00"}, Caso{"0", "0.00", "0"},
                          Caso{"2.005", "2.01", "2.01"}, Caso{"-2.005", "-2.01", "-2.01"},
                          Caso{"1234567.891", "1234567.89", "1234567.89"}, Caso{"0.004", "0.00", "0.00"}}) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(indicators::dinheiro(Currency::fromString(c.valor)), QString::fromLatin1(c.dinheiro));
        EXPECT_EQ(indicators::somaMensal(Currency::fromString(c.valor)), QString::fromLatin1(c.somaMensal));
    }
}

TEST(NumerosJSON, StatusCorrespondences)
{
    // F and T share the digit 2, so the mapping cannot be reversed. A letter without a digit, such
    // as X, gives an empty text and not an error.
    EXPECT_EQ(indicators::situacaoNFe(u'F'), "2");
    EXPECT_EQ(indicators::situacaoNFe(u'T'), "2");
    EXPECT_EQ(indicators::situacaoNFe(u'C'), "3");
    EXPECT_EQ(indicators::situacaoNFe(u'O'), "7");
    EXPECT_EQ(indicators::situacaoNFe(u'X'), "");
}

TEST(JsonTexto, KeepsTheOrderAndEscapes)
{
    indicators::JsonTexto j;
    j.abreObjeto();
    // "z" is written before "a" to show that members keep the order of the calls; a QJsonObject
    // would sort them by key.
    j.numero("z", "1");
    j.texto("a", QStringLiteral("aspas \" barra \\ linha\n tab\t \x01 ç"));
    j.abreLista("l");
    j.fechaLista();
    j.fechaObjeto();
    EXPECT_EQ(j.resultado(), QStringLiteral("{\"z\":1,\"a\":\"aspas \\\" barra \\\\ linha\\n tab\\t \\u0001 ç\",\"l\":[]}"));
    indicators::JsonTexto aberto;
    aberto.abreObjeto();
    // A result is refused while an object is still open, so a forgotten fechaObjeto raises an
    // error instead of yielding cut-off JSON.
    EXPECT_THROW(aberto.resultado(), base::Error);
}
