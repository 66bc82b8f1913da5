// The national municipality list with names and states: look-ups by code and by name.
#include "platform/base/Text.h"
#include "platform/fiscalutil/Municipio.h"

#include <QFile>
#include <QRegularExpression>

#include <map>

#include <gtest/gtest.h>

using namespace fiscalutil;

namespace {

// Checks the municipality table and its two look-ups against fixed samples, against each other and
// against the database seed. Hand-picked cases go through municipioPorCodigo, which gives a table
// row or nullptr, and codigoMunicipioPorNome, which gives a code or 0. A sweep over
// kMunicipiosIbge then holds both look-ups to each row, and the last test compares the rows with
// the seed's INSERT lines. The table's texts are UTF-16 and the expected ones UTF-8, so both
// become QString before they are compared.
QString texto(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(MunicipioNome, ByCodeGivesTheNameWithAccentsAndTheState)
{
    struct Caso { int codigo; const char *nome; const char *uf; } casos[] = {
        {3550308, "São Paulo", "SP"},
        {5300108, "Brasília", "DF"},
        {1100015, "Alta Floresta d'Oeste", "RO"},
        {4317103, "Sant'Ana do Livramento", "RS"},
        {2408409, "Olho-d'Água do Borges", "RN"},
        {3162500, "São João del Rei", "MG"},
        {2207900, "Pedro II", "PI"},
        {5222302, "Vila Propício", "GO"}, // the last of the list
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        const MunicipioIbge *m = municipioPorCodigo(c.codigo);
        // Stops the test on a miss, because the next lines dereference the pointer.
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(QString::fromUtf16(m->nome), texto(c.nome));
        EXPECT_EQ(QString::fromUtf16(m->uf), texto(c.uf));
    }
    // Near misses must not settle on a neighbour: 3550307 and 1100014 are one below a listed code,
    // 5300109 is one above, and 355030 is São Paulo's 3550308 without its last digit.
    for (int codigo : {0, -3550308, 3550307, 355030, 9999999, 1100014, 5300109})
        EXPECT_EQ(municipioPorCodigo(codigo), nullptr) << codigo;
}

TEST(MunicipioNome, ByNameIgnoresCaseAndAccentsOfNameAndState)
{
    // Accented capitals and small letters both occur, so folding has to cover letters outside
    // ASCII. Apostrophes and hyphens stay in the queries.
    struct Caso { const char *nome; const char *uf; int codigo; } casos[] = {
        {"São Paulo", "SP", 3550308},
        {"SAO PAULO", "sp", 3550308},
        {"são paulo", "Sp", 3550308},
        {"SÃO PAULO", "SP", 3550308},
        {"Brasilia", "DF", 5300108},
        {"SANT'ANA DO LIVRAMENTO", "RS", 4317103},
        {"olho-d'agua do borges", "RN", 2408409},
        {"Vila Propício", "GO", 5222302},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.nome) + "/" + c.uf);
        EXPECT_EQ(codigoMunicipioPorNome(texto(c.nome), texto(c.uf)), c.codigo);
    }
}

TEST(MunicipioNome, ByNameTakesTheMunicipalityOfTheGivenStateOnly)
{
    // "Bom Jesus" is a municipality of five states.
    struct Caso { const char *uf; int codigo; } casos[] = {
        {"PI", 2201903}, {"RN", 2401701}, {"PB", 2502201}, {"SC", 4202537}, {"RS", 4302303},
        {"SP", 0},       {"", 0},         {"EX", 0},
    };
    // The last three states have no such municipality, and the answer must be 0 instead of a code
    // from another state.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.uf);
        EXPECT_EQ(codigoMunicipioPorNome(u"Bom Jesus"_qs, texto(c.uf)), c.codigo);
    }
    // The whole name has to match: a listed name cut short or lengthened finds nothing.
    for (const char *nome : {"", "São Paul", "São Paulo do Sul", "EXTERIOR", "SP"})
        EXPECT_EQ(codigoMunicipioPorNome(texto(nome), u"SP"_qs), 0) << nome;
}

// Every name leads back to its own code, so no two municipalities of a state share a name once
// case and accents are set aside; the state always matches the first two digits of the code.
TEST(MunicipioNome, EveryMunicipalityIsFoundByItsNameAndByItsCode)
{
    // Holds the state first seen for each two-digit code prefix.
    std::map<int, QString> ufDoCodigo;
    for (int i = 0; i < kMunicipiosIbgeCount; ++i) {
        const MunicipioIbge &m = kMunicipiosIbge[i];
        const QString nome = QString::fromUtf16(m.nome), uf = QString::fromUtf16(m.uf);
        SCOPED_TRACE(m.codigo);
        // Compares addresses: the look-up must return the table's own row, not an equal one
        // elsewhere.
        ASSERT_EQ(municipioPorCodigo(m.codigo), &m);
        ASSERT_EQ(codigoMunicipioPorNome(nome, uf), m.codigo);
        ASSERT_EQ(codigoMunicipioPorNome(base::upperCase(base::removeAccents(nome)), uf), m.codigo);
        // try_emplace keeps an entry that already exists. 3550308 / 100000 is 35, so the first row
        // with prefix 35 stores its state and later ones are compared with it.
        ASSERT_EQ(ufDoCodigo.try_emplace(m.codigo / 100000, uf).first->second, uf);
        // Strictly ascending codes also rule out duplicates.
        if (i > 0) {
            ASSERT_LT(kMunicipiosIbge[i - 1].codigo, m.codigo);
        }
    }
}

// The shop database is seeded with the same IBGE list in upper case; both must agree row by row.
TEST(MunicipioNome, ListAgreesWithTheCitiesOfTheDatabaseSeed)
{
    QFile seed(qEnvironmentVariable("RIDA_SOURCE_DIR") + u"/db/90-seed.sql"_qs);
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly | QIODevice::Text)) << seed.fileName().toStdString();
    // The name group accepts a doubled quote, SQL's way of writing an apostrophe inside a text.
    // The trailing CODUF number must be there but is not compared.
    static const QRegularExpression linha(
        u"^INSERT INTO CIDADE \\(CODIGO, DESCRICAO, UF, CODUF\\) VALUES "_qs +
        u"\\((\\d+), '((?:[^']|'')+)', '(\\w\\w)', \\d+\\);$"_qs);
    int linhas = 0;
    while (!seed.atEnd()) {
        const QString l = QString::fromUtf8(seed.readLine()).trimmed();
        const auto m = linha.match(l);
        if (!m.hasMatch())
            continue;
        ++linhas;
        const int codigo = m.captured(1).toInt();
        SCOPED_TRACE(codigo);
        const MunicipioIbge *municipio = municipioPorCodigo(codigo);
        ASSERT_NE(municipio, nullptr);
        // Undoes the SQL quoting first, so D''OESTE is compared as D'OESTE. Accents still count
        // here, only case is levelled.
        EXPECT_EQ(base::upperCase(QString::fromUtf16(municipio->nome)), m.captured(2).replace(u"''"_qs, u"'"_qs));
        EXPECT_EQ(QString::fromUtf16(municipio->uf), m.captured(3));
    }
    // The loop only proves that seed rows exist in the table. The count catches table rows absent
    // from the seed, and also a seed whose lines no longer fit the pattern, which would otherwise
    // pass with nothing compared.
    EXPECT_EQ(linhas, kMunicipiosIbgeCount);
}
