// CPF and CNPJ check digits against numbers whose digits follow the Receita Federal rule.
#include "platform/fiscalutil/Documento.h"

#include <gtest/gtest.h>

using namespace fiscalutil;

TEST(Documento, CpfCheckDigits)
{
    struct Case { const char *cpf; bool valid; } cases[] = {
        {"529.982.247-25", true}, {"52998224725", true}, {"111.444.777-35", true},
        {"529.982.247-26", false}, {"111.111.111-11", false}, {"00000000000", false},
        {"5299822472", false}, {"529982247250", false}, {"", false}, {"529.982.247-2A", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cpf);
        EXPECT_EQ(cpfValido(QString::fromLatin1(c.cpf)), c.valid);
    }
    EXPECT_EQ(cpfDigitos("111444777"), "35");
}

TEST(Documento, CnpjCheckDigits)
{
    struct Case { const char *cnpj; bool valid; } cases[] = {
        {"11.222.333/0001-81", true}, {"11222333000181", true}, {"33.000.167/0001-01", true},
        {"11.222.333/0001-82", false}, {"00.000.000/0000-00", false}, {"1122233300018", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cnpj);
        EXPECT_EQ(cnpjValido(QString::fromLatin1(c.cnpj)), c.valid);
    }
    EXPECT_EQ(cnpjDigitos("112223330001"), "81");
}
