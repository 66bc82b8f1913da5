// The link buttons: "Pesquisar", "Cadastrar", "Cadastrar Todos", "Desvincular" and "Desv.Todos".
#include "PurchaseFixture.h"

#include "purchase/PesquisaProduto.h"

#include "core/Dados.h"
#include "registry/CadProduto.h"
#include "registry/Grade.h"

namespace purchasetest {
namespace {

// The tests stage a note through the real import, adjust the staged rows by SQL where they need
// to, and call reabre() so that the dataset reads those changes before a button is pressed.
class VinculosXml : public PurchaseTest {
protected:
    // A note of the items given, staged; the item list on its first item.
    void estagia(const QList<ItemNota> &itens)
    {
        NotaFornecedor n;
        n.itens = itens;
        importa(arquivo(n, QStringLiteral("nota.xml")));
        // The supplier's key comes from the import, not from the test, so it is read back here for
        // the tests that write or check rows of XMLPRODUTO.
        fornecedor = valor(QStringLiteral("select ID_FORNECEDOR from XML_MASTER")).toInt();
        dados->QryXmlDetail.first();
    }
    // There is no where clause: every staged item gets the same group.
    void grupoDosItens(int grupo) { executa(QStringLiteral("update XML_DETAIL set FK_GRUPO = :G"), {{QStringLiteral("G"), grupo}}); }
    // Updates made with executa() go past the dataset, which still holds the old values until the
    // screen is shown again.
    void reabre() { tela->FormShow(); }
    int fornecedor = 0;
};

// "SEM GTIN" is what the NF-e layout has for an item without a barcode, so by default an item
// can't be found by its barcode.
ItemNota item(const QString &codigo, const QString &descricao, const QString &barra = QStringLiteral("SEM GTIN"))
{
    ItemNota i;
    i.cProd = codigo;
    i.xProd = descricao;
    i.cEAN = barra;
    return i;
}

// The supplier already has product 500 linked under the code ARROZ-ANTIGO, and the note brings the
// same product as ARZ. Answering No has to leave the search open, and answering Yes links the item
// and removes the old row.
TEST_F(VinculosXml, Pesquisar_AsksBeforeReplacingTheSuppliersOtherLink)
{
    produto(500, QStringLiteral("ARROZ TIPO 1 5KG"), QStringLiteral("7891234567895"));
    executa(QStringLiteral("update PRODUTO set GRUPO = 1, PR_VENDA = 27.90 where CODIGO = 500"));
    estagia({item(QStringLiteral("ARZ"), QStringLiteral("ARROZ TIPO 1 5KG"))});
    executa(QStringLiteral("insert into XMLPRODUTO (ID_FORNECEDOR, ID_PRODUTO_FORN, ID_PRODUTO_LOCAL, UN_E, UN_S, QTD_E, QTD_S, FK_GRUPO, "
                           "FKEMPRESA) values (:F, 'ARROZ-ANTIGO', 500, 'UN', 'UN', 1, 1, 1, 1)"),
            {{QStringLiteral("F"), fornecedor}});
    int tentativas = 0;
    // The callback takes the place of showing the dialog and works directly on its logic. The
    // checks inside it run only if it is called, so tentativas is compared with 1 afterwards.
    tela->mostraPesquisa = [&](purchase::TfrmPesquisaProduto &p) {
        EXPECT_EQ(p.FFornecedor, fornecedor);
        EXPECT_EQ(p.FProduto, QStringLiteral("ARZ"));
        EXPECT_EQ(p.idx, 2);
        p.FormShow();
        EXPECT_EQ(p.captionBusca(), QStringLiteral("F5 | Localizar <<Descrição>>"));
        ASSERT_EQ(p.qryProduto.recordCount(), 1) << "searched by the supplier's description";
        // The same dialog is answered twice: false from btnVincularClick() means that it stays
        // open for another choice, true that the link was made.
        dialogos->expectQuestion(false, QStringLiteral("Produto já está vinculado! Deseja Fazer Novo Vínculo?"));
        EXPECT_FALSE(p.btnVincularClick()) << "No keeps the dialog open";
        ++tentativas;
        dialogos->expectQuestion(true, QStringLiteral("Produto já está vinculado!"));
        EXPECT_TRUE(p.btnVincularClick());
    };
    tela->btnLocClick();
    EXPECT_EQ(tentativas, 1);
    EXPECT_EQ(itens(QStringLiteral("ID_PRODUTO_LOC || ';' || FK_GRUPO || ';' || PR_VENDA || ';' || CHECAR")),
              QStringList({QStringLiteral("500;1;27.90;N")}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from XMLPRODUTO")), 0) << "the other code's link went";

    // The item has its product by now, so pressing the button again brings a warning.
    dialogos->expectWarning(QStringLiteral("Produto já vinculado!"));
    tela->btnLocClick();
}

// The quote in "d'our" has to find CAFE D'OURO, which also shows that case is ignored and that the
// text may stand in the middle. "' or 1=1 --" has to find nothing; as part of the SQL it would
// change the condition. Column 0 searches the code, where 50 finds 501, and column 1 the barcode,
// which this product doesn't have.
TEST_F(VinculosXml, Pesquisar_SearchTextIsBoundNeverSpliced)
{
    produto(501, QStringLiteral("CAFE D'OURO"), QString());
    purchase::TfrmPesquisaProduto p(*dados);
    p.FormShow();
    for (const auto &[coluna, texto, achados] : {std::tuple{2, QStringLiteral("d'our"), 1}, std::tuple{2, QStringLiteral("' or 1=1 --"), 0},
                                                 std::tuple{0, QStringLiteral("50"), 1}, std::tuple{1, QStringLiteral("789"), 0}}) {
        SCOPED_TRACE(texto.toStdString());
        p.idx = coluna;
        p.Pesquisa(texto);
        EXPECT_EQ(p.qryProduto.recordCount(), achados);
    }
    // Fifty characters are more than the search accepts, and the text is cut to kTamanhoBusca
    // before it is used.
    p.Pesquisa(QString(50, u'X'));
    EXPECT_EQ(p.texto.size(), purchase::TfrmPesquisaProduto::kTamanhoBusca);
}

// The product has GRADE = 'S' and one variant, 90. Linking it opens the variant picker and stores
// the choice in FK_GRADE_PRODUTO, unless NAO_ATUALIZA_GRADE is 'S'; then the product is linked and
// the variant stays null.
TEST_F(VinculosXml, Pesquisar_AsksForTheVariantUnlessTheCompanySaysNot)
{
    produto(502, QStringLiteral("CAMISETA"), QString(), QStringLiteral("S"));
    executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO) values (90, 502, 'AZUL M', 0, 30)"));
    estagia({item(QStringLiteral("CAM"), QStringLiteral("CAMISETA"))});
    int grades = 0;
    tela->mostraPesquisa = [](purchase::TfrmPesquisaProduto &p) {
        p.FormShow();
        p.btnVincularClick();
    };
    tela->mostraGrade = [&](registry::TFrmGrade &g) {
        ++grades;
        g.escolhe();
    };
    tela->btnLocClick();
    EXPECT_EQ(grades, 1);
    EXPECT_EQ(itens(QStringLiteral("FK_GRADE_PRODUTO")), QStringList({"90"}));

    // The link is cleared by SQL because an item that still has one would only bring the warning
    // that it is already linked.
    executa(QStringLiteral("update XML_DETAIL set ID_PRODUTO_LOC = null, FK_GRADE_PRODUTO = null"));
    executa(QStringLiteral("update EMPRESA set NAO_ATUALIZA_GRADE = 'S'"));
    reabre();
    tela->btnLocClick();
    EXPECT_EQ(grades, 1) << "no variant asked";
    EXPECT_EQ(itens(QStringLiteral("ID_PRODUTO_LOC || ';' || coalesce(FK_GRADE_PRODUTO, 0)")), QStringList({"502;0"}));
}

// "Cadastrar" by the tax table: the supplier's CFOP and whether the item has a CEST.
struct Cadastro {
    const char *nome;
    const char *cfop;
    const char *cest;
    const char *esperado; // CFOP;CSTICMS;CSOSN;CFOP_EXTERNO;CST_EXTERNO;CSOSN_EXTERNO;CSTE;CSTS;CSTIPI
};

void PrintTo(const Cadastro &c, std::ostream *os) { *os << c.nome; }

class VinculosXmlCadastrar : public VinculosXml, public ::testing::WithParamInterface<Cadastro> {};

// The item goes the whole way: imported with the case's CFOP and CEST, given a group, opened in
// the product editor already filled in, saved, and linked to the product that was created. The
// amounts agree with each other: 10 x 1.25 = 12.50.
TEST_P(VinculosXmlCadastrar, FillsTheNewProductAndLinksIt)
{
    const Cadastro &c = GetParam();
    ItemNota i = item(QStringLiteral("NV-1"), QStringLiteral("BISCOITO NOVO"), QStringLiteral("7896004000015"));
    i.CFOP = QString::fromLatin1(c.cfop);
    i.CEST = QString::fromLatin1(c.cest);
    i.qCom = QStringLiteral("10.0000");
    i.vUnCom = QStringLiteral("1.2500");
    i.vProd = QStringLiteral("12.50");
    estagia({i});
    // Without a group the button stops at a warning and never opens the editor.
    grupoDosItens(1);
    reabre();
    tela->mostraCadastro = [&](registry::TFrmCadProduto &e) {
        // The editor is only filled in when it gets here. The product is written by
        // gravaProduto(), which stands for the user's own save.
        EXPECT_TRUE(e.estoqueInicialSomenteLeitura);
        EXPECT_EQ(e.Tag, 1);
        e.gravaProduto(); // "F5 | Salvar" after the user looked
    };
    tela->btnCadastrarClick();
    // A null link reads as 0, so the assertion stops the test before the product's columns are
    // looked up with a code that doesn't exist.
    const int novo = valor(QStringLiteral("select ID_PRODUTO_LOC from XML_DETAIL")).toInt();
    ASSERT_GT(novo, 0);
    EXPECT_EQ(valor(QStringLiteral("select CFOP || ';' || CSTICMS || ';' || CSOSN || ';' || CFOP_EXTERNO || ';' || CST_EXTERNO || ';' || "
                                   "CSOSN_EXTERNO || ';' || CSTE || ';' || CSTS || ';' || CSTIPI from PRODUTO where CODIGO = :C"),
                    {{QStringLiteral("C"), novo}})
                  .toString(),
              QString::fromLatin1(c.esperado));
    // The cost is 12.50 / 10 = 1.25. No extras are added to it, so PR_CUSTO2 equals PR_CUSTO and
    // PERC_CUSTO is 0. The supplier's code goes to REFERENCIA and the supplier's key to ULTFORN.
    EXPECT_EQ(valor(QStringLiteral("select DESCRICAO || ';' || CODBARRA || ';' || REFERENCIA || ';' || UNIDADE || ';' || GRUPO || ';' || "
                                   "PR_CUSTO || ';' || PR_CUSTO2 || ';' || PERC_CUSTO || ';' || QTD_MIN || ';' || ULTFORN || ';' || GRADE "
                                   "from PRODUTO where CODIGO = :C"),
                    {{QStringLiteral("C"), novo}})
                  .toString(),
              QStringLiteral("BISCOITO NOVO;7896004000015;NV-1;UN;1;1.25;1.25;0.00;2.000000;%1;N").arg(fornecedor));
}

// The expected text follows the column order given in Cadastro. 5910 with a CEST and 5405 both
// give 060 and 500, but differ in CFOP_EXTERNO: 6405 against 6403. 5949 has no rule of its own and
// takes the company's values set in SetUp, such as 5102, 000, 50, 01 and 99.
INSTANTIATE_TEST_SUITE_P(
    Tabela, VinculosXmlCadastrar,
    ::testing::Values(Cadastro{"Bonificacao5910ComCest", "5910", "1705602", "5405;060;500;6405;060;500;07;07;53"},
                      Cadastro{"Bonificacao6910SemCest", "6910", "", "5102;041;102;6102;041;102;07;07;53"},
                      Cadastro{"Substituicao5405", "5405", "1705602", "5405;060;500;6403;060;500;07;07;53"},
                      Cadastro{"Venda5102", "5102", "", "5102;041;102;6102;041;102;07;07;53"},
                      Cadastro{"OutraDaEmpresa", "5949", "", "5102;000;102;6102;000;102;50;01;99"}),
    [](const ::testing::TestParamInfo<Cadastro> &i) { return std::string(i.param.nome); });

// Three kinds of missing barcode meet here: NULL on product 510, "SEM GTIN" on 511 and an empty
// string on the item. If they were compared as codes, the item could be offered a product it has
// nothing to do with.
TEST_F(VinculosXml, Cadastrar_EmptyOrSemGtinBarcodesNeverMatchAnotherProduct)
{
    produto(510, QStringLiteral("OUTRO PRODUTO"), QString());
    produto(511, QStringLiteral("MAIS UM"), QStringLiteral("SEM GTIN"));
    estagia({item(QStringLiteral("X1"), QStringLiteral("ITEM SEM CODIGO"), QStringLiteral("SEM GTIN"))});
    executa(QStringLiteral("update XML_DETAIL set CODBARRA = ''"));
    reabre();
    // No duplicate question: straight to the group check.
    dialogos->expectWarning(QStringLiteral("Informe o grupo do Item!"));
    // The only dialog queued is the warning about the group, so the search for duplicates has to
    // come before that check and find nothing.
    tela->btnCadastrarClick();

    // A description that is the same does match.
    produto(512, QStringLiteral("ITEM SEM CODIGO"), QStringLiteral("SEM GTIN"));
    // Product 512 matches by its description, although the question speaks of the barcode. The
    // item still has no group, so answering Yes links it without needing one.
    dialogos->expectQuestion(true, QStringLiteral("Já existe produtos com este código de barras. Deseja Vincular a ele?"));
    tela->btnCadastrarClick();
    EXPECT_EQ(itens(QStringLiteral("ID_PRODUTO_LOC")), QStringList({"512"}));

    dialogos->expectWarning(QStringLiteral("Já existe produto vinculado!"));
    // The button works on the dataset's current row, so the linked item is made current again
    // before the last click.
    dados->QryXmlDetail.first();
    tela->btnCadastrarClick();
}

// T1 comes with situation 60, T2 with the defaults and T3 without a group. T3 only brings a
// warning that names it, and the other two are still registered and linked.
TEST_F(VinculosXml, CadastrarTodos_WritesOriginAndSituationAndPassesOverItemsWithoutGroup)
{
    ItemNota st = item(QStringLiteral("T1"), QStringLiteral("REFRIGERANTE 2L"));
    st.icms = QStringLiteral("60");
    st.CFOP = QStringLiteral("5405");
    ItemNota tributado = item(QStringLiteral("T2"), QStringLiteral("SABAO EM PO"));
    ItemNota semGrupo = item(QStringLiteral("T3"), QStringLiteral("DETERGENTE"));
    estagia({st, tributado, semGrupo});
    executa(QStringLiteral("update XML_DETAIL set FK_GRUPO = 1 where ID_PRODUTO_FOR <> 'T3'"));
    reabre();
    dialogos->expectWarning(QStringLiteral("Informe o grupo do Item! DETERGENTE"));
    tela->btnCadastrarTodosClick();
    // isql reads through a connection of its own, so the products must have been committed.
    // CSTICMS is the origin digit followed by the situation: 0 and 60 make 060. CSTE, CSTS and
    // CSTIPI are the company's 50, 01 and 99 here, where "Cadastrar" gives 07, 07 and 53 for the
    // same CFOPs.
    EXPECT_EQ(isql(QStringLiteral("select p.CSTICMS || ';' || p.CFOP || ';' || p.CSOSN || ';' || p.CST_EXTERNO || ';' || p.ORIGEM || ';' || "
                                  "p.CSTE || ';' || p.CSTS || ';' || p.CSTIPI from XML_DETAIL d join PRODUTO p on p.CODIGO = "
                                  "d.ID_PRODUTO_LOC order by d.CODIGO;")),
              QStringList({QStringLiteral("060;5405;500;060;0;50;01;99"), QStringLiteral("041;5102;102;041;0;50;01;99")}));
    EXPECT_EQ(itens(QStringLiteral("coalesce(ID_PRODUTO_LOC, 0)")).last(), QStringLiteral("0"));

    // Once every item is linked, it does nothing.
    executa(QStringLiteral("delete from XML_DETAIL where ID_PRODUTO_LOC is null"));
    reabre();
    const int produtos = conta(QStringLiteral("select count(*) from PRODUTO"));
    tela->btnCadastrarTodosClick();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from PRODUTO")), produtos);
}

// The first item is good and the second has a total of 0, so the error comes when one product has
// already been made. The whole run must be undone, not just the item that failed.
TEST_F(VinculosXml, CadastrarTodos_RefusesAZeroQuantityWhenCostsAreSpreadAndWritesNothing)
{
    // This setting turns on the spreading of the extras over the quantity. With it off, a zero
    // quantity isn't divided by and wouldn't be refused.
    executa(QStringLiteral("update EMPRESA set NT_COMPRA_IMP_CUSTO = 'S'"));
    estagia({item(QStringLiteral("Q1"), QStringLiteral("PRIMEIRO")), item(QStringLiteral("Q2"), QStringLiteral("SEGUNDO"))});
    executa(QStringLiteral("update XML_DETAIL set FK_GRUPO = 1"));
    executa(QStringLiteral("update XML_DETAIL set QTD_TOTAL = 0 where ID_PRODUTO_FOR = 'Q2'"));
    reabre();
    const int produtos = conta(QStringLiteral("select count(*) from PRODUTO"));
    EXPECT_THROW(tela->btnCadastrarTodosClick(), base::Error);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from PRODUTO")), produtos) << "the first product went back too";
    EXPECT_EQ(conta(QStringLiteral("select count(*) from XML_DETAIL where ID_PRODUTO_LOC is not null")), 0);
    // Undoing the transaction doesn't by itself change rows already loaded in memory, so the
    // dataset is walked too: the link given to the first item must be gone from it as well.
    db::Query &d = dados->QryXmlDetail;
    for (d.first(); !d.eof(); d.next())
        EXPECT_TRUE(d.fieldByName(QStringLiteral("ID_PRODUTO_LOC")).isNull()) << "the screen shows what the database holds";
}

// Product 520 has two links of this supplier, L1 from the note and OUTRO, which isn't in it. After
// Yes no row is left, so the links go by the product they point to and not only by the note's
// codes.
TEST_F(VinculosXml, DesvincularTodos_KeepsGroupsUnitsAndFactors)
{
    produto(520, QStringLiteral("LEITE"), QString());
    produto(521, QStringLiteral("CAFE"), QString());
    estagia({item(QStringLiteral("L1"), QStringLiteral("LEITE")), item(QStringLiteral("C1"), QStringLiteral("CAFE"))});
    executa(QStringLiteral("update XML_DETAIL set ID_PRODUTO_LOC = 520, UND_S = 'CX', QUANT_S = 12, FK_GRUPO = 1 where ID_PRODUTO_FOR = 'L1'"));
    executa(QStringLiteral("update XML_DETAIL set ID_PRODUTO_LOC = 521, UND_S = 'FD', QUANT_S = 6, FK_GRUPO = 1 where ID_PRODUTO_FOR = 'C1'"));
    for (const auto &[codigo, produtoLocal] : {std::pair{"L1", 520}, std::pair{"OUTRO", 520}, std::pair{"C1", 521}})
        executa(QStringLiteral("insert into XMLPRODUTO (ID_FORNECEDOR, ID_PRODUTO_FORN, ID_PRODUTO_LOCAL, QTD_S, FKEMPRESA) "
                               "values (:F, :C, :P, 1, 1)"),
                {{QStringLiteral("F"), fornecedor}, {QStringLiteral("C"), QString::fromLatin1(codigo)}, {QStringLiteral("P"), produtoLocal}});
    reabre();
    // Answering No must leave all three links in place; the same click is then repeated with Yes.
    dialogos->expectQuestion(false, QStringLiteral("Tem certeza de que deseja desvincular os produtos desta nota"));
    tela->btnDesvincularTodosClick();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from XMLPRODUTO")), 3);

    dialogos->expectQuestion(true);
    tela->btnDesvincularTodosClick();
    // Only the product is cleared. The unit, the factor and the group were set by SQL above and
    // have to survive, so that linking again doesn't mean typing them again.
    EXPECT_EQ(itens(QStringLiteral("coalesce(ID_PRODUTO_LOC, 0) || ';' || UND_S || ';' || QUANT_S || ';' || FK_GRUPO")),
              QStringList({QStringLiteral("0;CX;12.00;1"), QStringLiteral("0;FD;6.00;1")}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from XMLPRODUTO")), 0);
}

// Without vLiberaProduto the double click ends in a warning, and aberto keeps its 0 because the
// editor is never shown. With it, the editor opens on the item's product, already in edit state.
TEST_F(VinculosXml, DoubleClick_OpensTheLinkedProductOnlyForAUserWhoMayChangeProducts)
{
    produto(530, QStringLiteral("AZEITE"), QString());
    estagia({item(QStringLiteral("AZ"), QStringLiteral("AZEITE"))});
    executa(QStringLiteral("update XML_DETAIL set ID_PRODUTO_LOC = 530"));
    reabre();
    int aberto = 0;
    tela->mostraCadastro = [&](registry::TFrmCadProduto &e) {
        EXPECT_EQ(e.qryProdutos.state(), db::DatasetState::Edit);
        aberto = int(e.qryProdutos.fieldByName(QStringLiteral("CODIGO")).asInteger());
    };
    dados->vLiberaProduto = false;
    dialogos->expectWarning(QStringLiteral("Usuário não tem permissão para alterar os dados cadastrais do produto!"));
    tela->FormDblClick();
    EXPECT_EQ(aberto, 0);
    dados->vLiberaProduto = true;
    tela->FormDblClick();
    EXPECT_EQ(aberto, 530);
}

// 5117 has no entry in the CFOP map, so F1 is staged with a blank CFOP, while F2 gets 1102. The
// button copies the header's 1949 to F1 alone: a CFOP that is already filled in is never replaced.
TEST_F(VinculosXml, Mais_FillsBlankItemCfopsFromTheHeader)
{
    ItemNota fora = item(QStringLiteral("F1"), QStringLiteral("FORA DO MAPA"));
    fora.CFOP = QStringLiteral("5117");
    estagia({fora, item(QStringLiteral("F2"), QStringLiteral("NO MAPA"))});
    executa(QStringLiteral("update XML_MASTER set CFOP = '1949'"));
    reabre();
    tela->Button1Click();
    EXPECT_EQ(itens(QStringLiteral("CFOP")), QStringList({"1949", "1102"}));
}

} // namespace
} // namespace purchasetest
