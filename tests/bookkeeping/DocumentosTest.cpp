// Staging of a month of purchases, NF-e, NFC-e and CF-e of one company: block 0, the documents,
// their items and their summaries, checked by queries on the staging tables.
#include "support/sped/FixtureSped.h"

#include "core/Sessao.h"

#include <gtest/gtest.h>

using namespace bookkeepingtest;

namespace {

// Two companies, their people, products and one month of documents are inserted and staged once,
// and the tests then read the staging tables without changing them, so their order does not
// matter. The price is coupling: one more document in the set-up can alter the expected lists of
// C100, C170, C190 and block 0 together. The translation table test is the exception, since it
// calls a static function and needs no staged row.
class DocumentosSped : public testsupport::DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        // The base set-up comes first because connection() is used on the next line.
        DatabaseTest::SetUpTestSuite();
        db::Connection &c = connection();
        duasEmpresas(c);
        // The punctuation is deliberate: the staged participant must carry plain digits,
        // 12345678000195 and 123456789.
        pessoa(c, 10, "12.345.678/0001-95", "123.456.789", 3550308, "RUA A");
        // Each gap has an expected replacement: "ISENTO" is staged as an empty state registration,
        // municipality 0 as 4106902, and the missing street as "SEM ENDEREÇO".
        pessoa(c, 11, "123.456.789-09", "ISENTO", 0, {}); // no municipality, no street
        pessoa(c, 12, "98.765.432/0001-10", "987654321", 4106902, "RUA B");
        pessoa(c, 20, "11.222.333/0001-81", "111222333", 4106902, "RUA C");
        pessoa(c, 21, "333.444.555-66", "", 4106902, "RUA D");
        // No document here names persons 30 and 31. They are still expected among the
        // participants, as 330 and 331, and they are the two rows given the extra "S".
        pessoa(c, 30, "01.027.058/0001-91", "", 3550308, "AV CARTOES", "S");
        pessoa(c, 31, "10.440.482/0001-54", "", 3550308, "AV PIX", "S");
        unidade(c, "CX", "CAIXA");
        unidade(c, "KG", "QUILOGRAMA");
        unidade(c, "PC", "PECA");
        // Product 102 appears in the own entry NF-e alone and 103 in one NFC-e alone, so the block
        // 0 test fails if either kind of document stops bringing in its products.
        produto(c, 100, "UN");
        produto(c, 101, "CX");
        produto(c, 102, "KG");
        produto(c, 103, "PC");

