// A whole file of a Federal District industrial company with blocks B, G and K filled, compared
// with hand-checked text.
#include "DocumentosTeste.h"
#include "GeradorTeste.h"

#include <gtest/gtest.h>

using namespace testsped;

namespace {

// The hand-checked text, in tests/data.
QByteArray kDistritoFederal() { return dadosDeTeste("blocos-b-g-k-distrito-federal.txt"); }

void empresaDoDistritoFederal(Gerador &g)
{
    TRegistro0000 &r = g.sped.Bloco_0().Registro0000();
    // State, registration and municipality go together: 5300108 starts with 53, the number of the
    // Federal District.
    r.UF = "DF";
    r.IE = "0730000100109";
    r.COD_MUN = 5300108;
    g.sped.Bloco_0().Registro0002().CLAS_ESTAB_IND = "00";
    TBloco_0 &b0 = g.sped.Bloco_0();
    cadastrosDaEmpresa(b0);
    // Set after cadastrosDaEmpresa so the helper cannot replace it. Postcodes are checked against
    // the state, so this one must belong to DF.
    b0.Registro0001().Registro0005.CEP = "70040010";
    TRegistro0200 *m = b0.Registro0200New();
    // M1 is the material that order OP1 consumes in K235, so the code must match there.
    m->COD_ITEM = "M1";
    m->DESCR_ITEM = "MATERIA PRIMA";
    m->UNID_INV = "UN";
    m->TIPO_ITEM = tiMateriaPrima;
    m->COD_NCM = "22030000";
}

void servicosDoMes(TBloco_B &b)
{
    b.RegistroB001New()->IND_MOV = imComDados;
    TRegistroB020 *d = b.RegistroB020New();
    d->IND_OPER = tpSaidaPrestacao;
    d->COD_MOD = "01";
    d->NUM_DOC = "10";
    d->DT_DOC = QDate(2024, 1, 5);
    d->COD_MUN_SERV = "5300108";
    d->VL_CONT = valor("200");
    d->VL_BC_ISS = valor("200");
    d->VL_ISS = valor("10");
    TRegistroB025 *r = b.RegistroB025New();
    // One service of 200 at 5% gives 10 of ISS, and the same figures run through B020, B025, B420
    // and B470.
    r->VL_CONT_P = r->VL_BC_ISS_P = valor("200");
    r->ALIQ_ISS = valor("5");
    r->VL_ISS_P = valor("10");
    r->COD_SERV = "1401";
    TRegistroB420 *t = b.RegistroB420New();
    t->VL_CONT = t->VL_BC_ISS = valor("200");
    t->ALIQ_ISS = valor("5");
    t->VL_ISS = valor("10");
    t->COD_SERV = "1401";
    TRegistroB470 *a = b.RegistroB470New();
    a->VL_CONT = a->VL_BC_ISS = valor("200");
    a->VL_ISS = a->VL_ISS_REC = valor("10");
}

void ciapDoMes(TBloco_G &g)
{
    g.RegistroG001New()->IND_MOV = imComDados;
    TRegistroG110 *p = g.RegistroG110New();
    p->DT_INI = QDate(2024, 1, 1);
    p->DT_FIN = QDate(2024, 1, 31);
    p->SALDO_IN_ICMS = valor("4800");
    p->SOM_PARC = valor("100");
    p->VL_TRIB_EXP = valor("750");
    p->VL_TOTAL = valor("1000");
    // The share is 750 / 1000 = 0.75, and applied to the parcel of 100 it gives the 75 in
    // ICMS_APROP.
    p->IND_PER_SAI = 0.75;
    p->ICMS_APROP = valor("75");
    TRegistroG125 *m = g.RegistroG125New();
    m->COD_IND_BEM = "MAQ1";
    m->DT_MOV = QDate(2024, 1, 8);
    m->TIPO_MOV = mbcIM;
    m->VL_IMOB_ICMS_OP = valor("4800");
    // First of 48 monthly parcels: 4800 / 48 = 100, the sum that G110 carries in SOM_PARC.
    m->NUM_PARC = 1;
    m->VL_PARC_PASS = valor("100");
    TRegistroG130 *d = g.RegistroG130New();
    d->IND_EMIT = edTerceiros;
    d->COD_MOD = "55";
    d->SERIE = "1";
    d->NUM_DOC = "777";
    d->DT_DOC = QDate(2024, 1, 8);
    TRegistroG140 *i = g.RegistroG140New();
    i->NUM_ITEM = "1";
    i->COD_ITEM = "P1";
    i->QTDE = 1;
    i->UNID = "UN";
    // This single item accounts for the asset's whole ICMS, so it equals VL_IMOB_ICMS_OP in G125.
    i->VL_ICMS_OP_APLICADO = 4800;
}

void producaoDoMes(TBloco_K &k)
{
    k.RegistroK001New()->IND_MOV = imComDados;
    k.RegistroK010New()->IND_TIPO_LEIAUTE = itlCompleto;
    TRegistroK100 *p = k.RegistroK100New();
    p->DT_INI = QDate(2024, 1, 1);
    p->DT_FIN = QDate(2024, 1, 31);
    TRegistroK200 *e = k.RegistroK200New();
    // Stock is stated on the last day of the K100 period, so the two dates must change together.
    e->DT_EST = QDate(2024, 1, 31);
    e->COD_ITEM = "P1";
    e->QTD = 40;
    TRegistroK230 *op = k.RegistroK230New();
    op->DT_INI_OP = QDate(2024, 1, 2);
    op->DT_FIN_OP = QDate(2024, 1, 20);
    op->COD_DOC_OP = "OP1";
    op->COD_ITEM = "P1";
    op->QTD_ENC = 100;
    TRegistroK235 *c = k.RegistroK235New();
    c->DT_SAIDA = QDate(2024, 1, 2);
    c->COD_ITEM = "M1";
    // 250.125 of M1 go into the 100 units of P1 finished under OP1; the fraction exercises three
    // decimals.
    c->QTD = 250.125;
}

} // namespace

TEST(SpedArquivoBlocosBGK, FederalDistrictIndustryMatchesTheHandCheckedText)
{
    Gerador g(QDate(2024, 1, 1), atIndustrial);
    empresaDoDistritoFederal(g);
    servicosDoMes(g.sped.Bloco_B());
    ciapDoMes(g.sped.Bloco_G());
    producaoDoMes(g.sped.Bloco_K());
    const QByteArray bytes = g.salva();
    // The raw bytes are compared at once, so line ends and encoding count as well as the text.
    EXPECT_EQ(bytes, crlf(kDistritoFederal()));
    EXPECT_EQ(g.erros, QStringList());
}
