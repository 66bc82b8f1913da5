// Whole files with blocks E and 1 as the back office fills them (the ICMS assessment, for an
// industrial company the IPI assessment too, the presence flags and the payment-institution
// totals), compared with hand-checked text.
#include "GeradorTeste.h"

#include <gtest/gtest.h>

using namespace testsped;

namespace {

// The hand-checked text, in tests/data.
QByteArray kComercio() { return dadosDeTeste("blocos-e-1-comercio.txt"); }

// The hand-checked text, in tests/data.
QByteArray kIndustria() { return dadosDeTeste("blocos-e-1-industria.txt"); }

// The registers of blocks E and 1 that the back office fills for a month; the IPI assessment
// only for an industrial company.
void apuracaoDoMes(TDAZuSPEDFiscal &sped, bool industria)
{
    TBloco_E &e = sped.Bloco_E();
    e.RegistroE001New()->IND_MOV = imComDados;
    TRegistroE100 *periodo = e.RegistroE100New();
    periodo->DT_INI = QDate(2024, 1, 1);
    periodo->DT_FIN = QDate(2024, 1, 31);
    TRegistroE110 *icms = e.RegistroE110New();
    icms->VL_TOT_DEBITOS = base::Currency::fromString("1234,56");
    icms->VL_TOT_CREDITOS = base::Currency::fromString("234,56");
    icms->VL_SLD_APURADO = 1000;
    icms->VL_ICMS_RECOLHER = 1000;
    if (industria) {
        TRegistroE500 *ipi = e.RegistroE500New();
        ipi->IND_APUR = iaMensal;
        ipi->DT_INI = QDate(2024, 1, 1);
        ipi->DT_FIN = QDate(2024, 1, 31);
        TRegistroE520 *saldo = e.RegistroE520New();
        saldo->VL_DEB_IPI = 150;
        saldo->VL_CRED_IPI = 50;
        saldo->VL_SD_IPI = 100;
    }
    TBloco_1 &b = sped.Bloco_1();
    b.Registro1001New()->IND_MOV = imComDados;
    TRegistro1010 *f = b.Registro1010New();
    for (QString *v : {&f->IND_EXP, &f->IND_CCRF, &f->IND_COMB, &f->IND_USINA, &f->IND_VA, &f->IND_EE, &f->IND_FORM,
                       &f->IND_AER, &f->IND_GIAF1, &f->IND_GIAF3, &f->IND_GIAF4, &f->IND_REST_RESSARC_COMPL_ICMS})
        *v = "N";
    f->IND_CART = "S";
    TRegistro1601 *cartoes = b.Registro1601New();
    cartoes->COD_PART_IP = "IP1";
    cartoes->TOT_VS = 500;
}

} // namespace

TEST(SpedArquivoBlocosE1, TradingCompanyMatchesTheHandCheckedText)
{
    Gerador g;
    apuracaoDoMes(g.sped, false);
    const QByteArray bytes = g.salva();
    EXPECT_EQ(bytes, crlf(kComercio()));
    EXPECT_EQ(g.erros, QStringList());
}

TEST(SpedArquivoBlocosE1, IndustrialCompanyMatchesTheHandCheckedText)
{
    Gerador g(QDate(2024, 1, 1), atIndustrial);
    g.sped.Bloco_0().Registro0002().CLAS_ESTAB_IND = "00";
    apuracaoDoMes(g.sped, true);
    const QByteArray bytes = g.salva();
    EXPECT_EQ(bytes, crlf(kIndustria()));
    EXPECT_EQ(g.erros, QStringList());
}
