// A small month of a shop as the back office fills it (two NF-e with items and their C190 lines,
// one NFC-e, one cancelled NF-e) compared line by line with a hand-checked text.
#include "DocumentosTeste.h"

#include <gtest/gtest.h>

using namespace spedfiscal;
using namespace testsped;

namespace {

// The company's registrations and a second item, sold under tax substitution.
void cadastros(TBloco_0 &b)
{
    cadastrosDaEmpresa(b);
    TRegistro0200 *i = b.Registro0200New();
    i->COD_ITEM = "P2";
    i->DESCR_ITEM = "CERVEJA LATA";
    i->UNID_INV = "UN";
    i->COD_NCM = "22030000";
    i->CEST = "0302100";
}

TRegistroC170 *item(TBloco_C &c, const char *numero, const char *codigo, double qtd, const char *total,
                    const char *cst, const char *cfop)
{
    TRegistroC170 *r = c.RegistroC170New();
    r->NUM_ITEM = numero;
    r->COD_ITEM = codigo;
    r->QTD = qtd;
    r->UNID = "UN";
    r->VL_ITEM = valor(total);
    r->CST_ICMS = cst;
    r->CFOP = cfop;
    r->IND_APUR = iaNenhum;
    return r;
}

// ICMS at 18% and PIS/COFINS of the non-cumulative regime on `base`.
void tributado(TRegistroC170 &r, const char *base, const char *icms, const char *pis, const char *cofins)
{
    r.VL_BC_ICMS = valor(base);
    r.ALIQ_ICMS = 18;
    r.VL_ICMS = valor(icms);
    r.CST_PIS = r.CST_COFINS = "01";
    r.VL_BC_PIS = r.VL_BC_COFINS = valor(base);
    r.ALIQ_PIS_PERC = valor("1.65");
    r.VL_PIS = valor(pis);
    r.ALIQ_COFINS_PERC = valor("7.6");
    r.VL_COFINS = valor(cofins);
}

void resumo(TBloco_C &c, const char *cst, const char *cfop, int aliquota, const char *operacao, const char *base,
            const char *icms)
{
    TRegistroC190 *r = c.RegistroC190New();
    r->CST_ICMS = cst;
    r->CFOP = cfop;
    r->ALIQ_ICMS = aliquota;
    r->VL_OPR = valor(operacao);
    r->VL_BC_ICMS = valor(base);
    r->VL_ICMS = valor(icms);
}

void nfe1501(TBloco_C &c)
{
    TRegistroC100 *a = nfeDeVenda(c, 1501);
    a->IND_PGTO = tpPrazo;
    a->VL_DOC = a->VL_MERC = valor("80");
    a->VL_BC_ICMS = valor("50");
    a->VL_ICMS = valor("9");
    tributado(*item(c, "1", "P1", 2, "50", "000", "5102"), "50", "9", "0.83", "3.8");
    TRegistroC170 *st = item(c, "2", "P2", 3, "30", "060", "5405");
    st->CST_PIS = st->CST_COFINS = "04";
    resumo(c, "000", "5102", 18, "50", "50", "9");
    resumo(c, "060", "5405", 0, "30", "0", "0");
}

void nfe1502(TBloco_C &c)
{
    TRegistroC100 *b = nfeDeVenda(c, 1502, QDate(2024, 1, 15));
    b->IND_FRT = tfPorContaEmitente;
    b->VL_DOC = valor("90");
    b->VL_DESC = valor("10");
    b->VL_BC_ICMS = valor("90");
    b->VL_ICMS = valor("16.2");
    TRegistroC170 *desconto = item(c, "1", "P1", 4, "100", "000", "5102");
    desconto->VL_DESC = valor("10");
    tributado(*desconto, "90", "16.2", "1.49", "6.84");
    resumo(c, "000", "5102", 18, "90", "90", "16.2");
}

// The NFC-e goes without participant and without items, as the layout asks.
void nfce301(TBloco_C &c)
{
    TRegistroC100 *nfce = nfeDeVenda(c, 301, QDate(2024, 1, 20));
    nfce->COD_MOD = "65";
    nfce->COD_PART.clear();
    nfce->VL_DOC = nfce->VL_MERC = nfce->VL_BC_ICMS = valor("25");
    nfce->VL_ICMS = valor("4.5");
    resumo(c, "000", "5102", 18, "25", "25", "4.5");
}

// The back office keeps the amounts of a cancelled NF-e; the file carries only its identity.
void cancelada1503(TBloco_C &c)
{
    TRegistroC100 *cancelada = nfeDeVenda(c, 1503, QDate(2024, 1, 22));
    cancelada->COD_SIT = sdCancelado;
    cancelada->VL_DOC = cancelada->VL_MERC = valor("40");
}

const std::function<void(TBloco_C &)> kDocumentos[] = {nfe1501, nfe1502, nfce301, cancelada1503};

// Hand-checked against the layout's register tables: C100 with 28 fields after REG, model 65
// without zero ST and IPI amounts, the cancelled NF-e with its identity only, C170 of layout 019
// with VL_ABAT_NT empty, quantities with five decimals and PIS/COFINS rates with four.
const char *const kMes = R"(|0000|019|0|01012024|31012024|EMPRESA TESTE LTDA|11222333000181||SP|110042490114|3550308|||A|1|
|0001|0|
|0005|LOJA TESTE|01310100|AV PAULISTA|1000||BELA VISTA|1133334444||loja@teste.com.br|
|0100|CONTADOR|52998224725|1SP123456||01310100|RUA A|10||CENTRO||||3550308|
|0150|C1|CLIENTE UM|01058|33000167000101||ISENTO|3304557||RUA B|20||CENTRO|
|0175|15012024|03|NOME ANTIGO|
|0190|UN|UNIDADE|
|0200|P1|PRODUTO UM|7891234567895||UN|00|22030000||||18,00|0300700|
|0220|CX|12,000000|17891234567892|
|0200|P2|CERVEJA LATA|||UN|00|22030000|||||0302100|
|0990|11|
|B001|1|
|B990|2|
|C001|0|
|C100|1|0|C1|55|00|1|1501|35240111222333000181550010000015011000105075|10012024|10012024|80,00|1|0,00|0,00|80,00|9|0,00|0,00|0,00|50,00|9,00|0,00|0,00|0,00|||||
|C170|1|P1||2,00000|UN|50,00|0,00|0|000|5102||50,00|18,00|9,00|0,00|0,00|0,00||||0,00|0,00|0,00|01|50,00|1,6500|||0,83|01|50,00|7,6000|||3,80|||
|C170|2|P2||3,00000|UN|30,00|0,00|0|060|5405||0,00|0,00|0,00|0,00|0,00|0,00||||0,00|0,00|0,00|04||||||04||||||||
|C190|000|5102|18,00|50,00|50,00|9,00|0,00|0,00|0,00|0,00||
|C190|060|5405|0,00|30,00|0,00|0,00|0,00|0,00|0,00|0,00||
|C100|1|0|C1|55|00|1|1502|35240111222333000181550010000015021000105145|15012024|15012024|90,00|0|10,00|0,00|100,00|0|0,00|0,00|0,00|90,00|16,20|0,00|0,00|0,00|||||
|C170|1|P1||4,00000|UN|100,00|10,00|0|000|5102||90,00|18,00|16,20|0,00|0,00|0,00||||0,00|0,00|0,00|01|90,00|1,6500|||1,49|01|90,00|7,6000|||6,84|||
|C190|000|5102|18,00|90,00|90,00|16,20|0,00|0,00|0,00|0,00||
|C100|1|0||65|00|1|301|35240111222333000181650010000003011000021073|20012024|20012024|25,00|0|0,00|0,00|25,00|9|0,00|0,00|0,00|25,00|4,50||||||||
|C190|000|5102|18,00|25,00|25,00|4,50|0,00|0,00|0,00|0,00||
|C100|1|0||55|02|1|1503|35240111222333000181550010000015031000105215|||||||||||||||||||||
|C990|13|
|D001|1|
|D990|2|
|E001|1|
|E990|2|
|G001|1|
|G990|2|
|H001|1|
|H990|2|
|K001|1|
|K990|2|
|1001|1|
|1990|2|
|9001|0|
|9900|0000|1|
|9900|0001|1|
|9900|0005|1|
|9900|0100|1|
|9900|0150|1|
|9900|0175|1|
|9900|0190|1|
|9900|0200|2|
|9900|0220|1|
|9900|0990|1|
|9900|B001|1|
|9900|B990|1|
|9900|C001|1|
|9900|C100|4|
|9900|C170|3|
|9900|C190|4|
|9900|C990|1|
|9900|D001|1|
|9900|D990|1|
|9900|E001|1|
|9900|E990|1|
|9900|G001|1|
|9900|G990|1|
|9900|H001|1|
|9900|H990|1|
|9900|K001|1|
|9900|K990|1|
|9900|1001|1|
|9900|1990|1|
|9900|9001|1|
|9900|9900|33|
|9900|9990|1|
|9900|9999|1|
|9990|36|
|9999|74|
)";

} // namespace

