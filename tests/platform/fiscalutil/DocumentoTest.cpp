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

namespace {

// The alphanumeric CNPJ rule as the Receita Federal publishes it (technical note on the
// alphanumeric CNPJ, in force from July 2026): each of the twelve base characters is worth its
// ASCII code minus 48 (digits 0-9, letters A = 17 ... Z = 42); the first check digit is modulo 11
// of the sum with weights 2 to 9 from the right, starting over after 9 (remainder 0 or 1 gives 0,
// else 11 minus the remainder); the second is the same over the base followed by the first.
// Computed here apart from the product, straight from that statement.
int regraDigito(const QByteArray &caracteres)
{
    int soma = 0, peso = 2;
    for (qsizetype i = caracteres.size() - 1; i >= 0; --i) {
        soma += (caracteres.at(i) - 48) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return soma % 11 < 2 ? 0 : 11 - soma % 11;
}

QByteArray regraCnpj(const QByteArray &base12)
{
    const QByteArray com1 = base12 + QByteArray::number(regraDigito(base12));
    return com1 + QByteArray::number(regraDigito(com1));
}

} // namespace

TEST(Documento, AlphanumericCnpj_ChecksByTheCharacterCodeRule)
{
    // The published example: 12.ABC.345/01DE-35.
    EXPECT_EQ(regraCnpj("12ABC34501DE"), QByteArray("12ABC34501DE35"));
    struct Case { const char *nome; QByteArray cnpj; bool valid; } cases[] = {
        {"published example", "12ABC34501DE35", true},
        {"published example with punctuation", "12.ABC.345/01DE-35", true},
        {"all letters", regraCnpj("ABCDEFGHIJKL"), true},
        {"letters in the branch", regraCnpj("00000000AB01"), true},
        {"letters at the edges", regraCnpj("Z1234567890A"), true},
        {"numeric by the same rule", regraCnpj("112223330001"), true},
        {"wrong first digit", "12ABC34501DE45", false},
        {"wrong second digit", "12ABC34501DE36", false},
        {"lower case", "12abc34501de35", false},
        {"letter as check digit", "12ABC34501DE3A", false},
        {"accented letter", "12ÁBC34501DE35", false},
        {"13 characters", "12ABC34501DE3", false},
        {"15 characters", "12ABC34501DE350", false},
        {"other punctuation", "12ABC34501DE*35", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(cnpjValido(QString::fromUtf8(c.cnpj)), c.valid) << c.cnpj.toStdString();
    }
    for (const char *base : {"12ABC34501DE", "ABCDEFGHIJKL", "00000000AB01", "Z1234567890A", "112223330001"}) {
        SCOPED_TRACE(base);
        EXPECT_EQ(cnpjDigitos(QString::fromLatin1(base)).toLatin1(), regraCnpj(base).right(2));
    }
    EXPECT_EQ(cnpjDigitos("12abc34501de"), QString());
    EXPECT_EQ(documentoSemPontuacao("12.ABC.345/01DE-35"), "12ABC34501DE35");
    EXPECT_EQ(documentoSemPontuacao(" 529.982.247-25 "), "52998224725");
    EXPECT_TRUE(cnpjAlfanumerico("12ABC34501DE35"));
    EXPECT_FALSE(cnpjAlfanumerico("11.222.333/0001-81"));
}