        // A closed purchase with an ICMS-ST base whose total holds 12,00 beyond its parts.
        compra(c, {{"ID", 1}, {"FORNECEDOR", 10}, {"NR_NOTA", "123"}, {"SUBTOTAL", 300}, {"FRETE", 10}, {"SEGURO", 5},
                   {"DESPESAS", 2}, {"DESCONTO", 7}, {"TOTAL_ST", 18}, {"BASE_ICM", 300}, {"TOTAL_ICM", 54},
                   {"BASE_ST", 120}, {"TOTAL", 340}, {"CHAVE", "41260312345678000195550010000001231000001230"}});
        // This item has the purchase's whole ST base, so it takes a share of the 12,00 left over:
        // 200 x 12 / 300 = 8,00, which makes its operation value 208,00.
        itemCompra(c, {{"ID", 1}, {"FK_COMPRA", 1}, {"ITEM", 1}, {"FK_PRODUTO", 100}, {"QTD", 2}, {"VL_ITEM", 200},
                       {"BASE_ICMS", 200}, {"ALIQ_ICMS", 18}, {"VL_ICMS", 36}, {"BASE_ST", 120}, {"ALIQ_ST", 18},
                       {"CST_ICM", "010"}, {"CST_PIS", "01"}, {"CST_COF", "01"}});
        // With no ST base this item takes none of the 12,00. Its operation value is 100 + 10 of
        // its own freight = 110,00. PIS 50 and COFINS 56 differ so that mixing up the two columns
        // would show.
        itemCompra(c, {{"ID", 2}, {"FK_COMPRA", 1}, {"ITEM", 2}, {"FK_PRODUTO", 101}, {"QTD", 1}, {"VL_ITEM", 100},
                       {"BASE_ICMS", 100}, {"ALIQ_ICMS", 18}, {"VL_ICMS", 18}, {"FRETE1", 10}, {"CST_PIS", "50"},
                       {"CST_COF", "56"}});
        // Model 01 from a supplier with a CPF, without municipality or street.
        compra(c, {{"ID", 2}, {"FORNECEDOR", 11}, {"NR_NOTA", "124"}, {"MODELO", "01"}, {"SUBTOTAL", 50},
                   {"TOTAL", 50}, {"DTENTRADA", QDate(2026, 3, 10)}});
        // Situation 07 is expected as 71 in both the PIS and the COFINS column of the staged item.
        itemCompra(c, {{"ID", 3}, {"FK_COMPRA", 2}, {"FK_PRODUTO", 100}, {"VL_ITEM", 50}, {"CST_PIS", "07"}});
        // Cancelled: staged without items.
        compra(c, {{"ID", 3}, {"FORNECEDOR", 10}, {"NR_NOTA", "125"}, {"STATUS", "C"}, {"SUBTOTAL", 20}, {"TOTAL", 20}});
        // The item exists on purpose: the count of zero expected for number 125 must come from the
        // cancellation, not from a lack of source rows.
        itemCompra(c, {{"ID", 4}, {"FK_COMPRA", 3}, {"FK_PRODUTO", 101}, {"VL_ITEM", 20}});
        // An ST base with no ICMS base: its items take no share and the run goes on.
        compra(c, {{"ID", 4}, {"FORNECEDOR", 10}, {"NR_NOTA", "126"}, {"SUBTOTAL", 50}, {"BASE_ST", 50},
                   {"TOTAL_ST", 9}, {"TOTAL", 70}});
        // Here 70 - 50 - 9 leaves 11,00 over, but there is no ICMS base to divide it by. The
        // operation value therefore stays at 50,00 while the ST is still worked out as 50 x 9 / 50
        // = 9,00.
        itemCompra(c, {{"ID", 5}, {"FK_COMPRA", 4}, {"FK_PRODUTO", 101}, {"VL_ITEM", 50}, {"BASE_ST", 50},
                       {"CST_PIS", "08"}});
        // Out of the period, and another company's.
        compra(c, {{"ID", 5}, {"FORNECEDOR", 10}, {"NR_NOTA", "127"}, {"DTENTRADA", QDate(2026, 4, 2)}});
        // Numbers 127 and 128 each break a single condition, the date or the company, so a lost
        // filter shows up as an extra row in the C100 list.
        compra(c, {{"ID", 6}, {"FORNECEDOR", 10}, {"NR_NOTA", "128"}, {"EMPRESA", 2}});

        // Exit NF-e: authorised with two CFOPs, cancelled, voided, denied, still open.
        nfe(c, {{"CODIGO", 1}, {"NUMERO", 500}, {"ID_CLIENTE", 20}, {"SUBTOTAL", 230}, {"TOTAL", 230},
                {"BASEICMS", 150}, {"TOTALICMS", 27}});
        // The two items of this NF-e add up to its total, 150 + 80 = 230, and must end in two
        // separate C190 rows.
        itemNFe(c, {{"CODIGO", 1}, {"FKNFE", 1}, {"ITEM", 1}, {"ID_PRODUTO", 100}, {"TOTAL", 150}, {"BASE_ICMS", 150},
                    {"ALIQ_ICMS", 18}, {"VALOR_ICMS", 27}, {"CST_PIS", "01"}, {"CST_COFINS", "01"}});
        // A CFOP, situation and rate different from the first item's keep this one in a C190 row
        // of its own, 060 with 5405.
        itemNFe(c, {{"CODIGO", 2}, {"FKNFE", 1}, {"ITEM", 2}, {"ID_PRODUTO", 101}, {"TOTAL", 80}, {"CFOP", "5405"},
                    {"CST", "060"}, {"UNIDADE", "CX"}, {"CST_PIS", "04"}});
        nfe(c, {{"CODIGO", 2}, {"NUMERO", 501}, {"SITUACAO", "3"}, {"ID_CLIENTE", 21}, {"TOTAL", 10}});
        // As with the cancelled purchase, this item is there to be left out: 501 is expected with
        // no items.
        itemNFe(c, {{"CODIGO", 3}, {"FKNFE", 2}, {"ID_PRODUTO", 100}, {"TOTAL", 10}});
        // A voided number has neither customer nor items, so the staged row must be accepted with
        // an empty participant.
        nfe(c, {{"CODIGO", 3}, {"NUMERO", 502}, {"SITUACAO", "5"}});
        nfe(c, {{"CODIGO", 4}, {"NUMERO", 503}, {"SITUACAO", "6"}, {"ID_CLIENTE", 20}, {"TOTAL", 5}});
        itemNFe(c, {{"CODIGO", 4}, {"FKNFE", 4}, {"ID_PRODUTO", 100}, {"TOTAL", 5}});
        // An open NF-e is not staged at all, and 505 is missing from the expected C100 list for
        // that reason.
        nfe(c, {{"CODIGO", 6}, {"NUMERO", 505}, {"SITUACAO", "1"}, {"ID_CLIENTE", 20}});
        // Own entry NF-e from a person who supplied no purchase, of a product bought nowhere else.
        nfe(c, {{"CODIGO", 5}, {"NUMERO", 504}, {"CFOP", 1202}, {"MOVIMENTO", "E"}, {"ID_CLIENTE", 12},
                {"TOTAL", 40}, {"SUBTOTAL", 40}});
        // The unit "XX" differs from the KG registered for product 102, which shows which of the
        // two the staging takes.
        itemNFe(c, {{"CODIGO", 5}, {"FKNFE", 5}, {"ID_PRODUTO", 102}, {"QTD", 2}, {"TOTAL", 40}, {"CFOP", "1202"},
                    {"UNIDADE", "XX"}, {"CST_PIS", "09"}, {"CST_COFINS", "09"}});

