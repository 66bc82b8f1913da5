// The SPED field checks: the tables and the edge cases their callers rely on.
#include "sped/common/Validadores.h"

#include <gtest/gtest.h>

using namespace sped;

TEST(SpedValid, GenreCodesAndZeroFill)
{
    EXPECT_FALSE(GeneroValido("7"));
    EXPECT_EQ(CompletaZerosEsquerda("7", 2), "07");
    EXPECT_TRUE(GeneroValido(CompletaZerosEsquerda("7", 2)));
    EXPECT_EQ(CompletaZerosEsquerda("123", 2), "123");
    EXPECT_FALSE(GeneroValido("123"));
    EXPECT_TRUE(GeneroValido("00"));
    EXPECT_TRUE(GeneroValido("99"));
    EXPECT_FALSE(GeneroValido("A1"));
    EXPECT_FALSE(GeneroValido(""));
}

TEST(SpedValid, ConsumptionClassByModel)
{
    struct Case { const char *mod; const char *cons; bool valid; } cases[] = {
        {"06", "01", true}, {"06", "08", true}, {"06", "09", false}, {"06", "00", false}, {"28", "05", true},
        {"29", "08", false}, {"29", "80", true}, {"29", "00", true}, {"29", "27", true}, {"29", "28", false},
        {"29", "99", true}, {"29", "98", false}, {"55", "anything", true}, {"06", "1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mod) + "/" + c.cons);
        EXPECT_EQ(ClasseConsumoValida(c.mod, c.cons), c.valid);
    }
}

TEST(SpedValid, DocumentsEmptyPassesOnlyForCnpjAndCpf)
{
    EXPECT_TRUE(CnpjValido(""));
    EXPECT_TRUE(CpfValido(""));
    EXPECT_FALSE(UfValida(""));
    EXPECT_FALSE(IeValida("", "SP"));
    EXPECT_FALSE(CepValido("", "SP"));
    EXPECT_TRUE(CnpjValido("11222333000181"));
    EXPECT_FALSE(CnpjValido("11222333000182"));
    EXPECT_TRUE(CpfValido("52998224725"));
    EXPECT_FALSE(CpfValido("52998224726"));
    EXPECT_TRUE(UfValida("SP"));
    EXPECT_TRUE(IeValida("110042490114", "SP"));
    EXPECT_TRUE(CepValido("01310100", "SP"));
    EXPECT_FALSE(CepValido("01310100", "MG"));
}

// The municipality check takes the current national list (5,570 municipalities) plus the code
// for participants abroad; the five municipalities installed in 2013 are accepted.
// The alphanumeric CNPJ (letters in the first twelve positions, each worth its code minus 48 in
// the modulo-11 check digits) passes as the numeric one does; lower case and wrong digits do not.
TEST(SpedValid, AlphanumericCnpj)
{
    EXPECT_TRUE(CnpjValido("12ABC34501DE35"));
    EXPECT_TRUE(CnpjValido("12.ABC.345/01DE-35"));
    EXPECT_FALSE(CnpjValido("12ABC34501DE36"));
    EXPECT_FALSE(CnpjValido("12abc34501de35"));
}

TEST(SpedValid, MunicipalityCodes)
{
    for (int c : {3550308, 9999999, 5300108, 1504752, 4220000, 4212650, 4314548, 5006275})
        EXPECT_TRUE(MunicipioValido(c)) << c;
    for (int c : {0, 355030, 9999998, 1234567})
        EXPECT_FALSE(MunicipioValido(c)) << c;
}
