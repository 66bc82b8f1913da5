// The document the NFC-e screen builds from a stored receipt: valid against the layout's schema
// (model 65) and the authority's business rules, its payments by kind with the change they
// leave, its GTINs, the company's CST 20 text, and refusal of tax codes the receipt cannot carry.
#include "NFCeFixture.h"

#include "documents/nfe/NotasFiscais.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"

using namespace fiscaltest;
namespace sx = testsupport::sefaz;

namespace {

// Fills NFC-e documents from receipts kept in the test database and checks what comes out. A test
// creates products, perhaps a sale, and a receipt, then calls preenche with the receipt's code and
// situation. The result is judged either in the XML text that preenche returns or in the note left
// in nfe, which documento() and pagamentos() read. Those two therefore need a preenche call first
// and describe the note then at index 0. SQL updates made between the steps set up the unusual
// cases.
class PreencheNFCe : public NFCeTeste {
protected:
    docfiscal::TNFe &documento() { return nfe->DAZuNFe.NotasFiscais()[0].NFe(); }
    // "tPag:vPag" of each payment, and the change.
    QStringList pagamentos()
    {
        // One string per payment in document order, with the change last: cash 20 and card 80 give
        // "01:20.00", "03:80.00", "troco:0.00".
        QStringList r;
        for (int i = 0; i < documento().pag.Count(); ++i)
            r << docfiscal::FormaPagamentoToStr(documento().pag[i].tPag) + u':' +
                     QString::number(documento().pag[i].vPag.toDouble(), 'f', 2);
        // The change is listed even when it is zero, so an unexpected change fails the comparison
        // too.
        r << u"troco:"_s + QString::number(documento().pag.vTroco.toDouble(), 'f', 2);
        return r;
    }
};

TEST_F(PreencheNFCe, DocumentoValidaNoSchemaENasRegrasDeNegocio)
{
    produto(1);
    produto(2, u"CODBARRA = '78912342', CSTICMS = '020'"_s);
    // 2 x 10.00 + 1 x 80.00 = 100.00, paid with 20 in cash and 80 by card. The last argument is
    // the cash handed over; at 20 it equals the cash payment and leaves no change. The receipt
    // below repeats the same items and refers to the sale through v.
    const int v = venda({{1, u"2"_s, u"10.00"_s}, {2, u"1"_s, u"80.00"_s}}, {{u"D"_s, u"20"_s}, {u"C"_s, u"80"_s}}, u"20"_s);
    const int r = recibo(101, u"G"_s, {{1, u"2"_s, u"10.00"_s}, {2, u"1"_s, u"80.00"_s}}, v, u"20"_s);
    const QString xml = preenche(r, u"G"_s);

    const QString arquivo = gravaTemporario(u"nfce-101.xml"_s, xml);
    testsupport::guardaArquivoArtefato(u"fiscal-nfce/preenchida-nfce.xml"_s, arquivo);
    // An empty string means that the schema accepted the file; comparing the text, not a flag,
    // puts the validator's message in the failure.
    EXPECT_EQ(erroDeSchema(arquivo, u"nfe-pl010/nfe_v4.00.xsd"_s).toStdString(), std::string());
    QString erros;
    EXPECT_TRUE(nfe->DAZuNFe.NotasFiscais().ValidarRegrasdeNegocios(erros)) << erros.toStdString();

    const QByteArray b = xml.toUtf8();
    EXPECT_EQ(sx::valor(b, u"mod"_s), u"65"_s);
    EXPECT_EQ(sx::valor(b, u"nNF"_s), u"101"_s);
    EXPECT_EQ(sx::valor(b, u"tpEmis"_s), u"1"_s);
    EXPECT_EQ(sx::valor(b, u"vNF"_s), u"100.00"_s);
    // The final consumer without a CPF on the receipt: no recipient at all.
    EXPECT_TRUE(sx::elementos(b, "dest").isEmpty());
    // Taxes recomputed from the item totals: 18% of 20.00 and of 80.00.
    EXPECT_EQ(sx::valor(sx::elementos(b, "det").value(0), u"vICMS"_s), u"3.60"_s);
    // The product has CST 020, yet no reduction is configured here, so the whole 80.00 is the
    // base: 80.00 x 0.18 = 14.40.
    EXPECT_EQ(sx::valor(sx::elementos(b, "det").value(1), u"vICMS"_s), u"14.40"_s);
    EXPECT_EQ(sx::valor(sx::elementos(b, "det").value(0), u"cEAN"_s), u"7891000315507"_s);
    // A valid eight-digit GTIN keeps its length.
    EXPECT_EQ(sx::valor(sx::elementos(b, "det").value(1), u"cEAN"_s), u"78912342"_s);
    EXPECT_EQ(sx::valor(b, u"infCpl"_s), u"OBRIGADO PELA PREFERENCIA"_s);
}

TEST_F(PreencheNFCe, PagamentosPorTipoComOTrocoQueDeixam)
{
    // pagos pairs the sale's payment letter with its amount, dinheiro is the cash handed over, and
    // esperado is written in the form that pagamentos() returns.
    struct Caso {
        const char *nome;
        QList<QPair<QString, QString>> pagos;
        const char *dinheiro;
        QStringList esperado;
    };
    // In the second case 20 is due in cash but 50 is handed over, so the document declares 50.00
    // and a change of 50 + 80 - 100 = 30.00. In the last one three different letters share code 99
    // and must stay three separate payments instead of one of 100.00.
    const Caso casos[] = {
        {"dinheiro 20 e cartao 80 em 100", {{u"D"_s, u"20"_s}, {u"C"_s, u"80"_s}}, "20", {u"01:20.00"_s, u"03:80.00"_s, u"troco:0.00"_s}},
        {"dinheiro entregue 50 para 20", {{u"D"_s, u"20"_s}, {u"C"_s, u"80"_s}}, "50", {u"01:50.00"_s, u"03:80.00"_s, u"troco:30.00"_s}},
        {"cartao de debito", {{u"E"_s, u"100"_s}}, "0", {u"04:100.00"_s, u"troco:0.00"_s}},
        {"cheque", {{u"Q"_s, u"100"_s}}, "0", {u"02:100.00"_s, u"troco:0.00"_s}},
        {"credito loja", {{u"F"_s, u"100"_s}}, "0", {u"05:100.00"_s, u"troco:0.00"_s}},
        {"vale refeicao", {{u"R"_s, u"100"_s}}, "0", {u"11:100.00"_s, u"troco:0.00"_s}},
        {"vale presente", {{u"P"_s, u"100"_s}}, "0", {u"12:100.00"_s, u"troco:0.00"_s}},
        {"vale combustivel", {{u"O"_s, u"100"_s}}, "0", {u"13:100.00"_s, u"troco:0.00"_s}},
        {"boleto", {{u"B"_s, u"100"_s}}, "0", {u"15:100.00"_s, u"troco:0.00"_s}},
        {"deposito", {{u"X"_s, u"100"_s}}, "0", {u"16:100.00"_s, u"troco:0.00"_s}},
        {"pix estatico", {{u"I"_s, u"100"_s}}, "0", {u"20:100.00"_s, u"troco:0.00"_s}},
        {"cartao por TEF", {{u"A"_s, u"100"_s}}, "0", {u"03:100.00"_s, u"troco:0.00"_s}},
        {"outros", {{u"T"_s, u"40"_s}, {u"V"_s, u"30"_s}, {u"N"_s, u"30"_s}}, "0", {u"99:40.00"_s, u"99:30.00"_s, u"99:30.00"_s, u"troco:0.00"_s}},
    };
    produto(1);
    int numero = 200;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int v = venda({{1, u"1"_s, u"100.00"_s}}, c.pagos, QLatin1String(c.dinheiro));
        // The number is raised before use, so the first case is receipt 201 and no two cases share
        // a number.
        const int r = recibo(++numero, u"G"_s, {{1, u"1"_s, u"100.00"_s}}, v, QLatin1String(c.dinheiro));
        const QString xml = preenche(r, u"G"_s);
        QStringList obtido = pagamentos();
        // The expected list is copied because the case is const. Both lists are sorted, so the
        // order in which the payments were stored does not matter, while repeated entries such as
        // the two "99:30.00" still count.
        QStringList esperado = c.esperado;
        obtido.sort();
        esperado.sort();
        EXPECT_EQ(obtido.join(u' ').toStdString(), esperado.join(u' ').toStdString());
        const QString arquivo = gravaTemporario(u"pag.xml"_s, xml);
        EXPECT_EQ(erroDeSchema(arquivo, u"nfe-pl010/nfe_v4.00.xsd"_s).toStdString(), std::string());
        QString erros;
        EXPECT_TRUE(nfe->DAZuNFe.NotasFiscais().ValidarRegrasdeNegocios(erros)) << erros.toStdString();
    }
}

