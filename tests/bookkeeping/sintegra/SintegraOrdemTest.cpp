// The order and sums registers 50, 54 and 74 take in the program, held against the engine's own
// ORDER BY and SUM on the same values: the file must come out as when the engine grouped them.
#include "bookkeeping/SintegraOrdem.h"

#include "platform/db/Query.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>

using bookkeeping::sintegra::comparaTexto;
using bookkeeping::sintegra::Decimal;
using bookkeeping::sintegra::Texto;
using bookkeeping::sintegra::textoDe;

namespace {

class SintegraOrdem : public testsupport::DatabaseTest {
protected:
    // One row per value through the engine: "select <coluna> from (v0 union all v1 ...) <fim>".
    void abre(db::Query &q, const QString &tipo, const QVariantList &valores, const QString &fim)
    {
        QStringList partes;
        for (qsizetype i = 0; i < valores.size(); ++i)
            partes << QStringLiteral("select cast(:v%1 as %2) as v from rdb$database").arg(i).arg(tipo);
        q.setSql(QStringLiteral("select v from (%1) %2").arg(partes.join(QStringLiteral(" union all ")), fim));
        for (qsizetype i = 0; i < valores.size(); ++i)
            q.paramByName(QStringLiteral("v%1").arg(i)).setValue(valores.at(i));
        q.open();
    }
};

TEST_F(SintegraOrdem, TextsInTheEnginesOrder)
{
    // Digits as text, case, accents, a control character below the blank, a character above the
    // surrogates and one beyond them (UTF-16 and code points order these two differently), NULL.
    const QVariantList valores{QStringLiteral("B"),  QStringLiteral("A"),      QStringLiteral("AB"),
                               QStringLiteral("A\u0001"), QStringLiteral("a"), QStringLiteral("Á"),
                               QStringLiteral("10"), QStringLiteral("9"),      QStringLiteral("1"),
                               QVariant(),           QStringLiteral("é"),      QStringLiteral("\uFFFD"),
                               QStringLiteral("😀"), QStringLiteral("A B"),    QString()};
    db::Query q(connection());
    q.setReadOnly(true);
    abre(q, QStringLiteral("varchar(10)"), valores, QStringLiteral("order by v"));
    std::vector<Texto> motor;
    for (q.first(); !q.eof(); q.next())
        motor.push_back(textoDe(q.field(0)));
    ASSERT_EQ(motor.size(), size_t(valores.size()));

    std::vector<Texto> nosso = motor;
    std::reverse(nosso.begin(), nosso.end());
    std::stable_sort(nosso.begin(), nosso.end(), [](const Texto &a, const Texto &b) { return comparaTexto(a, b) < 0; });
    for (size_t i = 0; i < motor.size(); ++i) {
        EXPECT_EQ(nosso[i].nulo, motor[i].nulo) << i;
        EXPECT_EQ(nosso[i].valor, motor[i].valor) << i;
    }
}

TEST_F(SintegraOrdem, TrailingBlanksDoNotPartTexts_AsInTheEnginesGrouping)
{
    db::Query q(connection());
    q.setReadOnly(true);
    abre(q, QStringLiteral("varchar(10)"), {QStringLiteral("A"), QStringLiteral("A  "), QStringLiteral("A\t")},
         QStringLiteral("group by v order by v"));
    EXPECT_EQ(q.recordCount(), 2); // "A" and "A  " are one group; "A\t" sorts before it
    EXPECT_EQ(comparaTexto({QStringLiteral("A"), false}, {QStringLiteral("A  "), false}), 0);
    EXPECT_LT(comparaTexto({QStringLiteral("A\t"), false}, {QStringLiteral("A"), false}), 0);
    EXPECT_GT(comparaTexto({QStringLiteral(""), false}, {QString(), true}), 0);
}

TEST_F(SintegraOrdem, SumsKeepTheColumnsScaleUntilTheEnd)
{
    // Three values whose fifth place rounds up one by one, but not in their sum; and a column of
    // three places added to it, as a union of the two sources gives.
    const QVariantList seis{QStringLiteral("0.00005"), QStringLiteral("0.00005"), QStringLiteral("0.00005"),
                            QStringLiteral("-1.123456")};
    db::Query q(connection());
    q.setReadOnly(true);
    abre(q, QStringLiteral("numeric(18,6)"), seis, {});
    Decimal soma;
    for (q.first(); !q.eof(); q.next())
        soma += Decimal::de(q.field(0));
    db::Query motor(connection());
    motor.setReadOnly(true);
    motor.setSql(QStringLiteral("select sum(v) from (select v from (%1) x)").arg(QStringLiteral(
        "select cast('0.00005' as numeric(18,6)) as v from rdb$database union all select cast('0.00005' as"
        " numeric(18,6)) from rdb$database union all select cast('0.00005' as numeric(18,6)) from rdb$database"
        " union all select cast('-1.123456' as numeric(18,6)) from rdb$database")));
    motor.open();
    EXPECT_EQ(soma.moeda(), motor.field(0).asCurrency());
    EXPECT_EQ(soma.moeda().toString(), QStringLiteral("-1.1233")); // rounded one by one: -1.1232

    abre(q, QStringLiteral("numeric(18,3)"), {QStringLiteral("2.125")}, {});
    soma += Decimal::de(q.field(0));
    EXPECT_EQ(soma.escala, 6);
    EXPECT_EQ(soma.bruto, -1123456 + 150 + 2125000);
    EXPECT_GT(Decimal::de(q.field(0)).compara(soma), 0);
    EXPECT_EQ(soma.compara(soma), 0);
}

TEST_F(SintegraOrdem, ReadsEveryDigitOfTheColumn)
{
    // Each value as the engine holds it, read back to the last digit: small and large, signed,
    // at the edge where the reading changes its way, and at the column's limits.
    struct Caso {
        const char *tipo, *valor;
        qint64 bruto;
    };
    const Caso casos[] = {
        {"numeric(18,2)", "0.01", 1},
        {"numeric(18,2)", "-12345678.99", -1234567899},
        {"numeric(18,2)", "9999999999999999.99", 999999999999999999},
        {"numeric(18,3)", "-0.001", -1},
        {"numeric(18,4)", "922337203685477.5807", 9223372036854775807},
        {"numeric(18,6)", "0.000001", 1},
        {"numeric(18,6)", "-1.123456", -1123456},
        {"numeric(18,6)", "99999999.999999", 99999999999999},
        {"numeric(18,6)", "-100000000.000001", -100000000000001},
        {"numeric(18,6)", "123456789012.345678", 123456789012345678},
        {"numeric(18,6)", "9223372036854.775807", 9223372036854775807},
        {"numeric(18,8)", "12345.67890123", 1234567890123},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.tipo), QString::fromLatin1(c.valor)).toStdString());
        db::Query q(connection());
        q.setReadOnly(true);
        abre(q, QString::fromLatin1(c.tipo), {QString::fromLatin1(c.valor)}, {});
        const Decimal d = Decimal::de(q.field(0));
        EXPECT_EQ(d.bruto, c.bruto);
        EXPECT_EQ(d.escala, q.field(0).scale());
    }
}

} // namespace