        // NFC-e transmitted and cancelled, and a CF-e of the same table.
        nfce(c, {{"CODIGO", 1}, {"NUMERO", 900}, {"TOTAL", 28}, {"SUBTOTAL", 30}, {"DESCONTO", 2}});
        // The figures agree with each other: 30 - 2 = 28 is the base, and 28 x 18 / 100 = 5,04 is
        // the tax. Taking the discount off a second time would give 26,00.
        itemNFCe(c, {{"CODIGO", 1}, {"FKVENDA", 1}, {"ID_PRODUTO", 103}, {"UNIDADE", "PC"}, {"VALOR_ITEM", 30},
                     {"VDESCONTO", 2}, {"BASE_ICMS", 28}, {"ALIQ_ICMS", 18}, {"VALOR_ICMS", 5.04}, {"CST_PIS", "01"},
                     {"CST_COFINS", "01"}});
        // Cancellation works differently here than for an NF-e or a purchase: 901 gets situation
        // 02 but keeps its item in C170, and it has no C190 row.
        nfce(c, {{"CODIGO", 2}, {"NUMERO", 901}, {"SITUACAO", "C"}, {"TOTAL", 12}});
        itemNFCe(c, {{"CODIGO", 2}, {"FKVENDA", 2}, {"ID_PRODUTO", 100}, {"VALOR_ITEM", 12}});
        // Model 59 shares the table with model 65. It must reach C100 and C170 with its own model
        // and stay out of C190.
        nfce(c, {{"CODIGO", 3}, {"NUMERO", 77}, {"MODELO", "59"}, {"TOTAL", 9}});
        itemNFCe(c, {{"CODIGO", 3}, {"FKVENDA", 3}, {"ID_PRODUTO", 100}, {"VALOR_ITEM", 9}});
        // Committing here keeps the source rows out of reach of any rollback during the run.
        c.commit();

        // The session is filled before the run because user 7 is written into the staged rows,
        // where the participants test looks for it.
        sessao.nometerminal = QStringLiteral("CAIXA-01");
        sessao.idUsuario = 7;
        // Built here rather than as a plain static object, because it needs the connection that
        // the base set-up has just made available.
        sped = new bookkeeping::TDadosSped(c, sessao);
        // The run has to be registered before staging, and its number kept in CodSped: a number
        // that is not registered is refused with an error. The staged rows carry it in fk_sped.
        sped->CodSped = execucao(c, 1, 1, kInicio, kFim);
        estagia(*sped, 1, kInicio, kFim);
    }
    static void TearDownTestSuite()
    {
        // Deleted before the base tear-down because it was built on the suite's connection.
        delete sped;
        sped = nullptr;
        DatabaseTest::TearDownTestSuite();
    }

    // Static because SetUpTestSuite is static and runs before any test object exists.
    static inline core::Sessao sessao;
    static inline bookkeeping::TDadosSped *sped = nullptr;
};