TEST_F(PreencheNFCe, TotalRetributadoEAgrupadoPagamUmDinheiroDoTotal)
{
    produto(1);
    // The sale paid 99 while the items add up to 100: the re-taxed total no longer is the listed one.
    const int v = venda({{1, u"1"_s, u"100.00"_s}}, {{u"C"_s, u"99"_s}}, u"0"_s);
    const int r = recibo(301, u"G"_s, {{1, u"1"_s, u"100.00"_s}}, v);
    // The receipt's total now agrees with the 99 that was paid, but the document is totalled from
    // its items at 100.00. The card payment of 99 no longer covers it, so a single cash payment
    // (01) of the full total is expected.
    executa(u"update NFCE_MASTER set TOTAL = 99 where CODIGO = :C"_s, {{u"C"_s, r}});
    preenche(r, u"G"_s);
    EXPECT_EQ(pagamentos().join(u' '), u"01:100.00 troco:0.00"_s);

    // A grouped receipt has no sale: it still declares how it was paid.
    const int g = recibo(302, u"G"_s, {{1, u"2"_s, u"10.00"_s}});
    preenche(g, u"G"_s);
    EXPECT_EQ(pagamentos().join(u' '), u"01:20.00 troco:0.00"_s);
}

TEST_F(PreencheNFCe, GtinInvalidoSaiSemGtin)
{
    produto(1, u"CODBARRA = '7891000315508'"_s); // wrong check digit
    const int r = recibo(401, u"G"_s, {{1, u"1"_s, u"5.00"_s}});
    const QByteArray b = preenche(r, u"G"_s).toUtf8();
    // For 789100031550 the weighted sum is 22 + 3 x 17 = 73, so the check digit would have to be
    // 7, not 8. The code is replaced in both GTIN fields, the commercial and the taxable one, and
    // the receipt is still filled.
    EXPECT_EQ(sx::valor(b, u"cEAN"_s), u"SEM GTIN"_s);
    EXPECT_EQ(sx::valor(b, u"cEANTrib"_s), u"SEM GTIN"_s);
}

