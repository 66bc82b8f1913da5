// Filling the NF-e model from a stored note on embedded Firebird: the document the component
// signs with the test certificate validates against the NF-e schema and verifies, and the rules
// of the filling (product-value correction, default carrier, Bahia's authorised download, goods
// origin, returns, unknown codes) hold.
#include "NFeFiscalFixture.h"

#include "fiscal/CadNFe.h"
#include "fiscal/ImportarNFe.h"
#include "fiscal/PreencheNFe.h"
#include "documents/nfe/NotasFiscais.h"
#include "support/Artifacts.h"
#include "support/Produto.h"

#include <gtest/gtest.h>

using base::Currency;

namespace fiscaltest {
namespace {

// A test stores one note with gravaNota, alters rows to suit its case and calls preenche, which
// builds the model from the database. What it then checks is the model, the XML or the error
// raised.
class PreencheNFeTest : public NFeFiscal {
protected:
    void SetUp() override
    {
        // The base comes first: it creates the database connection and the nfe module used from
        // here on.
        NFeFiscal::SetUp();
        nfe->ConfiguraNFe(u"NFe"_s);
        executa(u"update EMPRESA set RAZAO = 'MERCADINHO BOA VISTA LTDA', FANTASIA = 'MERCADINHO BOA VISTA', "
                "CNPJ = :CNPJ, IE = '110.042.490.114', ENDERECO = 'RUA DAS FLORES', NUMERO = '100', BAIRRO = 'CENTRO', "
                "CIDADE = 'SAO PAULO', ID_CIDADE = 3550308, ID_UF = 35, UF = 'SP', CEP = '01001000', FONE = '1133334444', "
                "CRT = 3, CNAE = '4712100', INFORMAR_GTIN = 'N', RESPONSAVEL_TECNICO = 'N' where CODIGO = 1"_s,
                {{u"CNPJ"_s, kCnpjEmitente}});
        // Carrier 1, inserted below, becomes the company's default. Notes stored with it exercise
        // the default-carrier rule, while carrier 2 is there to be named in the document.
        parametros(u"FORMAEMISSAO = 0, TRANSPORTADOR_PADRAO = 1"_s);
        // Code 7 is the customer gravaNota refers to. The name is the text the tax authority
        // requires for the recipient of a note in homologation.
        executa(u"insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CNPJ, IE, ISENTO, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, "
                "CODMUN, UF, CEP, FONE1, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO) values (1, 7, 'JURÍDICA', "
                "'NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL', '11.222.333/0001-81', '', '2', 'AV. PAULISTA', '1000', "
                "'BELA VISTA', 'SAO PAULO', 3550308, 'SP', '01310100', '(11) 3222-1000', 'S', 'N', 'N', 'N', 'N', 'N', 'S', "
                "'2026-01-02')"_s);
        executa(u"insert into TRANSPORTADORA (CODIGO, NOME, PESSOA, CNPJ, IE, ENDERECO, CIDADE, UF, EMPRESA) values "
                "(1, 'SEM TRANSPORTADORA', 'JURÍDICA', '', '', '', '', 'SP', 1)"_s);
        executa(u"insert into TRANSPORTADORA (CODIGO, NOME, PESSOA, CNPJ, IE, ENDERECO, CIDADE, UF, EMPRESA) values "
                "(2, 'TRANSPORTES RAPIDOS LTDA', 'JURÍDICA', '11222333000181', '110042490114', 'RUA A 1', 'SAO PAULO', 'SP', 1)"_s);
        testsupport::makeProduto(dados->Conexao, {.codigo = 30, .venda = u"2.333"_s, .ncm = u"22030000"_s});
    }

