// The importers of the shop's issued NFC-e and NF-e: one row per key with the items of the last
// import, the status from the file's protocol, a cancelled row never changed, the default
// customer for an unidentified consumer, and the NF-e importer refusing a supplier's note.
#include "ImportaLoteFixture.h"

#include "purchase/ImportaXML.h"
#include "purchase/ImportaXMLNFe.h"

#include "core/Dados.h"

namespace purchasetest {
namespace {

// Imports the shop's own NFC-e and NF-e through the batch screens and reads the stored rows back.
// SetUp makes the shop the issuer of the test notes and gives it a default customer, which both
// importers' tests build on. Each test then writes files, chooses them, runs the batch and
// compares tela.Erros with the master and detail tables. Notes are reimported under the same
// number, so they keep their key and meet the row stored before.
class ImportaEmitidos : public ImportaLoteTeste {
protected:
    void SetUp() override
    {
        ImportaLoteTeste::SetUp();
        // The shop is the issuer of the tests' notes; its default customer is person 1.
        executa(QStringLiteral("update EMPRESA set CNPJ = '34.128.745/0001-52' where CODIGO = 1"));
        // The matching clause makes this work whether or not person 1 already exists: the row is
        // updated or inserted.
        executa(QStringLiteral("update or insert into PESSOA (CODIGO, EMPRESA, RAZAO, TIPO, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, "
                               "DT_CADASTRO) values (1, 1, 'CONSUMIDOR FINAL', 'FÍSICA', 'S', 'N', 'N', 'N', 'N', 'N', 'S', "
                               "current_date) matching (CODIGO)"));
        executa(QStringLiteral("update or insert into VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO) values (1, 1) matching (EMPRESA)"));
    }