TEST_F(PreencheNFCe, TextoDoCst20VemDaEmpresa)
{
    produto(1, u"CSTICMS = '020'"_s);
    const int r = recibo(501, u"G"_s, {{1, u"1"_s, u"5.00"_s}});
    EXPECT_FALSE(preenche(r, u"G"_s).contains(u"infAdFisco"_s)); // no text set: nothing claimed
    // The same receipt is filled again after this update, so the text has to be read from the
    // company at each fill and not kept from the first one.
    executa(u"update EMPRESA set TEXTO_CREDITO_PRESUMIDO = 'CREDITO PRESUMIDO CONFORME REGRA DO ESTADO' where CODIGO = 1"_s);
    EXPECT_EQ(sx::valor(preenche(r, u"G"_s).toUtf8(), u"infAdFisco"_s), u"CREDITO PRESUMIDO CONFORME REGRA DO ESTADO"_s);
}

TEST_F(PreencheNFCe, ClienteIdentificadoLevaOCpfDoCupom)
{
    produto(1);
    executa(u"insert into PESSOA (EMPRESA, CODIGO, REFERENCIA, TIPO, RAZAO, FANTASIA, CNPJ, IE, ENDERECO, NUMERO, "
            "MUNICIPIO, BAIRRO, UF, CEP, CODMUN, LIMITE, SALARIO, FATURA, CHEQUE, CCF, SPC, FORN, FUN, FAB, TRAN, ADM, "
            "CLI, ATIVO, ISENTO, DT_CADASTRO) values (1, 7, 7, 'FÍSICA', 'MARIA DA SILVA', 'MARIA', '111.444.777-35', "
            "' ', 'RUA A', '10', 'SAO JOAO DA BOA VISTA', 'CENTRO', 'SP', '13870000', 3549102, 0, 0, 'N', 'N', 'N', "
            "'N', 'N', 'N', 'N', 'N', 'N', 'S', 'S', '2', DATE '2020-01-01')"_s);
    const int r = recibo(601, u"G"_s, {{1, u"1"_s, u"5.00"_s}});
    // The receipt carries a different CPF from the one in the customer's record. The document must
    // take the receipt's, reduced to its digits: 529.982.247-25 becomes 52998224725.
    executa(u"update NFCE_MASTER set ID_CLIENTE = 7, CPF_NOTA = '529.982.247-25' where CODIGO = :C"_s, {{u"C"_s, r}});
    const QByteArray b = preenche(r, u"G"_s).toUtf8();
    EXPECT_EQ(sx::valor(sx::elementos(b, "dest").value(0), u"CPF"_s), u"52998224725"_s);
    const QString arquivo = gravaTemporario(u"dest.xml"_s, QString::fromUtf8(b));
    EXPECT_EQ(erroDeSchema(arquivo, u"nfe-pl010/nfe_v4.00.xsd"_s).toStdString(), std::string());
}

