// "Importar Compra em Lote": a folder of supplier notes becomes closed purchases; a refused file
// is listed in "Erros" and leaves nothing; a second run adds nothing; no stock moves.
#include "ImportaLoteFixture.h"

#include "purchase/ImportaCompra.h"

#include "core/Dados.h"

#include <QFile>

namespace purchasetest {
namespace {

// Runs the batch import over files written to a folder and checks what reaches the database. A
// test writes its notes with lote, chooses one or all of them, and calls processa; afterwards
// Erros holds the refused files and the tables hold the rest. The screen is created after the
// base's SetUp because it is built on dados. Several tests process the same folder or successive
// files with one screen, so what a run leaves behind matters to the next.
class ImportaCompra : public ImportaLoteTeste {
protected:
    void SetUp() override
    {
        ImportaLoteTeste::SetUp();
        tela = std::make_unique<purchase::TfrmImportaCompra>(*dados);
    }
    std::unique_ptr<purchase::TfrmImportaCompra> tela;
};

// An entry of Erros has the file name before the first "|" and the reason after it. Keeping just
// the name lets a test compare the list without depending on the wording.
QStringList nomesDosErros(const QStringList &erros)
{
    QStringList nomes;
    for (const QString &e : erros)
        nomes << e.section(u'|', 0, 0);
    return nomes;
}

TEST_F(ImportaCompra, FolderOfMixedFiles_OnePurchase_RefusedFilesListed_StockUnchanged_SecondRunAddsNothing)
{
    produto(500, QStringLiteral("ARROZ 5KG"), QStringLiteral("7891234567895"));
    // Real and fiscal stock start at different non-zero values, so a movement of either one would
    // show.
    executa(QStringLiteral("update PRODUTO set QTD_ATUAL = 7, QTD_FISCAL = 4 where CODIGO = 500"));
    NotaFornecedor n;
    n.numero = 801;
    // The first line matches product 500; the second matches nothing yet and has to create its
    // product.
    n.itens = {itemLote(QStringLiteral("ARZ"), QStringLiteral("ARROZ 5KG"), QStringLiteral("7891234567895")),
               itemLote(QStringLiteral("FEI"), QStringLiteral("FEIJAO CARIOCA 1KG"))};
    const QByteArray valida = xmlNota(n);
    const QString primeiro = lote(QStringLiteral("a-valida.xml"), valida);
    // The same bytes under another name, with the extension in capitals: the file must be listed,
    // yet must not give a second purchase.
    lote(QStringLiteral("b-copia.XML"), valida);
    NotaFornecedor nfce = n;
    nfce.modelo = 65;
    nfce.numero = 77;
    lote(QStringLiteral("c-nfce.xml"), nfce);
    NotaFornecedor outra = n;
    outra.numero = 802;
    QByteArray alterada = xmlNota(outra);
    // The text changes after the note was signed, so the content no longer agrees with its
    // signature.
    alterada.replace("FEIJAO CARIOCA 1KG", "FEIJAO PRETO 1KG"); // after signing
    lote(QStringLiteral("d-alterada.xml"), alterada, true);
    lote(QStringLiteral("e-semassinatura.xml"), xmlNota(outra, false), true);
    // Half of a valid file is not well-formed XML.
    lote(QStringLiteral("f-malformada.xml"), valida.left(valida.size() / 2), true);
    lote(QStringLiteral("leia-me.txt"), "nao e XML");

    // Choosing one file brings in the XML files of its folder; the text file stays out.
    escolheTodos(*tela, primeiro);
    EXPECT_EQ(tela->Caminho, pastaLote);
    EXPECT_EQ(tela->Arquivos, QStringList({"a-valida.xml", "b-copia.XML", "c-nfce.xml", "d-alterada.xml", "e-semassinatura.xml",
                                           "f-malformada.xml"}));
    processa(*tela);

    // The copy and the note of model 65 are passed over without an error. Only the altered, the
    // unsigned and the broken file are listed.
    EXPECT_EQ(nomesDosErros(tela->Erros), QStringList({"d-alterada.xml", "e-semassinatura.xml", "f-malformada.xml"}));
    EXPECT_TRUE(tela->Erros.at(0).contains(QStringLiteral("assinatura"))) << tela->Erros.at(0).toStdString();
    // Two lines of 7.50 make the 15.00. The purchase is stored closed, with GERA_ES "N".
    EXPECT_EQ(isql(QStringLiteral("select NR_NOTA, MODELO, STATUS, CHAVE, SUBTOTAL, TOTAL, LEUXML, EHFISCAL, GERA_ES from COMPRA;")),
              QStringList({QStringLiteral("801 55 F %1 15.000000 15.000000 S S N").arg(chave(n))}));
    EXPECT_EQ(xmlGravado(QStringLiteral("select XML from COMPRA")), valida) << "the file's own bytes";
    // The line total is 3 x 2.50 = 7.50, and the unknown product got the code after the highest
    // one, 501.
    EXPECT_EQ(isql(QStringLiteral("select ITEM, FK_PRODUTO, QTD, VL_UNITARIO, VL_ITEM, BLOQUEADO, CFOP, CST_ICM from COMPRA_ITENS "
                                  "order by ITEM;")),
              QStringList({QStringLiteral("1 500 3.000000 2.500000 7.500000 S 1102 000"), QStringLiteral("2 501 3.000000 2.500000 7.500000 S 1102 000")}));
    EXPECT_EQ(isql(QStringLiteral("select QTD_ATUAL, QTD_FISCAL from PRODUTO where CODIGO = 500;")), QStringList({"7.000000 4.000000"}));
    // The created product starts with no stock although 3 were bought, and its sale price is the
    // note's unit price.
    EXPECT_EQ(isql(QStringLiteral("select DESCRICAO, TIPO, QTD_ATUAL, PR_VENDA, CFOP, CSTICMS from PRODUTO where CODIGO = 501;")),
              QStringList({QStringLiteral("FEIJAO CARIOCA 1KG 00-MERCADORIA PARA REVENDA 0.000000 2.50 5102 000")}));

    // Counted after the first run, so that the second can be compared with it.
    const int pessoas = conta(QStringLiteral("select count(*) from PESSOA"));
    const int produtos = conta(QStringLiteral("select count(*) from PRODUTO"));
    processa(*tela);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from COMPRA")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from COMPRA_ITENS")), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from PESSOA")), pessoas);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from PRODUTO")), produtos);
    // Three and not six: the list starts afresh on each run.
    EXPECT_EQ(tela->Erros.size(), 3) << "the second run lists what still fails, once";
}

