// State registrations of every state: the examples each state's rule publishes (SINTEGRA pages
// of the SEFAZ), the same numbers with a wrong check digit, and numbers whose digits this test
// computes itself from the published weights.
#include "platform/fiscalutil/InscricaoEstadual.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace fiscalutil;

namespace {

struct Exemplo {
    const char *uf;
    const char *ie;
};

// Published examples, one or two per state, as the states print them.
const Exemplo kPublicados[] = {
    {"AC", "01.004.823/001-12"}, {"AL", "24000004-8"},         {"AP", "03.012.345-9"},
    {"AM", "99.999.999-0"},      {"BA", "123456-63"},          {"BA", "1000003-06"},
    {"CE", "06000001-5"},        {"DF", "07.300001.001-09"},   {"ES", "99999999-0"},
    {"GO", "10.987.654-7"},      {"MA", "12000038-5"},         {"MT", "0013000001-9"},
    {"MS", "28.311.594-7"},      {"MG", "062.307.904/0081"},   {"PA", "15-999999-5"},
    {"PB", "06000001-5"},        {"PR", "123.45678-50"},       {"PE", "0321418-40"},
    {"PE", "18.1.001.0000004-9"}, {"PI", "19.301.656-7"},      {"RJ", "99.999.99-3"},
    {"RN", "20.040.040-1"},      {"RN", "20.0.040.040-0"},     {"RS", "224/3658792"},
    {"RO", "0000000062521-3"},   {"RO", "101.62521-3"},        {"RR", "24006628-1"},
    {"SC", "251.040.852"},       {"SP", "110.042.490.114"},    {"SP", "P-01100424.3/002"},
    {"SE", "27123456-3"},        {"TO", "29.01.022783-6"},     {"TO", "29022783-6"},
};

// The same text with its last digit moved by one (9 becomes 0): one check digit wrong.
QString comUltimoDigitoErrado(QString ie)
{
    for (qsizetype i = ie.size() - 1; i >= 0; --i) {
        if (ie.at(i).isDigit()) {
            ie[i] = QChar(u'0' + (ie.at(i).unicode() - u'0' + 1) % 10);
            break;
        }
    }
    return ie;
}

} // namespace

TEST(InscricaoEstadual, PublishedExamplesOfEveryStateAreValid)
{
    QStringList estados;
    for (const auto &e : kPublicados) {
        SCOPED_TRACE(std::string(e.uf) + " " + e.ie);
        EXPECT_TRUE(ieValida(QString::fromLatin1(e.ie), QString::fromLatin1(e.uf)));
        estados << QString::fromLatin1(e.uf);
    }
    estados.removeDuplicates();
    EXPECT_EQ(estados.size(), 27);
}

TEST(InscricaoEstadual, WrongCheckDigitIsRefusedInEveryState)
{
    for (const auto &e : kPublicados) {
        // The rural producer's check digit is the one after the point; the last three digits are not.
        const QString ie = QString::fromLatin1(e.ie);
        const QString errado = ie.startsWith(u'P') ? QString(ie).replace(".3/", ".4/") : comUltimoDigitoErrado(ie);
        SCOPED_TRACE(std::string(e.uf) + " " + errado.toStdString());
        EXPECT_FALSE(ieValida(errado, QString::fromLatin1(e.uf)));
    }
}

TEST(InscricaoEstadual, ValidNumberOfOneStateIsRefusedForAnother)
{
    EXPECT_FALSE(ieValida("110.042.490.114", "MG"));
    EXPECT_FALSE(ieValida("062.307.904/0081", "SP"));
    EXPECT_FALSE(ieValida("240000048", "PA")); // prefix 24 belongs to AL and RR
    EXPECT_FALSE(ieValida("110042490114", "XX"));
    EXPECT_FALSE(ieValida("110042490114", ""));
}

TEST(InscricaoEstadual, LengthLettersEmptyAndExempt)
{
    struct Case { const char *ie; const char *uf; bool valid; } cases[] = {
        {"", "SP", false},           {"   ", "SP", false},        {"11004249011", "SP", false},
        {"1100424901140", "SP", false}, {"11004249O114", "SP", false}, {"P011004243002", "MG", false},
        {"ISENTO", "SP", true},      {"isento", "RJ", true},       {"ISENTA", "RJ", false},
        {"24000004", "AL", false},   {"23000004-8", "AL", false},  {"24100004-8", "AL", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.uf) + " '" + c.ie + "'");
        EXPECT_EQ(ieValida(QString::fromLatin1(c.ie), QString::fromLatin1(c.uf)), c.valid);
    }
}

// Digits computed here from the states' published weights for bases of our own choosing.
TEST(InscricaoEstadual, NumbersComputedFromPublishedWeights)
{
    auto mod11 = [](const QString &base, const QList<int> &pesos) {
        int soma = 0;
        for (int i = 0; i < pesos.size(); ++i)
            soma += (base.at(i).unicode() - u'0') * pesos.at(i);
        const int r = soma % 11;
        return QString::number(r < 2 ? 0 : 11 - r);
    };
    const QList<int> p98 = {9, 8, 7, 6, 5, 4, 3, 2};
    // Nine-digit states sharing weights 9..2 modulo 11.
    for (const char *uf : {"CE", "ES", "PB", "PI", "SC", "SE"}) {
        for (const QString &base : {QStringLiteral("12345678"), QStringLiteral("87654321"), QStringLiteral("25500001")}) {
            const QString ie = base + mod11(base, p98);
            SCOPED_TRACE(std::string(uf) + " " + ie.toStdString());
            EXPECT_TRUE(ieValida(ie, QString::fromLatin1(uf)));
            EXPECT_FALSE(ieValida(comUltimoDigitoErrado(ie), QString::fromLatin1(uf)));
        }
    }
    // Rio de Janeiro: weights 2,7,6,5,4,3,2 on seven digits.
    const QString rj = QStringLiteral("7812345") + mod11("7812345", {2, 7, 6, 5, 4, 3, 2});
    EXPECT_TRUE(ieValida(rj, "RJ"));
    // Rio Grande do Sul: weights 2,9,8,7,6,5,4,3,2 on nine digits.
    const QString rs = QStringLiteral("096123456") + mod11("096123456", {2, 9, 8, 7, 6, 5, 4, 3, 2});
    EXPECT_TRUE(ieValida(rs, "RS"));
    // Paraná: two digits, weights 3,2,7..2 then 4,3,2,7..2.
    QString pr = QStringLiteral("90123456");
    pr += mod11(pr, {3, 2, 7, 6, 5, 4, 3, 2});
    pr += mod11(pr, {4, 3, 2, 7, 6, 5, 4, 3, 2});
    EXPECT_TRUE(ieValida(pr, "PR"));
    // São Paulo: first digit weights 1,3,4,5,6,7,8,10 (rest's last digit), second 3,2,10..2.
    auto sp = [](const QString &base, const QList<int> &pesos) {
        int soma = 0;
        for (int i = 0; i < pesos.size(); ++i)
            soma += (base.at(i).unicode() - u'0') * pesos.at(i);
        return QString::number(soma % 11 % 10);
    };
    QString ieSp = QStringLiteral("53512345");
    ieSp += sp(ieSp, {1, 3, 4, 5, 6, 7, 8, 10}) + QStringLiteral("11");
    ieSp += sp(ieSp, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    EXPECT_TRUE(ieValida(ieSp, "SP"));
    EXPECT_FALSE(ieValida(comUltimoDigitoErrado(ieSp), "SP"));
}