TEST_F(PreencheNFCe, CodigoDeTributacaoDesconhecidoRecusaOCupom)
{
    // produto and empresa are SQL assignments, applied to the product and to the company; mensagem
    // is the part of the error that must name the code, the item and the product.
    struct Caso {
        const char *nome;
        const char *produto;
        const char *empresa;
        const char *mensagem;
    };
    // The company's CRT decides which ICMS code is looked at: the CST cases run under 3 and the
    // CSOSN case under 1.
    const Caso casos[] = {
        {"CST do ICMS", "CSTICMS = '099'", "CRT = 3", "CST do ICMS \"099\" do item 1 (produto 1)"},
        {"CST do PIS", "CSTS = '77'", "CRT = 3", "CST do PIS \"77\" do item 1 (produto 1)"},
        {"CSOSN", "CSOSN = '105'", "CRT = 1", "CSOSN \"105\" do item 1 (produto 1)"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case creates product 1 and receipt 701 again, so the previous ones are removed
        // first, the items before the receipt and the product they refer to.
        executa(u"delete from NFCE_DETALHE"_s);
        executa(u"delete from NFCE_MASTER"_s);
        executa(u"delete from PRODUTO"_s);
        produto(1, QLatin1String(c.produto));
        executa(u"update EMPRESA set "_s + QLatin1String(c.empresa) + u" where CODIGO = 1"_s);
        const int r = recibo(701, u"G"_s, {{1, u"1"_s, u"5.00"_s}});
        try {
            preenche(r, u"G"_s);
            // Reached only when preenche returns normally; without it a document filled with an
            // unknown code would pass the test unnoticed.
            ADD_FAILURE() << "filled with an unknown code";
        } catch (const base::Error &e) {
            EXPECT_TRUE(e.message().startsWith(u"Erro:"_s)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mensagem))) << e.message().toStdString();
        }
    }
}

TEST_F(PreencheNFCe, SimplesNacionalCsosn101SaiComo101)
{
    // CRT 1 has to be in place before the fill, since it makes the ICMS group carry the product's
    // CSOSN.
    executa(u"update EMPRESA set CRT = 1 where CODIGO = 1"_s);
    produto(1, u"CSOSN = '101'"_s);
    const int r = recibo(801, u"G"_s, {{1, u"1"_s, u"5.00"_s}});
    const QByteArray b = preenche(r, u"G"_s).toUtf8();
    EXPECT_EQ(sx::valor(b, u"CSOSN"_s), u"101"_s);
}

} // namespace
