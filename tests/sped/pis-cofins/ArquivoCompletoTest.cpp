// A whole SPED Contribuições file with one register of every group of blocks A, C (retail,
// utility bills, SAT summaries) and 1, written in two passes and compared with a checked file.
#include "GeradorPisCofins.h"

using namespace testpiscofins;

namespace {

QVariant v(const char *texto)
{
    return QVariant::fromValue(valor(texto));
}

// The first pass: block A's establishment with one service document and its children, and the
// retail registers of block C.
void primeiraPassada(TDAZuSPEDPisCofins &sped)
{
    TBloco_A &a = sped.Bloco_A();
    a.RegistroA001New()->IND_MOV = imComDados;
    a.RegistroA010New()->CNPJ = "11222333000181";
    TRegistroA100 *d = a.RegistroA100New();
    d->IND_OPER = itoPrestado;
    d->NUM_DOC = "10";
    d->DT_DOC = QDate(2024, 3, 5);
    d->DT_EXE_SERV = QDate(2024, 3, 5);
    d->VL_DOC = v("500,00");
    d->VL_ISS = v("25,00");
    a.RegistroA110New()->TXT_COMPL = "OBSERVAÇÃO";
    a.RegistroA111New()->NUM_PROC = "1";
    a.RegistroA120New()->LOC_EXE_SERV = lesExecutExterior;
    TRegistroA170 *item = a.RegistroA170New();
    item->NUM_ITEM = 1;
    item->VL_ITEM = v("500,00");
    item->ALIQ_PIS = 0.65;
    item->ALIQ_COFINS = 3.0;

    TBloco_C &c = sped.Bloco_C();
    c.RegistroC380New()->NUM_DOC_FIN = 10;
    c.RegistroC381New()->QUANT_BC_PIS = 1.5;
    c.RegistroC385New()->ALIQ_COFINS = 7.6;
    c.RegistroC395New()->NUM_DOC = "7";
    c.RegistroC396New()->NAT_BC_CRED = bccAqBensRevenda;
    c.RegistroC400New()->ECF_CX = 1;
    c.RegistroC405New()->DT_DOC = QDate(2024, 3, 6);
    c.RegistroC481New()->VL_PIS = 0.0;
    c.RegistroC485New()->VL_COFINS = 0.0;
    c.RegistroC489New()->IND_PROC = opOutros;
}

// Block A's second pass, before block C starts (which closes block A).
void segundaPassadaA(TDAZuSPEDPisCofins &sped)
{
    TRegistroA100 *cancelado = sped.Bloco_A().RegistroA100New();
    cancelado->COD_SIT = sdfCancelado;
    cancelado->NUM_DOC = "11";
    cancelado->DT_DOC = QDate(2024, 3, 7);
    cancelado->VL_DOC = v("80,00");
}

// The second pass of block C: documents of the same establishment, after its first lines were
// written; then block 1.
void segundaPassada(TDAZuSPEDPisCofins &sped)
{
    TBloco_C &c = sped.Bloco_C();
    TRegistroC490 *consolidado = c.RegistroC490New();
    consolidado->DT_DOC_INI = QDate(2024, 3, 1);
    consolidado->DT_DOC_FIN = QDate(2024, 3, 31);
    c.RegistroC491New()->CFOP = 5102;
    c.RegistroC495New()->CFOP = 5102;
    c.RegistroC499New()->NUM_PROC = "2";
    TRegistroC500 *conta = c.RegistroC500New();
    conta->COD_MOD = "06";
    conta->NUM_DOC = 4321;
    conta->VL_DOC = valor("120,00");
    c.RegistroC501New()->ALIQ_PIS = valor("1,65");
    c.RegistroC505New()->ALIQ_COFINS = valor("7,6");
    c.RegistroC509New()->IND_PROC = opNenhum;
    c.RegistroC600New()->COD_MOD = "06";
    c.RegistroC601New();
    c.RegistroC605New();
    c.RegistroC609New();
    c.RegistroC860New()->NR_SAT = 123456789;
    c.RegistroC870New()->CST_PIS = stpisValorAliquotaPorST;
    c.RegistroC880New()->QUANT_BC_PIS = 2.0;
    c.RegistroC890New();

    TBloco_1 &b = sped.Bloco_1();
    b.Registro1001New()->IND_MOV = imComDados;
    b.Registro1010New()->NUM_PROC = "5001";
    b.Registro1011New();
    b.Registro1020New();
    b.Registro1050New()->CNPJ = "11222333000181";
    b.Registro1100New()->PER_APU_CRED = 22024;
    b.Registro1101New()->CST_PIS = 53;
    b.Registro1200New();
    b.Registro1210New();
    b.Registro1220New();
    b.Registro1300New();
    b.Registro1500New();
    b.Registro1501New()->CST_COFINS = 50;
    b.Registro1600New();
    b.Registro1610New();
    b.Registro1620New();
    b.Registro1700New();
    b.Registro1800New();
    b.Registro1809New();
    b.Registro1900New()->CFOP = 5102;
}

} // namespace

TEST(SpedPisCofinsArquivoCompleto, EveryGroupInTwoPasses_EqualsTheCheckedFile)
{
    Gerador g(QDate(2024, 3, 1));
    g.sped.IniciaGeracao();
    g.blocoC();
    primeiraPassada(g.sped);
    g.sped.WriteBloco_A(false);
    segundaPassadaA(g.sped);
    g.sped.WriteBloco_A(false);
    g.sped.WriteBloco_C(false);
    segundaPassada(g.sped);
    const QStringList linhas = g.salvaLinhas();
    EXPECT_EQ(linhas.join("\r\n") + "\r\n", QString::fromLatin1(dadosDeTeste("completo-duas-passadas.txt")));
}