    // A note of one item of 3 × 2.333 (total 7.00), to a consumer in the same state.
    int gravaNota(const QString &cst = u"000"_s, const QString &finalidade = u"0"_s, int transportador = 1)
    {
        // The row always takes code 1, so a test can call this once. The header figures agree with
        // the single item: subtotal 7, and 18% of 7 gives the ICMS of 1.26.
        executa(u"insert into NFE_MASTER (CODIGO, NUMERO, SERIE, MODELO, CNF, SITUACAO, DATA_EMISSAO, DATA_SAIDA, FKEMPRESA, "
                "ID_CLIENTE, ID_TRANSPORTADOR, FINALIDADE, MOVIMENTO, CONSUMIDOR_FINAL, CFOP, NPEDIDO, INDPAG, TPPAG, "
                "TIPO_FRETE, PLACA, UFPLACA, ESPECIE, MARCA, QVOL, PESOL, PESOB, OBSCONTRIBUINTE, SUBTOTAL, FRETE, SEGURO, "
                "OUTROS, DESCONTO, TOTAL, BASEICMS, TOTALICMS, TRIB_FED) values (1, 15, 1, '55', 40596163, '1', "
                "'2026-03-04', '2026-03-04', 1, 7, :T, :F, 'S', 'S', '5102', 0, 0, 0, 0, 'ABC1D23', 'SP', "
                "'CAIXA', 'BOA VISTA', 1, 3, 3.2, 'OBRIGADO PELA PREFERENCIA', 7, 0, 0, 0, 0, 7, 7, 1.26, 0.94)"_s,
                {{u"T"_s, transportador}, {u"F"_s, finalidade}});
        // Quantity times price is 6.999 while the stored total is 7. That gap of 0.001 is what the
        // product-value correction has to close.
        executa(u"insert into NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, COD_BARRA, NCM, CFOP, CST, CSOSN, UNIDADE, QTD, "
                "PRECO, TOTAL, FRETE, SEGURO, OUTROS, DESCONTO, BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, CST_IPI, CST_PIS, "
                "CST_COFINS, TRIB_FED, DESCRICAO_COMPLEMENTAR) values (1, 1, 1, 30, 'SEM GTIN', '22030000', '5102', :CST, '', "
                "'UN', 3, 2.333, 7, 0, 0, 0, 0, 7, 18, 1.26, '99', '07', '07', 0.94, 'LOTE 42')"_s,
                {{u"CST"_s, cst}});
        return 1;
    }