TEST(SpedMes, SmallMonthOfTheShopMatchesTheHandCheckedFile)
{
    Gerador g;
    cadastros(g.sped.Bloco_0());
    for (const auto &documento : kDocumentos)
        documento(g.sped.Bloco_C());
    const QByteArray bytes = g.salva();
    const QStringList obtidas = Gerador::linhas(bytes);
    const QStringList esperadas = Gerador::linhas(crlf(kMes));
    for (qsizetype i = 0; i < std::max(obtidas.size(), esperadas.size()); ++i)
        EXPECT_EQ(obtidas.value(i), esperadas.value(i)) << "linha " << i + 1;
    EXPECT_EQ(bytes, crlf(kMes));
    EXPECT_EQ(g.erros, QStringList());
}

// The same month written as a large month is, one pass per document, gives the same file.
TEST(SpedMes, TheMonthWrittenInPassesIsTheSameFile)
{
    Gerador g;
    cadastros(g.sped.Bloco_0());
    g.sped.IniciaGeracao();
    for (const auto &documento : kDocumentos) {
        documento(g.sped.Bloco_C());
        g.sped.WriteBloco_C(false);
        EXPECT_EQ(g.sped.Bloco_C().RegistroC001().RegistroC100.Count(), 0);
    }
    EXPECT_EQ(g.salva(), crlf(kMes));
}
