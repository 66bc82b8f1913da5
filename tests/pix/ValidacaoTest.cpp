// CPF, CNPJ and e-mail checks of PIX keys and of the receiver.
#include "pix/Validacao.h"

#include <gtest/gtest.h>

using namespace pix;

// Runs each validator over a table of texts and expected answers, with no state carried between
// rows. Most refused rows differ from an accepted one in a single respect, so a failure, named by
// SCOPED_TRACE, points at the rule that changed.
TEST(ValidaCPF, Table)
{
    // Two rows each alter one check digit of 52998224725. Numbers of one repeated digit are
    // refused although their check digits add up.
    const struct {
        const char *cpf;
        bool valido;
    } casos[] = {
        {"52998224725", true},     {"529.982.247-25", true}, {"529 982 247 25", true}, {"52998224724", false},
        {"52998224715", false},    {"11111111111", false},   {"00000000000", false},   {"5299822472", false},
        {"529982247250", false},   {"", false},              {"123.456.789-09", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cpf);
        EXPECT_EQ(ValidaCPF(QString::fromLatin1(c.cpf)), c.valido);
    }
}

TEST(ValidaCNPJ, Table)
{
    // Dots, slash and hyphen are accepted but blanks are not, unlike in a CPF. In "11222333OOO181"
    // the letters O count 79 - 48 = 31 each, raising the first weighted sum from 102 to 474; the
    // first check digit would have to be 0 instead of 8.
    const struct {
        const char *cnpj;
        bool valido;
    } casos[] = {
        {"11222333000181", true},      {"11.222.333/0001-81", true}, {"11222333000182", false},
        {"11222333000191", false},     {"00000000000000", false},    {"1122233300018", false},
        {"11 222 333 0001 81", false}, {"11222333OOO181", false},    {"", false},
        // The alphanumeric CNPJ (letters in the first twelve, check digits by character code - 48).
        {"12ABC34501DE35", true},      {"12.ABC.345/01DE-35", true}, {"12ABC34501DE36", false},
        {"12abc34501de35", false},     {"12ABC34501DE3A", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cnpj);
        EXPECT_EQ(ValidaCNPJ(QString::fromLatin1(c.cnpj)), c.valido);
    }
}

TEST(ValidaEmail, Table)
{
    const struct {
        const char *email;
        bool valido;
    } casos[] = {
        {"loja@exemplo.com.br", true}, {"a.b_c-d@x-y.com", true}, {"a@bc.co", true},   {"a@b.co", false},   {"a@bc.d", false},
        {"@exemplo.com", false},       {"loja@@exemplo.com", false}, {"loja", false},  {"loja@exemplo", false},
        {"lo ja@exemplo.com", false},  {"loja+x@exemplo.com", false}, {"a@b.c", false}, {"", false},
        {"josé@exemplo.com", false},   {"loja@café.com.br", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.email);
        // Read as UTF-8 because two rows contain an accented letter.
        EXPECT_EQ(ValidaEmail(QString::fromUtf8(c.email)), c.valido);
    }
}

TEST(ValidaChaveAleatoria, Table)
{
    // Either letter case passes, but the hyphens are required, even with all 32 digits present.
    const struct {
        const char *chave;
        bool valido;
    } casos[] = {
        {"123e4567-e12b-12d1-a456-426655440000", true}, {"123E4567-E12B-12D1-A456-426655440000", true},
        {"123e4567e12b12d1a456426655440000", false},    {"123e4567-e12b-12d1-a456-42665544000", false},
        {"123e4567-e12b-12d1-a456-42665544000g", false}, {"123e4567-e12b-12d1-a456 426655440000", false},
        {"pedido-ação", false},                           {"", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.chave);
        EXPECT_EQ(ValidaChaveAleatoria(QString::fromUtf8(c.chave)), c.valido);
    }
}