    // Clearing first lets a test change rows and fill the same note again. A note returned earlier
    // must not be used after another call, since the list it came from has been emptied.
    nfe::NotaFiscal &preenche()
    {
        nfe->DAZuNFe.NotasFiscais().Clear();
        return fiscal::PreencheNFe(*dados, nfe->DAZuNFe.NotasFiscais(), 1, u"15"_s);
    }
};

} // namespace

TEST_F(PreencheNFeTest, TheFilledNoteSignedByTheComponentValidatesAndVerifies)
{
    gravaNota();
    nfe::NotaFiscal &n = preenche();
    const docfiscal::TProd &p = n.NFe().Det[0].Prod;
    // 3 × 2.333 = 6.999 against a subtotal of 7.00: one pass puts the difference on the item.
    EXPECT_EQ(p.vProd, Currency(7));
    // The unit price follows the corrected total: 7 / 3 = 2.3333..., no longer the stored 2.333,
    // so that quantity times price gives vProd again.
    EXPECT_DOUBLE_EQ(p.vUnCom, 7.0 / 3.0);
    EXPECT_EQ(n.NFe().Det[0].infAdProd, u"LOTE 42"_s);
    // The signature must come before the validation, because the NF-e schema requires the
    // Signature element.
    n.Assinar();
    EXPECT_NO_THROW(n.Validar()) << n.ErroValidacaoCompleto().toStdString();
    EXPECT_TRUE(n.ValidarRegrasdeNegocios()) << n.ErroRegrasdeNegocios().toStdString();
    const QString xml = n.XML();
    // The XML is kept before the outside checks run, so it is at hand when one of them fails.
    testsupport::guardaArtefato(u"nfe/preenche-nfe.xml"_s, xml.toUtf8());
    const QString arquivo = gravaTemporario(u"preenche-nfe.xml"_s, xml);
    // The component has already validated the note itself; here the schema and the signature are
    // checked again independently, on the file as written.
    EXPECT_EQ(erroDeSchema(arquivo, u"nfe-pl010/nfe_v4.00.xsd"_s).toStdString(), std::string());
    EXPECT_EQ(erroDeAssinatura(arquivo, u"infNFe"_s).toStdString(), std::string());
    EXPECT_TRUE(xml.contains(u"<vProd>7.00</vProd>"_s)) << xml.toStdString();
    // The default carrier names no carrier, the vehicle stays.
    EXPECT_FALSE(xml.contains(u"<transporta>"_s));
    EXPECT_TRUE(xml.contains(u"<veicTransp><placa>ABC1D23</placa><UF>SP</UF>"_s)) << xml.toStdString();
    // This is the CNPJ that the next test expects in autXML for a company in Bahia. A company in
    // São Paulo must not carry it.
    EXPECT_FALSE(xml.contains(u"13937073000156"_s));
    EXPECT_TRUE(xml.contains(u"Fonte IBPT - Valor Aprox.Tributos R$0,94"_s));
    // The writer takes accents and line breaks out of the free text.
    EXPECT_TRUE(xml.contains(u"R$0,94|OBRIGADO PELA PREFERENCIA| Placa Veiculo:ABC1D23-SP"_s)) << xml.toStdString();
    // The stored CST "000" splits into origin 0 and code 00, which selects the ICMS00 group; 18%
    // of the 7.00 base gives 1.26.
    EXPECT_TRUE(xml.contains(u"<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>7.00</vBC><pICMS>18.0000</pICMS>"
                             "<vICMS>1.26</vICMS>"_s));
    EXPECT_TRUE(xml.contains(u"<ICMSTot><vBC>7.00</vBC><vICMS>1.26</vICMS>"_s));
}

TEST_F(PreencheNFeTest, AnotherCarrierIsNamedAndABahianCompanyListsTheAuthorisedDownload)
{
    gravaNota(u"000"_s, u"0"_s, 2);
    // Only the parameters row changes. The company row keeps UF 'SP', so the autXML entry depends
    // on the state in the parameters.
    parametros(u"UF = 'BA'"_s);
    const QString xml = preenche().XML();
    EXPECT_TRUE(xml.contains(u"<transporta><CNPJ>11222333000181</CNPJ><xNome>TRANSPORTES RAPIDOS LTDA</xNome>"_s))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<autXML><CNPJ>13937073000156</CNPJ></autXML>"_s));
}

TEST_F(PreencheNFeTest, GoodsOriginUpToEightIsKeptAndNineBecomesZero)
{
    gravaNota();
    // The pairs surround the limit: 7 and 8 pass through unchanged, and 9, the first value above
    // it, becomes 0.
    for (const auto &[origem, esperado] : {std::pair{7, 7}, std::pair{8, 8}, std::pair{9, 0}}) {
        SCOPED_TRACE(origem);
        // The note is stored once and only the product changes, so each pass also shows that the
        // origin is read from PRODUTO at filling time.
        executa(u"update PRODUTO set ORIGEM = :O where CODIGO = 30"_s, {{u"O"_s, origem}});
        EXPECT_EQ(int(preenche().NFe().Det[0].Imposto.ICMS.orig), esperado);
    }
}

TEST_F(PreencheNFeTest, AReturnCarriesNoPaymentAndNoApproximateTaxTotal)
{
    // The note is the usual one of 7.00 with 0.94 of approximate tax, but with purpose 3. The
    // zeros expected below therefore come from the purpose and not from empty columns.
    gravaNota(u"000"_s, u"3"_s);
    executa(u"insert into NFE_REFERENCIA (CODIGO, FK_NFE, REFERENCIA) values "
            "(1, 1, '35260334128745000152550010000000011000000015')"_s);
    nfe::NotaFiscal &n = preenche();
    // The payment group is still present, with one entry of type 90 (no payment) and value zero.
    // The count is asserted first because the next lines index the entry.
    ASSERT_EQ(n.NFe().pag.Count(), 1);
    EXPECT_EQ(n.NFe().pag[0].tPag, docfiscal::fpSemPagamento);
    EXPECT_EQ(n.NFe().pag[0].vPag, Currency(0));
    EXPECT_EQ(n.NFe().Total.ICMSTot.vTotTrib, Currency(0));
    ASSERT_EQ(n.NFe().Ide.NFref.Count(), 1);
    EXPECT_TRUE(n.XML().contains(u"<tPag>90</tPag>"_s));
}

TEST_F(PreencheNFeTest, APurchaseReturnImportedIntoTheNoteValidatesAgainstTheSchema)
{
    gravaNota();
    executa(u"update PRODUTO set CSTICMS = '000', ALIQ_ICM = 18, CSTS = '07', CSTE = '07', CSTIPI = '99' where CODIGO = 30"_s);
    executa(u"update PESSOA set FORN = 'S' where CODIGO = 7"_s);
    // The key of this purchase is the one the finished note must quote in refNFe, which shows that
    // the import followed the return back to its purchase.
    executa(u"insert into COMPRA (ID, EMPRESA, DTENTRADA, DTEMISSAO, FORNECEDOR, STATUS, CHAVE) values (70, 1, '2026-03-01', '2026-03-01', 7, "
            "'F', '35260334128745000152550010000000011000000015')"_s);
    executa(u"insert into COMPRA_ITENS (ID, FK_COMPRA, EMPRESA, ITEM, FK_PRODUTO, QTD, CFOP, BASE_ICMS, ALIQ_ICMS, VL_ICMS, FK_PRODUTO_FORN) "
            "values (1, 70, 1, 1, 30, 10, '1102', 4, 18, 0.72, 'F-30')"_s);
    executa(u"insert into DEVOLUCA_COMPRA_M (CODIGO, DATA, FK_FORNECEDOR, NUMERO_COMPRA, FK_EMPRESA, SITUACAO) values (5, '2026-03-03', 7, 70, 1, 'F')"_s);
    // Two of the ten units bought go back at 2 each, total 4. FK_COMPRA_ITEM ties the line to the
    // purchase item above, whose base of 4 at 18% gives 0.72.
    executa(u"insert into DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_COMPRADA, QTD_DEVOLVIDA, PRECO, TOTAL, FK_COMPRA_ITEM) "
            "values (1, 5, 30, 10, 2, 2, 4, 1)"_s);
    dados->idEmpresa = 1;
    fiscal::TfrmCadNFe editor(*dados);
    // The import works on the note open in the editor, so the stored note is opened before the
    // import screen is built on it.
    editor.Abre(1);
    fiscal::TfrmImportarNFe importar(*dados, editor);
    // The number typed is the code of the return, 5, and not that of the purchase, 70.
    importar.edtNumero = u"5"_s;
    // The message appears inside DevCompra, so the expectation has to be in place before the call.
    dialogos->expectInformation(u"Importação realizada com sucesso!"_s);
    importar.DevCompra();
    // The filling reads the note from the database again, so the checks below cover what the
    // import stored and not just what the editor held.
    nfe::NotaFiscal &n = preenche();
    n.Assinar();
    EXPECT_NO_THROW(n.Validar()) << n.ErroValidacaoCompleto().toStdString();
    const QString xml = n.XML();
    testsupport::guardaArtefato(u"nfe/devolucao-compra-importada.xml"_s, xml.toUtf8());
    EXPECT_EQ(erroDeSchema(gravaTemporario(u"devolucao-compra.xml"_s, xml), u"nfe-pl010/nfe_v4.00.xsd"_s).toStdString(), std::string());
    EXPECT_TRUE(xml.contains(u"<refNFe>35260334128745000152550010000000011000000015</refNFe>"_s)) << xml.toStdString();
    // The item was stored with CFOP 5102, a sale. 5202 is the return of goods bought for resale
    // within the state, matching the 1102 of the purchase.
    EXPECT_TRUE(xml.contains(u"<CFOP>5202</CFOP>"_s)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<finNFe>4</finNFe>"_s) || xml.contains(u"<finNFe>3</finNFe>"_s)) << xml.toStdString();
}

TEST_F(PreencheNFeTest, AnUnknownTaxCodeRefusesTheNoteNamingItemAndCode)
{
    // Each case spoils one column and names the text the error must quote, with the stored value
    // unaltered. An empty code counts as unknown too, as the COFINS case shows.
    struct Caso {
        const char *coluna, *valor, *texto;
    } casos[] = {
        {"CST", "099", "CST do ICMS \"099\""},
        {"CST_PIS", "10", "CST do PIS \"10\""},
        {"CST_COFINS", "", "CST da COFINS \"\""},
        {"CST_IPI", "77", "CST do IPI \"77\""},
    };
    gravaNota();
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.coluna);
        // All four codes return to valid values first. Otherwise the "099" of the first case would
        // still be in the row and could raise the error in place of the code under test.
        executa(u"update NFE_DETALHE set CST = '000', CST_PIS = '07', CST_COFINS = '07', CST_IPI = '99' where CODIGO = 1"_s);
        executa(u"update NFE_DETALHE set %1 = :V where CODIGO = 1"_s.arg(QLatin1String(caso.coluna)),
                {{u"V"_s, QString::fromLatin1(caso.valor)}});
        try {
            preenche();
            // FAIL leaves the test at once, so the remaining cases do not run after a note that
            // was wrongly accepted.
            FAIL() << "the note went out";
        } catch (const base::Error &e) {
            const QString texto = QString::fromUtf8(e.what());
            EXPECT_TRUE(texto.contains(u"Item 1"_s) && texto.contains(QString::fromUtf8(caso.texto))) << e.what();
        }
        // The failed filling must take its unfinished note out of the list, or a later send could
        // include it.
        EXPECT_EQ(nfe->DAZuNFe.NotasFiscais().Count(), 0);
    }
}

} // namespace fiscaltest

