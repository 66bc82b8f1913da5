// Whole files with blocks E and 1 as the back office fills them (the ICMS assessment, for an
// industrial company the IPI assessment too, the presence flags and the payment-institution
// totals), compared with hand-checked text.
#include "GeradorTeste.h"

#include <gtest/gtest.h>

using namespace testsped;

namespace {

const char *const kComercio = R"(|0000|019|0|01012024|31012024|EMPRESA TESTE LTDA|11222333000181||SP|110042490114|3550308|||A|1|
|0001|1|
|0990|3|
|B001|1|
|B990|2|
|C001|1|
|C990|2|
|D001|1|
|D990|2|
|E001|0|
|E100|01012024|31012024|
|E110|1234,56|0,00|0,00|0,00|234,56|0,00|0,00|0,00|0,00|1000,00|0,00|1000,00|0,00|0,00|
|E990|4|
|G001|1|
|G990|2|
|H001|1|
|H990|2|
|K001|1|
|K990|2|
|1001|0|
|1010|N|N|N|N|N|N|S|N|N|N|N|N|N|
|1601|IP1||500,00|0,00|0,00|
|1990|4|
|9001|0|
|9900|0000|1|
|9900|0001|1|
|9900|0990|1|
|9900|B001|1|
|9900|B990|1|
|9900|C001|1|
|9900|C990|1|
|9900|D001|1|
|9900|D990|1|
|9900|E001|1|
|9900|E100|1|
|9900|E110|1|
|9900|E990|1|
|9900|G001|1|
|9900|G990|1|
|9900|H001|1|
|9900|H990|1|
|9900|K001|1|
|9900|K990|1|
|9900|1001|1|
|9900|1010|1|
|9900|1601|1|
|9900|1990|1|
|9900|9001|1|
|9900|9900|27|
|9900|9990|1|
|9900|9999|1|
|9990|30|
|9999|53|
)";

const char *const kIndustria = R"(|0000|019|0|01012024|31012024|EMPRESA TESTE LTDA|11222333000181||SP|110042490114|3550308|||A|0|
|0001|1|
|0002|00|
|0990|4|
|B001|1|
|B990|2|
|C001|1|
|C990|2|
|D001|1|
|D990|2|
|E001|0|
|E100|01012024|31012024|
|E110|1234,56|0,00|0,00|0,00|234,56|0,00|0,00|0,00|0,00|1000,00|0,00|1000,00|0,00|0,00|
|E500|0|01012024|31012024|
|E520|0,00|150,00|50,00|0,00|0,00|0,00|100,00|
|E990|6|
|G001|1|
|G990|2|
|H001|1|
|H990|2|
|K001|1|
|K990|2|
|1001|0|
|1010|N|N|N|N|N|N|S|N|N|N|N|N|N|
|1601|IP1||500,00|0,00|0,00|
|1990|4|
|9001|0|
|9900|0000|1|
|9900|0001|1|
|9900|0002|1|
|9900|0990|1|
|9900|B001|1|
|9900|B990|1|
|9900|C001|1|
|9900|C990|1|
|9900|D001|1|
|9900|D990|1|
|9900|E001|1|
|9900|E100|1|
|9900|E110|1|
|9900|E500|1|
|9900|E520|1|
|9900|E990|1|
|9900|G001|1|
|9900|G990|1|
|9900|H001|1|
|9900|H990|1|
|9900|K001|1|
|9900|K990|1|
|9900|1001|1|
|9900|1010|1|
|9900|1601|1|
|9900|1990|1|
|9900|9001|1|
|9900|9900|30|
|9900|9990|1|
|9900|9999|1|
|9990|33|
|9999|59|
)";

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
    EXPECT_EQ(bytes, crlf(kComercio));
    EXPECT_EQ(g.erros, QStringList());
}

TEST(SpedArquivoBlocosE1, IndustrialCompanyMatchesTheHandCheckedText)
{
    Gerador g(QDate(2024, 1, 1), atIndustrial);
    g.sped.Bloco_0().Registro0002().CLAS_ESTAB_IND = "00";
    apuracaoDoMes(g.sped, true);
    const QByteArray bytes = g.salva();
    EXPECT_EQ(bytes, crlf(kIndustria));
    EXPECT_EQ(g.erros, QStringList());
}
