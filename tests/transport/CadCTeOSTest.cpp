// The CT-e OS entry form's rules: a new row's values (no TAF), its number from the sequence road
// CT-e share, the five required keys and the charter in the order of "F5 | Salvar", and an open
// row changed in place while any other is refused.
#include "CTeOSFixture.h"

#include "core/Dados.h"
#include "platform/base/Error.h"
#include "transport/CadCTeOS.h"

#include <gtest/gtest.h>

namespace transporttest {
namespace {

// Runs the CT-e OS entry functions against the fixture's database: NovoCTeOS proposes a row,
// ConfereCTeOS names the first missing key, and SalvaCTeOS stores. The fixture's cteOS() saves a
// valid row, with the columns passed to it replacing its own, and coluna() reads the stored row
// back. The number follows this path too: a proposal shows it, and saving takes it from the
// sequence used by the road CT-e. Refusals on saving arrive as base::Error, so those tests check
// both the message and what the database still holds.
class CadCTeOS : public CTeOSTest {};

TEST_F(CadCTeOS, ANewRowStartsWithTheValuesOfTheFormAndNoTAF)
{
    const QVariantMap v = transport::NovoCTeOS(*dados);
    EXPECT_EQ(v.value(u"FKEMPRESA"_s).toInt(), 1);
    EXPECT_EQ(v.value(u"SERIE"_s).toInt(), 1);
    EXPECT_EQ(v.value(u"MODELO"_s).toInt(), 67);
    EXPECT_EQ(v.value(u"SITUACAO"_s).toString(), u"1"_s);
    EXPECT_EQ(v.value(u"DATA"_s).toDate(), QDate(2026, 3, 4));
    EXPECT_EQ(v.value(u"TIPOSERVICO"_s).toInt(), 5);
    EXPECT_EQ(v.value(u"RESPSEG"_s).toInt(), 0);
    EXPECT_EQ(v.value(u"FINALIDADE"_s).toInt(), 0);
    EXPECT_EQ(v.value(u"DOCUMENTO"_s).toString(), u"N"_s);
    EXPECT_TRUE(v.value(u"TAF"_s).toString().isEmpty()) << "no made-up TAF";
    EXPECT_TRUE(v.value(u"NROREGESTADUAL"_s).toString().isEmpty());
    for (const char *c : {"TOTAL", "RECEBIDO", "VPIS", "VCOFINS", "VINSS", "VIR", "VCLSS", "VTOTTIRB"})
        EXPECT_EQ(v.value(QLatin1String(c)).toInt(), 0) << c;
    EXPECT_EQ(v.value(u"NUMERO"_s).toInt(), 1) << "an empty series starts at 1";
    // A second proposal still shows 1 because NovoCTeOS only looks at the sequence. If it took a
    // number, every form opened and closed without saving would leave a gap.
    EXPECT_EQ(transport::NovoCTeOS(*dados).value(u"NUMERO"_s).toInt(), 1) << "shown, not taken";

    const int os = cteOS();
    EXPECT_EQ(coluna(os, u"NUMERO"_s).toInt(), 1);
    EXPECT_EQ(coluna(os, u"MODELO"_s).toInt(), 67);
    EXPECT_EQ(coluna(os, u"SITUACAO"_s).toString(), u"1"_s);
    EXPECT_EQ(coluna(os, u"TIPOSERVICO"_s).toInt(), 5);
}

TEST_F(CadCTeOS, TheOSNumberAfterRoadNumber57Is58)
{
    // With the sequence at 57, the road CT-e takes 57, the proposal shows 58, the saved OS takes
    // 58 and the next road CT-e gets 59.
    executa(u"update VENDAS_PARAMETROS set CTE_NUMERO = 57 where EMPRESA = 1"_s);
    const int rodo = conhecimento();
    ASSERT_EQ(coluna(rodo, u"NUMERO"_s).toInt(), 57);
    EXPECT_EQ(transport::NovoCTeOS(*dados).value(u"NUMERO"_s).toInt(), 58);
    const int os = cteOS();
    EXPECT_EQ(coluna(os, u"NUMERO"_s).toInt(), 58);
    EXPECT_EQ(coluna(conhecimento(), u"NUMERO"_s).toInt(), 59) << "the road CT-e goes on after it";
}

TEST_F(CadCTeOS, SaveAsksForTheFiveKeysAndTheCharterInOrder)
{
    // Each case spoils one column of an otherwise valid row, so the message can come from that
    // column alone. The TAF case has 6 digits where 12 are wanted.
    const struct {
        const char *coluna;
        QVariant valor;
        const char *mensagem;
    } casos[] = {{"FKTOMADOR", QVariant(), "Informe o Tomador do Serviço"},
                 {"FKTRANSPORTADOR", QVariant(), "Informe o Transportador"},
                 {"CFOP", QVariant(), "Informe o CFOP"},
                 {"CODMUNINI", QVariant(), "Informe o Municipio de Origem"},
                 {"CODMUNFIM", QVariant(), "Informe o Municipio de Destino"},
                 {"TAF", u"454545"_s, "Informe o TAF (12 dígitos) ou o Nº Registro Estadual (25 dígitos)!"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.coluna);
        try {
            cteOS({{QLatin1String(caso.coluna), caso.valor}});
            // ADD_FAILURE records the failure without throwing, so the catch below does not see it
            // and the remaining cases still run.
            ADD_FAILURE() << "saved";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(caso.mensagem));
        }
    }
    EXPECT_EQ(valor(u"select count(*) from CTE_MASTER"_s).toInt(), 0) << "nothing half-written";
    // Without origin and destination the origin is asked first; the field of the message is named.
    QVariantMap v{{u"FKTOMADOR"_s, 1}, {u"FKTRANSPORTADOR"_s, 1}, {u"CFOP"_s, 5353}, {u"CODMUNINI"_s, 3550308}};
    // The map lacks both the destination and the TAF, yet the destination is named: the charter
    // comes after the keys. The result is returned here, not thrown.
    const transport::ConferenciaCTeOS c = transport::ConfereCTeOS(v);
    EXPECT_EQ(c.mensagem, u"Informe o Municipio de Destino"_s);
    EXPECT_EQ(c.coluna, u"CODMUNFIM"_s);
    // An empty TAF passes when the state registration has its 25 digits; one of the two is enough.
    EXPECT_TRUE(cteOS({{u"TAF"_s, QString()}, {u"NROREGESTADUAL"_s, u"1234567890123456789012345"_s}}) > 0);
}

TEST_F(CadCTeOS, AnOpenRowIsChangedInPlaceAndAnyOtherIsRefused)
{
    const int os = cteOS();
    // CODIGO makes this a change to the stored row. NUMERO 999 is there to be ignored.
    QVariantMap v{{u"CODIGO"_s, os},         {u"FKTOMADOR"_s, 1},        {u"FKTRANSPORTADOR"_s, 1},
                  {u"CFOP"_s, 5353},         {u"CODMUNINI"_s, 3550308},  {u"CODMUNFIM"_s, 3550308},
                  {u"UFFIM"_s, u"SP"_s},     {u"TAF"_s, kTAF},           {u"TOTAL"_s, u"99.90"_s},
                  {u"NUMERO"_s, 999}};
    EXPECT_EQ(transport::SalvaCTeOS(*dados, v), os);
    EXPECT_EQ(coluna(os, u"UFFIM"_s).toString(), u"SP"_s);
    EXPECT_EQ(coluna(os, u"TOTAL"_s).value<base::Currency>(), base::Currency::fromString(u"99.90"_s));
    EXPECT_EQ(coluna(os, u"NUMERO"_s).toInt(), 1) << "the number is the sequence's, never typed";
    // The situation changes in the table while the map says nothing of it, so the refusal has to
    // come from the stored row.
    executa(u"update CTE_MASTER set SITUACAO = '2' where CODIGO = :C"_s, {{u"C"_s, os}});
    v[u"TOTAL"_s] = u"1.00"_s;
    try {
        transport::SalvaCTeOS(*dados, v);
        ADD_FAILURE() << "saved";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"CTe não pode ser alterado!"_s);
    }
    // The total is still 99.90, not the 1.00 of the refused save.
    EXPECT_EQ(coluna(os, u"TOTAL"_s).value<base::Currency>(), base::Currency::fromString(u"99.90"_s));
}

} // namespace
} // namespace transporttest