namespace fiscaltest {

TEST_F(PreencheNFeTest, ACardPaymentCarriesItsBrandAndIntegrationAndInstalmentsTheirDuplicates)
{
    gravaNota();
    // The columns hold the program's own numbers, which need not equal the codes of the NF-e
    // layout: integration 1 is expected as not integrated and brand 9 as the "others" brand.
    executa(u"update NFE_MASTER set INDPAG = 1, TPPAG = 2, TPINTEGRA = 1, TPBANDEIRA = 9, CNPJ_CARTAO = '11222333000181', "
            "NUMERO_AUTORIZACAO = 'A1B2' where CODIGO = 1"_s);
    // The two instalments of 3.50 add up to the note's total of 7.00.
    executa(u"insert into NFE_FATURA (CODIGO, FKNFE, FKEMPRESA, NUMERO, DATA_VENCIMENTO, VALOR) values "
            "(1, 1, 1, '001', '2026-04-03', 3.50)"_s);
    executa(u"insert into NFE_FATURA (CODIGO, FKNFE, FKEMPRESA, NUMERO, DATA_VENCIMENTO, VALOR) values "
            "(2, 1, 1, '002', '2026-05-03', 3.50)"_s);
    nfe::NotaFiscal &n = preenche();
    const docfiscal::TpagCollectionItem &pag = n.NFe().pag[0];
    EXPECT_EQ(pag.tPag, docfiscal::fpCartaoCredito);
    EXPECT_EQ(pag.tBand, docfiscal::bcOutros);
    EXPECT_EQ(pag.tpIntegra, dfe::tiPagNaoIntegrado);
    EXPECT_EQ(pag.cAut, u"A1B2"_s);
    ASSERT_EQ(n.NFe().Cobr.Dup.Count(), 2);
    EXPECT_EQ(n.NFe().Cobr.Dup[1].nDup, u"002"_s);
    // The invoice takes the number of the note, 15, while the duplicates keep the numbers of their
    // own rows.
    EXPECT_EQ(n.NFe().Cobr.Fat.nFat, u"15"_s);
    n.Assinar();
    EXPECT_NO_THROW(n.Validar()) << n.ErroValidacaoCompleto().toStdString();
}

} // namespace fiscaltest