// The participant code is one digit for the role followed by the person's number: supplier 10
// becomes 110, customer 20 becomes 220, card institution 30 becomes 330. Person 12 is therefore
// expected twice, as 112 and 212, and a C100 row must name the code of the right role.
TEST_F(DocumentosSped, Participantes_PrefixoDoTipoDocumentoEMunicipio)
{
    EXPECT_EQ(linhas(connection(), "select cod_part, cnpj, cpf, ie, cod_mun, endereco, cod_pais, fk_sped, fk_empresa,"
                                   " fk_usuario from sped_participantes order by cod_part"),
              QStringList({"110|12345678000195||123456789|3550308|RUA A|1058|1|1|7",
                           // CPF: no state registration; the company's municipality; no street.
                           "111||12345678909||4106902|SEM ENDEREÇO|1058|1|1|7",
                           // The own entry NF-e's person, with the supplier digit.
                           "112|98765432000110||987654321|4106902|RUA B|1058|1|1|7",
                           "212|98765432000110||987654321|4106902|RUA B|1058|1|1|7",
                           "220|11222333000181||111222333|4106902|RUA C|1058|1|1|7",
                           "221||33344455566||4106902|RUA D|1058|1|1|7",
                           "330|01027058000191|||3550308|AV CARTOES|1058|1|1|7",
                           "331|10440482000154|||3550308|AV PIX|1058|1|1|7"}));
}

// Expected situation codes by source: a purchase with "C" and an NF-e with 3 give 02, an NF-e with
// 5 gives 05 and one with 6 gives 04. Purchases come out with ind_emit 1 and the company's own
// documents with 0, including the own entry NF-e. Numbers 127, 128 and 505 must not appear.
TEST_F(DocumentosSped, C100_UmaLinhaPorDocumentoConformeOrigemESituacao)
{
    // Items are counted by a subquery because an inner join would drop the documents without
    // items, which are part of what is checked.
    EXPECT_EQ(linhas(connection(),
                     "select num_doc, ind_oper, ind_emit, cod_mod, cod_sit, cast(ind_frt as integer), fk_participantes,"
                     " (select count(*) from sped_c170 i where i.fk_c100 = c.codigo) from sped_c100 c"
                     " order by ind_oper, cod_mod, num_doc"),
              QStringList({"124|0|1|01|00|2|111|1",
                           "123|0|1|55|00|2|110|2",  // closed purchase
                           "125|0|1|55|02|2|110|0",  // cancelled purchase: no items
                           "126|0|1|55|00|2|110|1",
                           "504|0|0|55|00|9|112|1",  // own entry NF-e
                           "500|1|0|55|00|9|220|2",  // authorised exit NF-e
                           "501|1|0|55|02|9|221|0",  // cancelled
                           "502|1|0|55|05|9||0",     // number voided
                           "503|1|0|55|04|9|220|0",  // denied
                           "77|1|0|59|00|9||1",      // CF-e keeps its model
                           "900|1|0|65|00|9||1",
                           "901|1|0|65|02|9||1"}));  // cancelled NFC-e keeps its items
}

// The parts give 300 + 10 + 5 + 2 - 7 + 18 = 328, so 12,00 of the 340,00 is unexplained. It is
// added to the 2,00 of expenses, and vl_out_da becomes 14,00.
TEST_F(DocumentosSped, C100_ValoresDaCompraComDiferencaEmOutrasDespesas)
{
    // The casts to text fix the number of decimals, so 14.00 is compared digit by digit and not as
    // a floating-point value.
    EXPECT_EQ(linhas(connection(), "select cast(vl_doc as varchar(20)), cast(vl_merc as varchar(20)),"
                                   " cast(vl_out_da as varchar(20)), cast(vl_frete as varchar(20)),"
                                   " cast(vl_seguro as varchar(20)), cast(vl_desc as varchar(20)),"
                                   " cast(vl_bc_icms_st as varchar(20)), cast(vl_icms_st as varchar(20)), ser, chv_nfe,"
                                   " dt_doc, dt_e_s from sped_c100 where num_doc = 123"),
              QStringList({"340.00|300.00|14.00|10.00|5.00|7.00|120.00|18.00|1|"
                           "41260312345678000195550010000001231000001230|02/03/2026|05/03/2026"}));
}

TEST_F(DocumentosSped, C170_SituacaoPisCofinsTraduzidaEValorDaOperacao)
{
    // The unit is left-joined so that an item without one would show an empty last column instead
    // of vanishing from the list.
    EXPECT_EQ(linhas(connection(),
                     "select c.num_doc, i.fk_produto, i.cst_pis, i.cst_cofins, cast(i.vl_opr as varchar(20)),"
                     " cast(i.vl_icms_st as varchar(20)), i.cst_ipi, u.unidade from sped_c170 i"
                     " join sped_c100 c on c.codigo = i.fk_c100 left join sped_unidade u on u.codigo = i.fk_unidade"
                     " order by c.num_doc, i.fk_produto"),
              QStringList({// an empty PIS situation is staged empty
                           "77|100|||9.00|0.00|99|UN",
                           // share 200 x 12 / 300 = 8,00; ST 120 x 18 / 120
                           "123|100|50|50|208.00|18.00|49|UN",
                           "123|101|50|56|110.00|0.00|49|CX",
                           "124|100|71|71|50.00|0.00|49|UN",
                           // ST base without ICMS base: share 0; ST 50 x 9 / 50
                           "126|101|74|74|50.00|9.00|49|CX",
                           // exit NF-e: always 49
                           "500|100|49|49|150.00|0.00||UN",
                           "500|101|49|49|80.00|0.00||CX",
                           // entry NF-e: the product's unit, not the item's
                           "504|102|72|72|40.00|0.00||KG",
                           // the item total is already net of its discount (30,00 - 2,00)
                           "900|103|50|50|28.00|0.00|99|PC",
                           "901|100|||12.00|0.00|99|UN"}));
}

