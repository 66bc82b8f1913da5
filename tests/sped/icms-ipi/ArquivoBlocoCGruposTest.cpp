// A complete EFD ICMS/IPI file with one register of every block C group after the documents and
// every document detail, written in two passes, compared line by line with a hand-checked text
// and recounted from its bytes.
#include "GruposCTeste.h"
#include "platform/ui/QtPrinters.h"

#include <gtest/gtest.h>

using namespace spedfiscal;
using namespace testsped;

namespace {

// An NF-e of sale with one register of every document detail (the process of SECEX/RFB), an
// import, one item and its summary.
void documentoComDetalhes(TBloco_C &c)
{
    nfeDeVenda(c, 1501);
    detalhesCompletos(c);
    c.RegistroC001().RegistroC100.Last()->RegistroC110.Last()->RegistroC111.Last()->IND_PROC = opSecexRFB;
    c.RegistroC120New()->NUM_DOC__IMP = "DI1";
    TRegistroC170 *item = c.RegistroC170New();
    item->NUM_ITEM = "1";
    item->COD_ITEM = "P1";
    item->QTD = 2;
    item->UNID = "UN";
    item->VL_ITEM = valor("50");
    item->CST_ICMS = "000";
    item->CFOP = "5102";
    item->VL_BC_ICMS = valor("50");
    item->ALIQ_ICMS = valor("18");
    item->VL_ICMS = valor("9");
    item->IND_APUR = iaNenhum;
    item->CST_PIS = item->CST_COFINS = "01";
    item->VL_BC_PIS = item->VL_BC_COFINS = valor("50");
    item->ALIQ_PIS_PERC = valor("1.65");
    item->VL_PIS = valor("0.83");
    item->ALIQ_COFINS_PERC = valor("7.6");
    item->VL_COFINS = valor("3.8");
    TRegistroC190 *resumo = c.RegistroC190New();
    resumo->CST_ICMS = "000";
    resumo->CFOP = "5102";
    resumo->ALIQ_ICMS = valor("18");
    resumo->VL_OPR = valor("100");
    resumo->VL_BC_ICMS = valor("50");
    resumo->VL_ICMS = valor("9");
}

// The printer of ecfComCupom with one register of every group under its reduction, and the
// monthly summary.
void impressoraFiscal(TBloco_C &c)
{
    ecfComCupom(c);
    c.RegistroC410New()->VL_PIS = valor("1.2");
    TRegistroC420 *parcial = c.RegistroC420New();
    parcial->COD_TOT_PAR = "T18,00";
    parcial->VLR_ACUM_TOT = valor("25");
    TRegistroC425 *resumo = c.RegistroC425New();
    resumo->COD_ITEM = "P1";
    resumo->QTD = 1;
    resumo->UNID = "UN";
    resumo->VL_ITEM = valor("25");
    TRegistroC430 *restResumo = c.RegistroC430New();
    restResumo->CST_ICMS = "060";
    restResumo->CFOP = "5405";
    c.RegistroC465New()->NUM_CCF = "000321";
    TRegistroC470 *item = c.registroC470New();
    item->COD_ITEM = "P1";
    item->QTD = 1;
    item->UNID = "UN";
    item->VL_ITEM = valor("25");
    item->CST_ICMS = "000";
    item->CFOP = "5102";
    item->ALIQ_ICMS = valor("18");
    TRegistroC480 *rest = c.registroC480New();
    rest->COD_MOT_REST_COMPL = "SP10";
    rest->CST_ICMS = "060";
    rest->CFOP = "5405";
    TRegistroC490 *analitico = c.RegistroC490New();
    analitico->CST_ICMS = "000";
    analitico->CFOP = "5102";
    analitico->ALIQ_ICMS = valor("18");
    analitico->VL_OPR = analitico->VL_BC_ICMS = valor("25");
    analitico->VL_ICMS = valor("4.5");
    TRegistroC495 *mensal = c.RegistroC495New();
    mensal->ALIQ_ICMS = valor("18");
    mensal->COD_ITEM = "P1";
    mensal->QTD = 10;
    mensal->UNID = "UN";
    mensal->VL_ITEM = valor("100");
}

void contasDeConsumo(TBloco_C &c)
{
    conta(c);
    itemDeEnergia(c);
    resumosDaConta(c);
    consolidacaoDiaria(c);
    detalhesDaConsolidacao(c);
    consolidacaoMestre(c);
}

void cuponsSAT(TBloco_C &c)
{
    cupom(c);
    complementosDoCupom(c);
    TRegistroC860 *dia = c.RegistroC860New();
    dia->COD_MOD = "59";
    dia->NR_SAT = "123";
    dia->DT_DOC = QDate(2024, 1, 12);
    dia->DOC_INI = "1200";
    dia->DOC_FIN = "1250";
    TRegistroC870 *itemDia = dia->RegistroC870.New();
    itemDia->COD_ITEM = "P1";
    itemDia->QTD = 12.25;
    itemDia->UNID = "UN";
    itemDia->CST_ICMS = "000";
    itemDia->CFOP = "5102";
    itemDia->RegistroC880.COD_MOT_REST_COMPL = "SP20";
    TRegistroC890 *resumoDia = c.RegistroC890New();
    resumoDia->CST_ICMS = "000";
    resumoDia->CFOP = "5102";
    resumoDia->VL_OPR = valor("1000");
    c.RegistroC895New()->COD_OBS = "OBS2";
    c.RegistroC897New()->COD_AJ = "SP40090002";
}

const char *const kEsperado = R"(|0000|019|0|01012024|31012024|EMPRESA TESTE LTDA|11222333000181||SP|110042490114|3550308|||C|1|
|0001|0|
|0005|LOJA TESTE|01310100|AV PAULISTA|1000||BELA VISTA|1133334444||loja@teste.com.br|
|0100|CONTADOR|52998224725|1SP123456||01310100|RUA A|10||CENTRO||||3550308|
|0150|C1|CLIENTE UM|01058|33000167000101||ISENTO|3304557||RUA B|20||CENTRO|
|0175|15012024|03|NOME ANTIGO|
|0190|UN|UNIDADE|
|0200|P1|PRODUTO UM|7891234567895||UN|00|22030000||||18,00|0300700|
|0220|CX|12,000000|17891234567892|
|0990|10|
|B001|1|
|B990|2|
|C001|0|
|C100|1|0|C1|55|00|1|1501|35240111222333000181550010000015011000105075|10012024|10012024|100,00|0|0,00|0,00|100,00|9|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|||||
|C101|1,00|10,50|0,00|
|C105|1|RJ|
|C110|INF1|TEXTO COMPLEMENTAR|
|C111|PROC1|3|
|C112|1|RJ|123|AUT9|15,30|20012024|19012024|
|C113|0|1|C1|55|1||77|05012024|35240111222333000181550010000015021000105145|
|C114|2D|FAB1|001|123|06012024|
|C115|9|33000167000101|ISENTO||3304557|||52998224725|3550308|
|C116|59|900001234|35240111222333000181590009000012340012340017|1234|07012024|
|C120|0|DI1|0,00|0,00||
|C130|100,00|0,00|0,00|0,00|0,00|0,00|0,00|
|C140|0|00|DUPLICATA|1501|01|100,00|
|C141|1|10022024|100,00|
|C160|C1|ABC1234|2|10,50|10,00|SP|
|C165|C1|ABC1234|AUT1|PASSE1|1030|25|2|10,50|10,00|MOTORISTA|52998224725|SP|
|C170|1|P1||2,00000|UN|50,00|0,00|0|000|5102||50,00|18,00|9,00|0,00|0,00|0,00||||0,00|0,00|0,00|01|50,00|1,6500|||0,83|01|50,00|7,6000|||3,80|||
|C190|000|5102|18,00|100,00|50,00|9,00|0,00|0,00|0,00|0,00||
|C300|02|D||100|180|10012024|800,00|0,00|0,00||
|C310|150|
|C320|000|5102|18,00|800,00|0,00|0,00|0,00||
|C321|P1|2,500|KG|800,00|0,00|0,00|0,00|0,00|0,00|
|C330|SP10|2,500000||3,200000|0,000000|0,000000|0,000000|0,000000|0,000000|0,123456||||
|C350|D||181|11012024|52998224725|12,50|12,50|0,00|0,00|0,00||
|C370|001|P1|1,000|UN|12,500|0,000|
|C380||0,000000||0,000000|0,000000|0,000000|0,000000|0,000000|0,000000|||||060|5405|
|C390|060|5405|0,00|12,50|0,00|0,00|0,00||
|C400|2D|MP-4200|BE0123456789|001|
|C405|10012024|001|000120|000004567|150000,00|1200,00|
|C410|1,20|0,00|
|C420|T18,00|25,00|||
|C425|P1|1,000|UN|25,00|0,00|0,00|
|C430||0,000000||0,000000|0,000000|0,000000|0,000000|0,000000|0,000000|||||060|5405|
|C460|2D|00|000004567|10012024|25,00|||||
|C465||000321|
|C470|P1|1,000|0,000|UN|25,00|000|5102|18,00|0,00|0,00|
|C480|SP10|0,000000||0,000000|0,000000|0,000000|0,000000|0,000000|0,000000|||||060|5405|
|C490|000|5102|18,00|25,00|25,00|4,50||
|C495|18,00|P1|10,000|0,000|UN|100,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|
|C500|1|0|C1|06|00|U||01|000008123|15012024|15012024|250,00|0,00|250,00|0,00|0,00|0,00|250,00|62,50|0,00|0,00||||3|07||||9|3550308|||||||||
|C510|001|ENERGIA|0601|312,500|KWH|250,00|0,00|000|5258|0,00|0,00|0,00|0,00|0,00|0,00|0||0,00|0,00||
|C590||5258|0,00|0,00|0,00|0,00|0,00|0,00|0,00||
|C591|5,00|0,00|
|C595|OBS1||
|C597|SP10090718|||0,00|0,00|0,00|0,00|
|C600|06|3550308|0001||01|120|0|31012024|30000,00|0,00|150000|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|
|C601|77|
|C610|0601|ENERGIA|150000,125|KWH|0,00|0,00|000|5258|12,500|0,00|0,00|0,00|0,00|0,00|0,00||
|C690||5258|0,00|0,00|0,00|0,00|0,00|0,00|0,00||
|C700|06|0001|000000001|000002500|01012024|31012024|MESTRE01.TXT|0123456789ABCDEF0123456789ABCDEF|
|C790|010|5258|25,00|0,00|0,00|0,00|0,00|0,00|0,00||
|C791|MG|100,00|18,00|
|C800|59|00|001234|12012024|30,00|0,50|2,28||900001234|35240111222333000181590009000012340012340017|0,00|30,00|0,00|5,40|||
|C810|1|P1|1,50000|KG|30,00|000|5102|
|C815|SP10|1,500000|KG|20,000000||3,654321||||||0,123400||
|C850|000|5102|18,00|30,00|30,00|5,40||
|C855|OBS1||
|C857|SP40090001|||0,00|18,00|0,00|0,00|
|C860|59|123|12012024|1200|1250|
|C870|P1|12,25000|UN|000|5102|
|C880|SP20|0,000000||0,000000||||||||||
|C890|000|5102|0,00|1000,00|0,00|0,00||
|C895|OBS2||
|C897|SP40090002|||0,00|0,00|0,00|0,00|
|C990|66|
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
|9900|0200|1|
|9900|0220|1|
|9900|0990|1|
|9900|B001|1|
|9900|B990|1|
|9900|C001|1|
|9900|C100|1|
|9900|C101|1|
|9900|C105|1|
|9900|C110|1|
|9900|C111|1|
|9900|C112|1|
|9900|C113|1|
|9900|C114|1|
|9900|C115|1|
|9900|C116|1|
|9900|C120|1|
|9900|C130|1|
|9900|C140|1|
|9900|C141|1|
|9900|C160|1|
|9900|C165|1|
|9900|C170|1|
|9900|C190|1|
|9900|C300|1|
|9900|C310|1|
|9900|C320|1|
|9900|C321|1|
|9900|C330|1|
|9900|C350|1|
|9900|C370|1|
|9900|C380|1|
|9900|C390|1|
|9900|C400|1|
|9900|C405|1|
|9900|C410|1|
|9900|C420|1|
|9900|C425|1|
|9900|C430|1|
|9900|C460|1|
|9900|C465|1|
|9900|C470|1|
|9900|C480|1|
|9900|C490|1|
|9900|C495|1|
|9900|C500|1|
|9900|C510|1|
|9900|C590|1|
|9900|C591|1|
|9900|C595|1|
|9900|C597|1|
|9900|C600|1|
|9900|C601|1|
|9900|C610|1|
|9900|C690|1|
|9900|C700|1|
|9900|C790|1|
|9900|C791|1|
|9900|C800|1|
|9900|C810|1|
|9900|C815|1|
|9900|C850|1|
|9900|C855|1|
|9900|C857|1|
|9900|C860|1|
|9900|C870|1|
|9900|C880|1|
|9900|C890|1|
|9900|C895|1|
|9900|C897|1|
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
|9900|9900|94|
|9900|9990|1|
|9900|9999|1|
|9990|97|
|9999|187|
)";

} // namespace

