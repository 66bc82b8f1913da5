// A whole SPED Contribuições file with one register of every group of blocks D, F, I, M and P
// (block I in two passes), for a cooperative on layout 3.10, compared with a checked file.
#include "GeradorPisCofins.h"

using namespace testpiscofins;

namespace {

// Wraps the parsed decimal with its own type kept inside the QVariant, instead of passing through
// a double. It serves the fields that are assigned a QVariant; others take the result of valor
// directly.
QVariant v(const char *texto)
{
    return QVariant::fromValue(valor(texto));
}

// Fills one establishment with the document groups D100, D200, D300, D350, D500 and D600, each
// followed by its children. No call names a parent, so a child must be created after its own
// parent and before the next one; moving a line here moves it in the file.
void blocoD(TBloco_D &d)
{
    d.RegistroD001New()->IND_MOV = imComDados;
    d.RegistroD010New()->CNPJ = "11222333000181";
    TRegistroD100 *cte = d.RegistroD100New();
    cte->IND_OPER = "0";
    cte->IND_EMIT = iedfTerceiro;
    cte->COD_PART = "T1";
    cte->COD_MOD = "57";
    cte->SER = "1";
    cte->NUM_DOC = "321";
    cte->DT_DOC = QDate(2024, 3, 4);
    cte->DT_A_P = QDate(2024, 3, 5);
    cte->VL_DOC = cte->VL_SERV = valor("350,00");
    cte->IND_FRT = tfPorContaDestinatario;
    TRegistroD101 *pis = d.RegistroD101New();
    pis->IND_NAT_FRT = nfcCompraGeraCred;
    pis->VL_ITEM = pis->VL_BC_PIS = valor("350,00");
    pis->CST_PIS = stpisOperCredExcRecTribMercInt;
    pis->NAT_BC_CRED = bccAqServUtiComoInsumo;
    pis->ALIQ_PIS = valor("1,65");
    // The tax amounts are typed in, not worked out here: 350,00 at 1,65% is 5,775, entered as
    // 5,78, and at 7,6% it is 26,60.
    pis->VL_PIS = valor("5,78");
    TRegistroD105 *cofins = d.RegistroD105New();
    cofins->IND_NAT_FRT = nfcCompraGeraCred;
    cofins->VL_ITEM = cofins->VL_BC_COFINS = valor("350,00");
    cofins->CST_COFINS = stcofinsOperCredExcRecTribMercInt;
    cofins->NAT_BC_CRED = bccAqServUtiComoInsumo;
    cofins->ALIQ_COFINS = valor("7,6");
    cofins->VL_COFINS = valor("26,60");
    d.RegistroD111New()->NUM_PROC = "111";
    TRegistroD200 *d200 = d.RegistroD200New();
    d200->COD_MOD = "07";
    d200->NUM_DOC_INI = 1;
    d200->NUM_DOC_FIN = 90;
    d200->CFOP = 5357;
    d200->DT_REF = QDate(2024, 3, 31);
    d200->VL_DOC = valor("900");
    // Many children set a single field. The rest keep their defaults, so the checked file also
    // fixes how unset fields are written.
    d.RegistroD201New()->ALIQ_PIS = valor("0,65");
    d.RegistroD205New()->ALIQ_COFINS = valor("3");
    d.RegistroD209New()->IND_PROC = opNenhum;
    TRegistroD300 *d300 = d.RegistroD300New();
    d300->COD_MOD = "13";
    d300->NUM_DOC_INI = 1;
    d300->NUM_DOC_FIN = 40;
    d.RegistroD309New()->NUM_PROC = "309";
    TRegistroD350 *d350 = d.RegistroD350New();
    d350->COD_MOD = "2E";
    d350->DT_DOC = QDate(2024, 3, 9);
    // Three decimals, to show how a quantity is written as opposed to an amount with two.
    d350->QUANT_BC_PIS = v("12,345");
    d.RegistroD359New()->IND_PROC = opSecexRFB;
    TRegistroD500 *d500 = d.RegistroD500New();
    d500->COD_MOD = "21";
    d500->NUM_DOC = 77;
    d.RegistroD501New()->ALIQ_PIS = valor("1,65");
    d.RegistroD505New()->ALIQ_COFINS = valor("7,6");
    d.RegistroD509New()->NUM_PROC = "509";
    TRegistroD600 *d600 = d.RegistroD600New();
    d600->COD_MOD = "22";
    d600->COD_MUN = 3550308;
    d.RegistroD601New()->VL_ITEM = v("10");
    d.RegistroD605New()->ALIQ_COFINS = v("7,6");
    d.RegistroD609New()->NUM_PROC = "609";
}

// Most process children carry a number of their own (111, 129, 139, 211, 509, 519, 123), so a line
// that lands under the wrong group shows up in the comparison. As in block D, a child belongs to
// the parent created before it.
void blocoF(TBloco_F &f)
{
    f.RegistroF001New()->IND_MOV = imComDados;
    f.RegistroF010New()->CNPJ = "11222333000181";
    TRegistroF100 *f100 = f.RegistroF100New();
    f100->VL_OPER = f100->VL_BC_PIS = valor("200");
    f100->ALIQ_PIS = valor("1,65");
    // 200 at 1,65% is 3,30; it is given with one decimal, so the written form does not depend on
    // how the text was typed.
    f100->VL_PIS = valor("3,3");
    f100->NAT_BC_CRED = bccAluguelPredios;
    f.RegistroF111New()->NUM_PROC = "111";
    f.RegistroF120New()->VL_OPER_DEP = valor("30");
    f.RegistroF129New()->NUM_PROC = "129";
    f.RegistroF130New()->MES_OPER_AQUIS = "012024";
    f.RegistroF139New()->NUM_PROC = "139";
    f.RegistroF150New()->VL_TOT_EST = valor("40");
    f.RegistroF200New()->DT_OPER = QDate(2024, 3, 15);
    f.RegistroF205New()->VL_CUS_INC_ACUM = valor("500");
    f.RegistroF210New()->VL_CUS_ORC = valor("600");
    f.RegistroF211New()->NUM_PROC = "211";
    f.RegistroF500New()->VL_REC_CAIXA = valor("70");
    f.RegistroF509New()->NUM_PROC = "509";
    f.RegistroF510New()->QUANT_BC_PIS = valor("1,5");
    f.RegistroF519New()->NUM_PROC = "519";
    f.RegistroF525New()->VL_REC = valor("70");
    f.RegistroF550New()->VL_REC_COMP = valor("80");
    f.RegistroF559New()->NUM_PROC = "123";
    f.RegistroF560New()->QUANT_BC_COFINS = valor("2,25");
    f.RegistroF569New()->IND_PROC = opNenhum;
    f.RegistroF600New()->VL_RET = valor("4,65");
    f.RegistroF700New()->VL_DED_PIS = valor("1");
    f.RegistroF800New()->DT_EVEN = QDate(2024, 3, 1);
}

// The first pass of block I: its first establishment with one revenue tree.
void blocoIPrimeiraPassada(TBloco_I &i)
{
    // The opening line and the establishment are created only in this pass. The second pass adds
    // just an I100, which relies on both of them.
    i.RegistroI001New()->IND_MOV = imComDados;
    TRegistroI010 *e = i.RegistroI010New();
    e->CNPJ = "11222333000181";
    e->IND_ATIV = 1;
    TRegistroI100 *r = i.RegistroI100New();
    // Plain numbers here, where the other blocks mostly use parsed decimals, so both ways of
    // filling a field pass through the file.
    r->VL_REC = 1000;
    r->ALIQ_PIS = 0.65;
    i.RegistroI199New()->NUM_PROC = "199";
    TRegistroI200 *det = i.RegistroI200New();
    det->NUM_CAMPO = "4";
    det->COD_DET = "10101";
    det->DET_VALOR = 50;
    i.RegistroI299New()->IND_PROC = opNenhum;
    i.RegistroI300New()->COD_COMP = "C1";
    i.RegistroI399New()->NUM_PROC = "399";
}

// The M100 to M350 groups use PIS fields and M500 to M810 mostly repeat them for COFINS.
// Adjustments and details come right after the credit or contribution they belong to, because the
// order of the calls decides the parent.
void blocoM(TBloco_M &m)
{
    m.RegistroM001New()->IND_MOV = imComDados;
    TRegistroM100 *m100 = m.RegistroM100New();
    m100->COD_CRED = "101";
    m100->VL_BC_PIS = v("350");
    m100->ALIQ_PIS = v("1,65");
    // Matches the credit of the D101 in block D: 350 at 1,65%, entered as 5,78.
    m100->VL_CRED = valor("5,78");
    m.RegistroM105New()->QUANT_BC_PIS = v("1,5");
    m.RegistroM110New()->VL_AJ = valor("1");
    // Four decimals, so a rate cut to two would differ from the checked file.
    m.RegistroM115New()->DET_ALIQ = valor("1,6525");
    m.RegistroM200New()->VL_TOT_CONT_REC = valor("6,50");
    m.RegistroM205New()->COD_REC = "6912";
    m.RegistroM210New()->ALIQ_PIS = v("0,65");
    // A register for cooperatives; the test sets the matching legal nature in the header before
    // the generation starts.
    m.RegistroM211New()->IND_TIP_COOP = itcConsumo;
    m.RegistroM215New()->VL_AJ_BC = valor("2");
    m.RegistroM220New()->COD_AJ = codAjEstorno;
    m.RegistroM225New()->DET_BC_CRED = valor("12,345");
    m.RegistroM230New()->CNPJ = "33000167000101";
    m.RegistroM300New()->PER_APUR = "022024";
    m.RegistroM350New()->VL_TOT_FOL = valor("0,01");
    m.RegistroM400New()->CST_PIS = stpisAliquotaZero;
    m.RegistroM410New()->NAT_REC = "101";
    m.RegistroM500New()->COD_CRED = "101";
    m.RegistroM505New()->QUANT_BC_COFINS = v("1,5");
    m.RegistroM510New()->VL_AJ = valor("1");
    m.RegistroM515New()->DET_ALIQ = valor("7,6");
    m.RegistroM600New()->VL_TOT_CONT_REC = valor("30");
    m.RegistroM605New()->COD_REC = "5856";
    m.RegistroM610New()->QUANT_BC_COFINS = v("2,5");
    m.RegistroM611New()->IND_TIP_COOP = itcOutras;
    m.RegistroM615New()->COD_AJ_BC = tcaOutrVlrsSemDecJudicial;
    m.RegistroM620New()->IND_AJ = indAjAcressimo;
    m.RegistroM625New()->CST_COFINS = stcofinsAliquotaZero;
    m.RegistroM630New()->COD_CRED = "201";
    m.RegistroM700New()->COD_CONT = ccAcumAliqBasica;
    m.RegistroM800New()->CST_COFINS = stcofinsAliquotaZero;
    m.RegistroM810New()->NAT_REC = "102";
}

void blocoP(TBloco_P &p)
{
    p.RegistroP001New()->IND_MOV = imComDados;
    p.RegistroP010New()->CNPJ = "11222333000181";
    p.RegistroP100New()->ALIQ_CONT = valor("1,5");
    p.RegistroP110New()->NUM_CAMPO = "07";
    p.RegistroP199New()->NUM_PROC = "199";
    // The same month as the period of the test, March 2024.
    p.RegistroP200New()->PER_REF = "032024";
    p.RegistroP210New()->IND_AJ = "1";
}

} // namespace