namespace fiscaltest {

TEST_F(PreencheNFeTest, TheTechnicalResponsibleAndTheFuelGroupAreFilledAndTheNoteStillValidates)
{
    gravaNota();
    executa(u"update EMPRESA set RESPONSAVEL_TECNICO = 'S' where CODIGO = 1"_s);
    // CNPJ and telephone are stored with punctuation and expected as digits only: "(11) 4004-1000"
    // becomes 1140041000, as the layout accepts no separators in them.
    executa(u"update CONFIG set CNPJ = '11.222.333/0001-81', CONTATO = 'SUPORTE', EMAIL_SUPORTE = 'suporte@exemplo.com.br', "
            "FONE1 = '(11) 4004-1000'"_s);
    // CFOP 5656 is a sale of fuel to a final consumer, so the item is a consistent fuel sale, with
    // its ANP product code, description and state of consumption.
    executa(u"update NFE_DETALHE set CFOP = '5656', COD_PROD_ANP_COMB = '320102001', DESC_ANP_COMB = 'GASOLINA C COMUM', "
            "UF_CON_COMB = 'SP' where CODIGO = 1"_s);
    nfe::NotaFiscal &n = preenche();
    EXPECT_EQ(n.NFe().infRespTec.CNPJ, u"11222333000181"_s);
    EXPECT_EQ(n.NFe().infRespTec.fone, u"1140041000"_s);
    const docfiscal::TComb &comb = n.NFe().Det[0].Prod.comb;
    EXPECT_EQ(comb.cProdANP, 320102001);
    EXPECT_EQ(comb.descANP, u"GASOLINA C COMUM"_s);
    EXPECT_EQ(comb.UFcons, u"SP"_s);
    n.Assinar();
    EXPECT_NO_THROW(n.Validar()) << n.ErroValidacaoCompleto().toStdString();
    const QString xml = n.XMLAssinado();
    EXPECT_TRUE(xml.contains(u"<infRespTec><CNPJ>11222333000181</CNPJ><xContato>SUPORTE</xContato>"_s)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<comb><cProdANP>320102001</cProdANP><descANP>GASOLINA C COMUM</descANP>"_s)) << xml.toStdString();
    testsupport::guardaArtefato(u"nfe/preenche-nfe-combustivel.xml"_s, xml.toUtf8());
}

} // namespace fiscaltest

namespace fiscaltest {

// A header whose subtotal no item can absorb: the correction gives up with a message instead of
// looping, and leaves nothing in the list.
TEST_F(PreencheNFeTest, AProductValueThatCannotBeCorrectedFailsWithAMessageAndLeavesNothing)
{
    gravaNota();
    // The header keeps its subtotal of 7.00 while the items now add up to zero, and no item is
    // left to take the difference.
    executa(u"delete from NFE_DETALHE where FKNFE = 1"_s);
    try {
        preenche();
        // Unlike FAIL, this records the failure and goes on, so the check of the list after the
        // try block still runs.
        ADD_FAILURE() << "no error";
    } catch (const base::Error &e) {
        // Only the start of the message is compared, which leaves room for further text. The two
        // amounts show the sum of the items and the subtotal, in Brazilian format.
        EXPECT_TRUE(e.message().startsWith(u"Não foi possível acertar o valor dos produtos (0,00) com o subtotal da nota (7,00)"_s))
            << e.message().toStdString();
    }
    EXPECT_EQ(nfe->DAZuNFe.NotasFiscais().Count(), 0);
}

} // namespace fiscaltest