// Codes 01 to 06 all become 50. The next three do not follow numeric order, 07 to 71, 08 to 74 and
// 09 to 72, so they cannot be replaced by a formula. 49 becomes 99, while 50, 99 and the empty
// code stay as they are.
TEST_F(DocumentosSped, TraduzCstPis_Tabela)
{
    const std::pair<const char *, const char *> casos[] = {
        {"01", "50"}, {"02", "50"}, {"03", "50"}, {"04", "50"}, {"05", "50"}, {"06", "50"}, {"07", "71"},
        {"08", "74"}, {"09", "72"}, {"49", "99"}, {"50", "50"}, {"99", "99"}, {"", ""}};
    for (const auto &[entrada, saida] : casos) {
        // All the cases share one assertion, so the trace is what tells which input code failed.
        SCOPED_TRACE(entrada);
        EXPECT_EQ(bookkeeping::TDadosSped::TraduzCstPis(QString::fromLatin1(entrada)), QString::fromLatin1(saida));
    }
}

// Number 124 is left out for its model 01 and 77 for its model 59. The cancelled 125, 501 and 901,
// the voided 502 and the denied 503 are left out for their situation, although 901 still has a
// C170 item.
TEST_F(DocumentosSped, C190_UmaLinhaPorSituacaoCfopEAliquota_SoModelos55e65Regulares)
{
    // Purchase 123 shows the grouping: both items have CFOP 1102 and rate 18, yet situations 000
    // and 010 split them into 110,00 and 208,00, the same operation values as in C170.
    EXPECT_EQ(linhas(connection(), "select c.num_doc, r.cst_icms, r.cfop, cast(r.aliq_icms as varchar(20)),"
                                   " cast(r.vl_opr as varchar(20)), cast(r.vl_bc_icms as varchar(20)),"
                                   " cast(r.vl_icms_st as varchar(20)) from sped_c190 r"
                                   " join sped_c100 c on c.codigo = r.fk_c100 order by c.num_doc, r.cfop, r.cst_icms"),
              QStringList({"123|000|1102|18.00|110.00|100.00|0.00", "123|010|1102|18.00|208.00|200.00|18.00",
                           "126|000|1102|0.00|50.00|0.00|9.00", "500|000|5102|18.00|150.00|150.00|0.00",
                           "500|060|5405|0.00|80.00|0.00|0.00", "504|000|1202|0.00|40.00|0.00|0.00",
                           "900|000|5102|18.00|28.00|28.00|0.00"}));
}

// Product 100 is named by purchases, an NF-e and a CF-e and must still give one row. The unit
// description is built from both parts, so CX with CAIXA gives "CX-CAIXA".
TEST_F(DocumentosSped, Bloco0_CadaProdutoUmaVezComSuaUnidade)
{
    EXPECT_EQ(linhas(connection(), "select p.fk_produto, u.unidade, u.descricao, p.tipo_item, p.cod_ncm, p.cod_barra"
                                   " from sped_produtos p left join sped_unidade u on u.codigo = p.fk_unidade"
                                   " order by p.fk_produto"),
              QStringList({"100|UN|UN-UNIDADE|00|22020100|789100", "101|CX|CX-CAIXA|00|22020101|789101",
                           "102|KG|KG-QUILOGRAMA|00|22020102|789102", "103|PC|PC-PECA|00|22020103|789103"}));
    // Every unit a product or item names is staged once (the entry NF-e item's own "XX" is not
    // the one it is staged with).
    EXPECT_EQ(conta(connection(), "select count(*) from sped_unidade"), 4);
    // Complements the count above: four units could be staged correctly while an item still
    // pointed at none.
    EXPECT_EQ(conta(connection(), "select count(*) from sped_c170 where fk_unidade is null"), 0);
}

} // namespace