TEST_F(ImportaCompra, RefusedFileLeavesNoSupplierNorProduct)
{
    NotaFornecedor n;
    n.cnpj = QStringLiteral("11222333000181");
    n.itens = {itemLote(QStringLiteral("X"), QStringLiteral("PRODUTO NOVO"))};
    QByteArray alterada = xmlNota(n);
    // Lowering the price after signing makes the note refusable while it stays well-formed.
    alterada.replace("<vUnCom>2.50</vUnCom>", "<vUnCom>0.50</vUnCom>");
    escolheUm(*tela, lote(QStringLiteral("alterada.xml"), alterada, true));
    processa(*tela);
    ASSERT_EQ(tela->Erros.size(), 1);
    // The CNPJ is searched in its punctuated form, the one the table stores. Neither the supplier
    // nor the product of a refused note may remain.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from PESSOA where CNPJ = '11.222.333/0001-81'")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from PRODUTO")), 0);
}

TEST_F(ImportaCompra, AccentedDescriptions_FindTheSameProduct)
{
    // Registered without a bar code, so the description is what can match it.
    produto(600, QStringLiteral("FEIJÃO PRETO"), QString());
    NotaFornecedor a;
    a.numero = 10;
    a.itens = {itemLote(QStringLiteral("A"), QStringLiteral("Açúcar Cristal Único")), itemLote(QStringLiteral("F"), QStringLiteral("FEIJAO PRETO"))};
    NotaFornecedor b = a;
    b.numero = 11;
    // The same two products again, with other case and accents than in the first note.
    b.itens = {itemLote(QStringLiteral("A"), QStringLiteral("AÇÚCAR CRISTAL ÚNICO")), itemLote(QStringLiteral("F"), QStringLiteral("feijão preto"))};
    NotaFornecedor c = a;
    c.numero = 12;
    c.itens = {itemLote(QStringLiteral("A"), QStringLiteral("ACUCAR CRISTAL UNICO"))};
    const QString primeiro = lote(QStringLiteral("a.xml"), a);
    lote(QStringLiteral("b.xml"), b);
    lote(QStringLiteral("c.xml"), c);
    escolheTodos(*tela, primeiro);
    processa(*tela);
    EXPECT_TRUE(tela->Erros.isEmpty()) << tela->Erros.join(u'\n').toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from COMPRA")), 3);
    // Five lines over three notes lead to two products. The registered one keeps its accents,
    // while the new one is stored in capitals, with the cedilla but without the acute accents.
    EXPECT_EQ(isql(QStringLiteral("select CODIGO, DESCRICAO from PRODUTO order by CODIGO;")),
              QStringList({QStringLiteral("600 FEIJÃO PRETO"), QStringLiteral("601 AÇUCAR CRISTAL UNICO")}));
    EXPECT_EQ(isql(QStringLiteral("select distinct FK_PRODUTO from COMPRA_ITENS order by 1;")), QStringList({"600", "601"}));
}

