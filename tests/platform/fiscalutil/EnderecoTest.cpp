// State abbreviations, postal-code ranges by state and the national municipality list.
#include "platform/fiscalutil/Endereco.h"
#include "platform/fiscalutil/Municipio.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace fiscalutil;

// The match is exact: two capital letters, with no trimming and no change of case, so "sp" and "
// SP" are refused.
TEST(Endereco, UfAcceptsTheTwentySevenStatesOnly)
{
    const QStringList validas = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                 "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    for (const QString &uf : validas)
        EXPECT_TRUE(ufValida(uf)) << uf.toStdString();
    for (const char *uf : {"", "sp", "EX", "XX", "S", "SPP", " SP"})
        EXPECT_FALSE(ufValida(QString::fromLatin1(uf))) << uf;
}

// Several cases sit on both sides of a border: 68899-999 is still PA and 68900-000 is already AP.
// DF and GO alternate, with 70040-010 in DF, 72800-000 in GO and 73000-000 in DF again. The hyphen
// is optional, but there must be eight digits and a state.
TEST(Endereco, CepMustLieInItsStateRange)
{
    struct Case { const char *cep; const char *uf; bool valid; } cases[] = {
        {"01310-100", "SP", true},  {"01310100", "SP", true},   {"20040-020", "RJ", true},
        {"70040-010", "DF", true},  {"73000-000", "DF", true},  {"72800-000", "GO", true},
        {"69300-000", "RR", true},  {"69400-000", "AM", true},  {"69900-000", "AC", true},
        {"76800-000", "RO", true},  {"77000-000", "TO", true},  {"99999-999", "RS", true},
        {"68900-000", "AP", true},  {"68899-999", "PA", true},  {"88000-000", "SC", true},
        {"01310-100", "RJ", false}, {"00999-999", "SP", false}, {"", "SP", false},
        {"0131010", "SP", false},   {"013101000", "SP", false}, {"01310-10A", "SP", false},
        {"69300-000", "AM", false}, {"01310-100", "", false},
    };
    for (const auto &c : cases) {
        // Starting from a std::string makes the + join text; two char pointers cannot be added.
        SCOPED_TRACE(std::string(c.cep) + " " + c.uf);
        EXPECT_EQ(cepValido(QString::fromLatin1(c.cep), QString::fromLatin1(c.uf)), c.valid);
    }
}

// The IBGE list has 5,570 municipalities; these per-state counts are IBGE's, including the five
// municipalities installed in 2013 that older lists (5,565 entries) lack.
TEST(Municipio, ListHasTheCurrentCountOfEveryState)
{
    struct Estado { int codigo; int municipios; } estados[] = {
        {11, 52},  {12, 22},  {13, 62},  {14, 15},  {15, 144}, {16, 16},  {17, 139}, {21, 217}, {22, 224},
        {23, 184}, {24, 167}, {25, 223}, {26, 185}, {27, 102}, {28, 75},  {29, 417}, {31, 853}, {32, 78},
        {33, 92},  {35, 645}, {41, 399}, {42, 295}, {43, 497}, {50, 79},  {51, 141}, {52, 246}, {53, 1},
    };
    // The sum also guards this table: a mistyped count that matched a wrong list would still miss
    // 5570.
    int total = 0;
    for (const auto &e : estados) {
        SCOPED_TRACE(e.codigo);
        EXPECT_EQ(municipiosDaUf(e.codigo), e.municipios);
        total += e.municipios;
    }
    EXPECT_EQ(total, 5570);
    EXPECT_EQ(kMunicipiosIbgeCount, 5570);
}

TEST(Municipio, KnownCodesAndNonCodes)
{
    // São Paulo, Brasília, Boa Vista, Mojuí dos Campos, Balneário Rincão, Pescaria Brava,
    // Pinto Bandeira, Paraíso das Águas.
    for (int c : {3550308, 5300108, 1400100, 1504752, 4220000, 4212650, 4314548, 5006275})
        EXPECT_TRUE(municipioIbgeValido(c)) << c;
    // Variations on 3550308: without its last digit, with a wrong last digit, with an extra digit
    // and with a minus sign, which must not be dropped.
    for (int c : {0, 355030, 3550307, 9999999, 35503080, -3550308})
        EXPECT_FALSE(municipioIbgeValido(c)) << c;
}