    // A receipt of model 65 with a identified consumer and as many items as asked, each worth
    // 7.50, so 2 items total 15.00.
    static NotaFornecedor recibo(int numero, int itens)
    {
        NotaFornecedor n;
        n.modelo = 65;
        n.numero = numero;
        n.destDoc = QStringLiteral("52998224725");
        n.destNome = QStringLiteral("José da Conceição");
        // A new NotaFornecedor already carries an item, which would otherwise be counted with the
        // ones added below.
        n.itens.clear();
        for (int i = 1; i <= itens; ++i)
            n.itens << itemLote(QStringLiteral("P%1").arg(i), QStringLiteral("PRODUTO %1").arg(i));
        return n;
    }
};

// Three receipts share number 501 and differ in their items: 2, then 3, then 1. The first creates
// the row, the second replaces its items, and the third meets a cancelled row and must change
// nothing.
TEST_F(ImportaEmitidos, NFCe_ReimportKeepsOneRowWithTheNewItems_XmlAsTheFile_CancelledStaysCancelled)
{
    purchase::TfrmImportaXML tela(*dados);
    const NotaFornecedor primeira = recibo(501, 2);
    escolheUm(tela, lote(QStringLiteral("nfce.xml"), primeira));
    processa(tela);
    ASSERT_TRUE(tela.Erros.isEmpty()) << tela.Erros.join(u'\n').toStdString();
    // Kept to prove later that the reimport updates this same row instead of deleting it and
    // inserting another.
    const int codigo = valor(QStringLiteral("select CODIGO from NFCE_MASTER")).toInt();
    EXPECT_EQ(isql(QStringLiteral("select NUMERO, MODELO, SERIE, SITUACAO, CHAVE, PROTOCOLO, SUBTOTAL, TOTAL, ABERTO from NFCE_MASTER;")),
              QStringList({QStringLiteral("501 65 1 T %1 135250000000001 15.00 15.00 N").arg(chave(primeira))}));
    // The customer is created from the note: the name goes to capitals and loses its accents but
    // keeps the Ç, and the CPF is stored with its punctuation.
    EXPECT_EQ(isql(QStringLiteral("select p.RAZAO, p.CNPJ, p.TIPO, p.ISENTO, p.CEP, p.BAIRRO, p.CLI from PESSOA p "
                                  "join NFCE_MASTER n on n.ID_CLIENTE = p.CODIGO;")),
              QStringList({QStringLiteral("JOSE DA CONCEIÇAO 529.982.247-25 FÍSICA 2 04208123 JARDIM S")}));

    const NotaFornecedor segunda = recibo(501, 3);
    const QByteArray xml = xmlNota(segunda);
    escolheUm(tela, lote(QStringLiteral("nfce-de-novo.xml"), xml));
    processa(tela);
    ASSERT_TRUE(tela.Erros.isEmpty()) << tela.Erros.join(u'\n').toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from NFCE_MASTER")), 1);
    EXPECT_EQ(valor(QStringLiteral("select CODIGO from NFCE_MASTER")).toInt(), codigo);
    // Items 1 and 2 appear once each beside the new item 3, so the earlier items were removed
    // before the new ones went in.
    EXPECT_EQ(isql(QStringLiteral("select ITEM, QTD, PRECO, VALOR_ITEM, TOTAL, BLOQUEADO, CST from NFCE_DETALHE order by ITEM;")),
              QStringList({QStringLiteral("1 3.000 2.50 7.50 7.50 S 000"), QStringLiteral("2 3.000 2.50 7.50 7.50 S 000"),
                           QStringLiteral("3 3.000 2.50 7.50 7.50 S 000")}));
    EXPECT_EQ(xmlGravado(QStringLiteral("select XML from NFCE_MASTER")), xml) << "the file's own bytes";
    EXPECT_EQ(conta(QStringLiteral("select count(*) from PESSOA where CNPJ = '529.982.247-25'")), 1);

    executa(QStringLiteral("update NFCE_MASTER set SITUACAO = 'C'"));
    // This receipt has a single item, so a detail count that is still 3 shows the refusal came
    // before the items were touched.
    escolheUm(tela, lote(QStringLiteral("nfce-cancelada.xml"), recibo(501, 1)));
    processa(tela);
    ASSERT_EQ(tela.Erros.size(), 1);
    EXPECT_TRUE(tela.Erros.first().startsWith(QStringLiteral("nfce-cancelada.xml|"))) << tela.Erros.first().toStdString();
    EXPECT_EQ(isql(QStringLiteral("select SITUACAO, (select count(*) from NFCE_DETALHE) from NFCE_MASTER;")), QStringList({"C 3"}));
}

// The prefixes a to e fix the order in which the files are read and so the order of the errors. Of
// five files one is stored, three are listed and the NF-e is passed over without an error.
TEST_F(ImportaEmitidos, NFCe_UnidentifiedConsumerIsTheDefaultCustomer_FileWithoutAuthorisationListed_NFeSkipped)
{
    purchase::TfrmImportaXML tela(*dados);
    NotaFornecedor anonimo = recibo(601, 1);
    anonimo.destDoc.clear();
    NotaFornecedor semProtocolo = recibo(602, 1);
    semProtocolo.protocolo = false;
    NotaFornecedor denegado = recibo(603, 1);
    // Here the protocol is present but reports a denial, so the file is listed just like the one
    // without a protocol.
    denegado.cStat = 302;
    const QString primeiro = lote(QStringLiteral("a-anonimo.xml"), anonimo);
    lote(QStringLiteral("b-sem-protocolo.xml"), semProtocolo);
    lote(QStringLiteral("c-denegado.xml"), denegado);
    lote(QStringLiteral("d-nfe.xml"), NotaFornecedor{});
    lote(QStringLiteral("e-quebrado.xml"), "<nfeProc><NFe>", true);
    escolheTodos(tela, primeiro);
    processa(tela);
    EXPECT_EQ(tela.Erros.size(), 3) << tela.Erros.join(u'\n').toStdString();
    EXPECT_TRUE(tela.Erros.value(2).startsWith(QStringLiteral("e-quebrado.xml|Arquivo e-quebrado.xml recusado: não é um XML válido")))
        << tela.Erros.value(2).toStdString();
    EXPECT_TRUE(tela.Erros.value(0).startsWith(QStringLiteral("b-sem-protocolo.xml|")));
    EXPECT_TRUE(tela.Erros.value(1).startsWith(QStringLiteral("c-denegado.xml|")));
    // Customer 1 is the CLIENTE_PADRAO set in SetUp.
    EXPECT_EQ(isql(QStringLiteral("select NUMERO, ID_CLIENTE, SITUACAO from NFCE_MASTER;")), QStringList({"601 1 T"}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from PESSOA")), 1) << "nobody created for the unidentified consumer";
    EXPECT_EQ(conta(QStringLiteral("select count(*) from NFE_MASTER")), 0);
}

// One run meets the shop's own note, a supplier's and an NFC-e. Then the same number 901 comes
// back with a second item, and last of all onto a cancelled row.
TEST_F(ImportaEmitidos, NFe_OwnNoteStoredAndReplaced_CancelledKept_SupplierNoteRefused)
{
    purchase::TfrmImportaXMLNFe tela(*dados);
    NotaFornecedor nota;
    nota.numero = 901;
    nota.itens = {itemLote(QStringLiteral("A"), QStringLiteral("CANETA AZUL"))};
    NotaFornecedor fornecedor = nota;
    // Any issuer other than the shop's CNPJ makes the note a supplier's; the error must show this
    // number formatted.
    fornecedor.cnpj = QStringLiteral("11222333000181");
    fornecedor.numero = 55;
    const QByteArray xml = xmlNota(nota);
    const QString primeiro = lote(QStringLiteral("a-propria.xml"), xml);
    lote(QStringLiteral("b-fornecedor.xml"), fornecedor);
    // The other model is skipped silently, which is why one error is expected below and
    // NFCE_MASTER stays empty.
    lote(QStringLiteral("c-nfce.xml"), recibo(1, 1));
    escolheTodos(tela, primeiro);
    processa(tela);
    ASSERT_EQ(tela.Erros.size(), 1) << tela.Erros.join(u'\n').toStdString();
    EXPECT_TRUE(tela.Erros.first().startsWith(QStringLiteral("b-fornecedor.xml|"))) << tela.Erros.first().toStdString();
    EXPECT_TRUE(tela.Erros.first().contains(QStringLiteral("11.222.333/0001-81"))) << tela.Erros.first().toStdString();
    // NFE_MASTER keeps its status as a digit, 2 for this authorised note and 3 once cancelled,
    // where NFCE_MASTER uses T and C.
    EXPECT_EQ(isql(QStringLiteral("select NUMERO, MODELO, SITUACAO, CHAVE, PROTOCOLO, SUBTOTAL, TOTAL from NFE_MASTER;")),
              QStringList({QStringLiteral("901 55 2 %1 135250000000001 7.50 7.50").arg(chave(nota))}));
    EXPECT_EQ(isql(QStringLiteral("select ITEM, QTD, PRECO, TOTAL, BLOQUEADO, GERA_ES from NFE_DETALHE;")),
              QStringList({QStringLiteral("1 3.000 2.500 7.500 S N")}));
    EXPECT_EQ(xmlGravado(QStringLiteral("select XML from NFE_MASTER")), xml);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from NFCE_MASTER")), 0);

    // The number is unchanged and so is the key: one master row remains, now with 2 items.
    nota.itens << itemLote(QStringLiteral("B"), QStringLiteral("LAPIS PRETO"));
    escolheUm(tela, lote(QStringLiteral("a-propria-2.xml"), nota));
    processa(tela);
    EXPECT_EQ(isql(QStringLiteral("select count(*), (select count(*) from NFE_DETALHE) from NFE_MASTER;")), QStringList({"1 2"}));

    executa(QStringLiteral("update NFE_MASTER set SITUACAO = '3'"));
    // No new choice is needed, as a-propria-2.xml is still in the list from the last one. The
    // single error is this run's refusal; the one for b-fornecedor.xml is no longer there.
    processa(tela);
    EXPECT_EQ(tela.Erros.size(), 1);
    EXPECT_EQ(isql(QStringLiteral("select SITUACAO from NFE_MASTER;")), QStringList({"3"}));
}

} // namespace
} // namespace purchasetest