TEST_F(ImportaCompra, NoteWithoutProtocol_StoredOnceUnderItsOwnKey)
{
    NotaFornecedor a;
    // Without a protocol the key has to come from the note itself; if both notes ended with the
    // same or an empty key, one would be taken for a copy of the other.
    a.protocolo = false;
    a.numero = 31;
    NotaFornecedor b = a;
    b.numero = 32;
    const QString primeiro = lote(QStringLiteral("a.xml"), a);
    lote(QStringLiteral("b.xml"), b);
    escolheTodos(*tela, primeiro);
    processa(*tela);
    // The second run must find both purchases by those keys and add none.
    processa(*tela);
    EXPECT_EQ(isql(QStringLiteral("select NR_NOTA, CHAVE from COMPRA order by NR_NOTA;")),
              QStringList({QStringLiteral("31 %1").arg(chave(a)), QStringLiteral("32 %1").arg(chave(b))}));
}

TEST_F(ImportaCompra, SupplierRegistered_CepWithZeros_IeGivesIsento_BasesFromItems_CfopByState)
{
    struct Caso {
        const char *nome;
        QString cnpj, uf, cfop;
    };
    // The first digit of the CFOP follows the supplier's state: 1102 for SP, 2102 for a supplier
    // in RJ.
    const Caso casos[] = {{"same state", QStringLiteral("34128745000152"), QStringLiteral("SP"), QStringLiteral("1102")},
                          {"another state", QStringLiteral("11222333000181"), QStringLiteral("RJ"), QStringLiteral("2102")}};
    int numero = 40;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        NotaFornecedor n;
        n.cnpj = c.cnpj;
        n.uf = c.uf;
        n.numero = ++numero;
        n.itens = {itemLote(QStringLiteral("A"), QStringLiteral("ITEM A")), itemLote(QStringLiteral("B"), QStringLiteral("ITEM B"))};
        n.itens[0].pisBase = QStringLiteral("7.50");
        n.itens[0].vPIS = QStringLiteral("0.12");
        n.itens[1].pisBase = QStringLiteral("5.00");
        n.itens[1].vPIS = QStringLiteral("0.08");
        n.itens[1].vICMS = QStringLiteral("0.00"); // CST 00 without ICMS: no credit
        escolheUm(*tela, lote(QStringLiteral("nota%1.xml").arg(numero), n));
        processa(*tela);
        ASSERT_TRUE(tela->Erros.isEmpty()) << tela->Erros.join(u'\n').toStdString();
        // The case holds bare digits, while PESSOA stores the formatted number.
        const QString cnpj = purchase::FormataDocumento(c.cnpj).numero;
        // The CEP keeps its leading zero, which a numeric conversion would drop.
        EXPECT_EQ(isql(QStringLiteral("select CEP, ISENTO, FORN, CLI, UF, TIPO from PESSOA where CNPJ = '%1';").arg(cnpj)),
                  QStringList({QStringLiteral("01310100 0 S N %1 JURÍDICA").arg(c.uf)}));
        // The base is the sum of the lines, 7.50 + 5.00 = 12.50. The total stays at zero although
        // the lines carry 0.12 and 0.08.
        EXPECT_EQ(isql(QStringLiteral("select BASE_PIS, TOTAL_PIS, BASE_COF from COMPRA where NR_NOTA = '%1';").arg(numero)),
                  QStringList({"12.500000 0.000000 0.000000"}));
        // The line with ICMS keeps 000, and the one whose ICMS is zero is stored as 041.
        EXPECT_EQ(isql(QStringLiteral("select i.CFOP, i.CST_ICM, i.CST_PIS, i.BASE_PIS from COMPRA_ITENS i join COMPRA c on c.ID = i.FK_COMPRA "
                                      "where c.NR_NOTA = '%1' order by i.ITEM;")
                           .arg(numero)),
                  QStringList({c.cfop + QStringLiteral(" 000 01 7.500000"), c.cfop + QStringLiteral(" 041 01 5.000000")}));
    }
}