TEST(SpedPisCofinsArquivoBlocosDFIMP, EveryGroupWithBlockIInTwoPasses_EqualsTheCheckedFile)
{
    Gerador g(QDate(2024, 3, 1));
    TRegistro0000 *r0000 = g.sped.Bloco_0().Registro0000New();
    r0000->COD_VER = vlVersao310;
    r0000->IND_NAT_PJ = indNatPJSocCooperativa;
    // Block P needs an establishment under the revenue contribution, in block 0, which the first
    // pass of block I writes.
    g.estabelecimento();
    g.sped.Bloco_0().Registro0145New()->COD_INC_TRIB = "1";
    g.sped.IniciaGeracao();
    blocoD(g.sped.Bloco_D());
    blocoF(g.sped.Bloco_F());
    blocoIPrimeiraPassada(g.sped.Bloco_I());
    // With false the block is written but stays open, so the I100 created next can still be added
    // to it. Its closing line and total have to wait for the second pass.
    g.sped.WriteBloco_I(false);
    // No new I010 is created, so this revenue belongs to the establishment whose lines are already
    // written.
    TRegistroI100 *segunda = g.sped.Bloco_I().RegistroI100New();
    segunda->CST_PIS_COFINS = stpiscofinsOutrasDespesas;
    segunda->VL_REC = 10;
    blocoM(g.sped.Bloco_M());
    blocoP(g.sped.Bloco_P());
    const QStringList linhas = g.salvaLinhas();
    // The lines are joined again with CRLF, including one after the last line, and the checked
    // file is read as ISO-8859-1 so that accents compare as characters.
    EXPECT_EQ(linhas.join("\r\n") + "\r\n", QString::fromLatin1(dadosDeTeste("completo-blocos-dfimp.txt")));
    EXPECT_EQ(g.erros, QStringList());
}