TEST(SpedComp, BlockCOfEveryGroupInTwoPassesMatchesTheHandCheckedText)
{
    Gerador g;
    cadastrosDaEmpresa(g.sped.Bloco_0());
    g.sped.Bloco_0().Registro0000().IND_PERFIL = pfPerfilC;
    g.sped.IniciaGeracao();
    TBloco_C &c = g.sped.Bloco_C();
    documentoComDetalhes(c);
    notasAoConsumidor(c);
    g.sped.WriteBloco_C(false);
    impressoraFiscal(c);
    contasDeConsumo(c);
    cuponsSAT(c);
    const QByteArray bytes = g.salva();
    const QStringList obtidas = QString::fromLatin1(bytes).split("\r\n");
    const QStringList esperadas = QString::fromLatin1(crlf(kEsperado)).split("\r\n");
    ASSERT_EQ(obtidas.size(), esperadas.size());
    for (int i = 0; i < obtidas.size(); ++i)
        EXPECT_EQ(obtidas.at(i), esperadas.at(i)) << "linha " << i + 1;
    EXPECT_EQ(confereArquivo(bytes), QStringList());
    EXPECT_EQ(g.erros, QStringList{"O RegistroC120, não deve ser gerado em movimentações de saída, no PerfilA e no "
                                   "PerfilB, conforme ATO COTEPE 09/08"});
}