TEST_F(ImportaCompra, SimplesSupplier_ItemsTakeNoCredit)
{
    NotaFornecedor n;
    n.crt = 1;
    n.itens = {itemLote(QStringLiteral("A"), QStringLiteral("ITEM SIMPLES"))};
    n.itens[0].icms = QStringLiteral("SN102");
    escolheUm(*tela, lote(QStringLiteral("simples.xml"), n));
    processa(*tela);
    ASSERT_TRUE(tela->Erros.isEmpty()) << tela->Erros.join(u'\n').toStdString();
    // A supplier with crt 1 sends a CSOSN instead of a CST: the 102 is kept in its own column, and
    // CST_ICM becomes 041.
    EXPECT_EQ(isql(QStringLiteral("select CST_ICM, CSOSN from COMPRA_ITENS;")), QStringList({"041 102"}));
}

TEST_F(ImportaCompra, CompanyWithoutRates_NewProductsTakeZero)
{
    // New products take their rates from the company, so null here must end as 0.00 on the product
    // and not as null or a failed insert.
    executa(QStringLiteral("update EMPRESA set ALIQ_ICMS = null, ALIQ_PIS = null, ALIQ_COF = null, ALIQ_IPI = null where CODIGO = 1"));
    NotaFornecedor n;
    n.itens = {itemLote(QStringLiteral("A"), QStringLiteral("ITEM SEM ALIQUOTA"))};
    escolheUm(*tela, lote(QStringLiteral("nota.xml"), n));
    processa(*tela);
    ASSERT_TRUE(tela->Erros.isEmpty()) << tela->Erros.join(u'\n').toStdString();
    EXPECT_EQ(isql(QStringLiteral("select ALIQ_ICM, ALIQ_PIS, ALIQ_COF from PRODUTO;")), QStringList({"0.00 0.00 0.00"}));
}

TEST_F(ImportaCompra, ChoosingFiles_NoAnswerOrNoFileChangesNothing_DeleteRemovesTheSelectedName)
{
    lote(QStringLiteral("a.xml"), NotaFornecedor{});
    const QString b = lote(QStringLiteral("b.xml"), NotaFornecedor{});
    // Answering no ends the step before a file is asked for.
    dialogos->expectQuestion(false, QStringLiteral("Tem certeza que Deseja Importar XML?"));
    tela->ImportarTodos();
    EXPECT_TRUE(tela->Arquivos.isEmpty());
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que Deseja Importar XML?"));
    // An empty name is a file dialog closed without a choice; it brings up the warning and leaves
    // the list empty.
    dialogos->expect(Kind::OpenFile, QString());
    dialogos->expectWarning(QStringLiteral("Arquivo inválido!"));
    tela->ImportarTodos();
    EXPECT_TRUE(tela->Arquivos.isEmpty());
    escolheTodos(*tela, b);
    EXPECT_EQ(tela->Arquivos, QStringList({"a.xml", "b.xml"}));
    // Index 0 is a.xml, so b.xml must be the one that remains.
    tela->Selecionado = 0;
    tela->RemoveSelecionado();
    EXPECT_EQ(tela->Arquivos, QStringList({"b.xml"}));
    // Choosing a file that is already listed must not list it twice.
    escolheUm(*tela, b);
    EXPECT_EQ(tela->Arquivos, QStringList({"b.xml"}));
    // An empty list still ends with the closing message.
    tela->Arquivos.clear();
    processa(*tela);
}

} // namespace
} // namespace purchasetest