// The structural check every test file goes through: a child after another parent's line, or
// without its parent, is found.
TEST(SpedPisCofinsArquivoBlocosDFIMP, StructuralCheck_FindsAChildOutsideItsParent)
{
    // A correct tree gives no findings. It includes a second D010 with its own documents, so
    // starting a new establishment must not count as an error.
    EXPECT_EQ(confereHierarquia({"|D001|0|", "|D010|1|", "|D100|x|", "|D101|x|", "|D111|x|", "|D200|x|", "|D201|x|",
                                 "|D010|2|", "|D500|x|", "|D509|x|", "|D990|10|"}),
              QStringList());
    // Here D101 follows a D200, although its parent is D100.
    EXPECT_EQ(confereHierarquia({"|D001|0|", "|D010|1|", "|D200|x|", "|D101|x|", "|D990|4|"}).size(), 1);
    // M211 appears with no M210 before it.
    EXPECT_EQ(confereHierarquia({"|M001|0|", "|M211|x|", "|M990|3|"}).size(), 1);
    // I399 needs an I300, but only the I100 and I200 levels are open. Each of these broken lists
    // must give exactly one finding.
    EXPECT_EQ(confereHierarquia({"|I001|0|", "|I010|x|", "|I100|x|", "|I200|x|", "|I399|x|", "|I990|6|"}).size(), 1);
}
