// Memo texts as templates write them: fields, variables, operators, functions and display formats.
#include "platform/base/Currency.h"
#include "platform/report/Layout.h"

#include <gtest/gtest.h>

namespace {

using report::DisplayFormat;

// Lays out a report with a single memo for each case and compares the printed text with the
// expected one. Each case brings the memo text and its display format, inputs() supplies one data
// row, one variable and a fixed print time, and printMemo() puts them through the layout step.
// Fields, arithmetic, functions and formats are therefore checked along the path a report takes,
// without drawing anything. The last test feeds extreme nesting and length through the same
// function.
struct MemoCase {
    const char *name;
    const char *text;
    DisplayFormat::Kind kind;
    const char *format;
    const char *expected;
    // Comes last with a default, so only a case that hides zeros has to mention it.
    bool hideZeros = false;
};
// ctest and gtest list the case by its name, not its bytes.
void PrintTo(const MemoCase &c, std::ostream *os) { *os << c.name; }

report::ReportInputs inputs()
{
    auto t = std::make_shared<report::Table>(
        QStringList{"NOME", "PRECO", "QTD", "ATIVO", "PESO", "DATA", "ZERO", "PAGO"});
    // The values follow the order of the column names above and differ in type, because a format
    // acts by type: a numeric mask changes QTD but leaves NOME alone.
    t->append({QStringLiteral("MARIA"), QVariant::fromValue(base::Currency::fromString("1234,5")), 3, QStringLiteral("S"),
               1.5, QDate(2026, 3, 5), 0, true});
    report::ReportInputs in;
    // Stored in lower case while the memos write frxDB, as parametro is against PARAMETRO, so the
    // cases also show that these names are matched without regard to case.
    in.datasets.insert(QStringLiteral("frxdb"), t);
    in.variables.insert(QStringLiteral("parametro"), QStringLiteral("X"));
    // A fixed moment gives the [Date] [Time] case a constant result; the single-digit hour and
    // minute show the zero padding.
    in.now = QDateTime(QDate(2026, 3, 5), QTime(9, 5, 7));
    return in;
}

// Lays out a report whose title holds one memo, and returns what the memo prints.
QString printMemo(const MemoCase &c)
{
    report::ObjectDef memo;
    memo.text = QString::fromUtf8(c.text);
    memo.width = 500;
    memo.height = 20;
    memo.displayFormat = {c.kind, QString::fromUtf8(c.format)};
    memo.hideZeros = c.hideZeros;
    report::BandDef title;
    // A title prints once and needs no dataset of its own, so the memo appears exactly one time.
    title.kind = report::BandDef::Kind::ReportTitle;
    title.height = 20;
    title.objects.push_back(memo);
    report::PageDef page;
    page.bands.push_back(title);
    report::Template t;
    t.pages.push_back(page);
    const report::PreparedReport r = report::layoutReport(t, inputs());
    for (const report::PreparedItem &item : r.pages.at(0).items) {
        if (item.kind == report::PreparedItem::Kind::Text)
            return report::finalText(item.text, r.pageCount());
    }
    // Differs from an empty string, so a case that expects nothing printed cannot pass because the
    // memo itself is missing.
    return QStringLiteral("<no text>");
}

class MemoTextTest : public testing::TestWithParam<MemoCase> {};

TEST_P(MemoTextTest, PrintsAsTheTemplateAsks)
{
    EXPECT_EQ(printMemo(GetParam()), QString::fromUtf8(GetParam().expected)) << GetParam().text;
}

using K = DisplayFormat::Kind;

// Square brackets mark an expression to replace, and angle brackets inside them mark a field used
// as an operand: 1234.5 * 3 gives 3703.5, printed as R$ 3.703,50. In cases such as <[1 / 0]> the
// outer angle brackets are plain text, there to show that nothing is printed between them. Copy
// counts from 1, so position 2 and length 3 of ABCDEF give BCD.
INSTANTIATE_TEST_SUITE_P(Memos, MemoTextTest, testing::Values(
    MemoCase{"MoneyMask", "[frxDB.\"PRECO\"]", K::Numeric, "R$ #,##0.00", "R$ 1.234,50"},
    MemoCase{"MoneyMaskOnArithmetic", "[<frxDB.\"PRECO\"> * <frxDB.\"QTD\">]", K::Numeric, "R$ #,##0.00", "R$ 3.703,50"},
    MemoCase{"FormatSpecifierN", "[frxDB.\"PRECO\"]", K::Numeric, "%2.2n", "1.234,50"},
    MemoCase{"FormatSpecifierM", "[frxDB.\"PRECO\"]", K::Numeric, "%2.2m", "R$ 1.234,50"},
    MemoCase{"NoFormatKeepsShortestDigits", "[frxDB.\"PRECO\"] / [frxDB.\"QTD\"] / [frxDB.\"PESO\"]", K::Text, "", "1234,5 / 3 / 1,5"},
    MemoCase{"TextAroundFieldsAndVariables", "Cliente: [frxDB.\"NOME\"] - [PARAMETRO]", K::Text, "", "Cliente: MARIA - X"},
    MemoCase{"FormatLeavesTextAlone", "[frxDB.\"NOME\"]: [frxDB.\"QTD\"]", K::Numeric, "0.00", "MARIA: 3,00"},
    MemoCase{"Iif", "[IIF(<frxDB.\"ATIVO\"> = 'S', 'Ativo', 'Inativo')]", K::Text, "", "Ativo"},
    MemoCase{"QuotedQuote", "['It''s' + ' ok']", K::Text, "", "It's ok"},
    MemoCase{"FormatFloatFunction", "[FormatFloat('#,##0.000', <frxDB.\"PESO\">)]", K::Text, "", "1,500"},
    MemoCase{"DateFunction", "[FormatDateTime('dd/mm/yyyy', <frxDB.\"DATA\">)]", K::Text, "", "05/03/2026"},
    MemoCase{"DateDisplayFormat", "[frxDB.\"DATA\"]", K::DateTime, "dd/mm/yy", "05/03/26"},
    MemoCase{"DateAndTimeOfThePrint", "[Date] [Time]", K::Text, "", "05/03/2026 09:05:07"},
    MemoCase{"Division", "[10 / 4]", K::Text, "", "2,5"},
    MemoCase{"IntegerDivision", "[10 div 4] [10 mod 4]", K::Text, "", "2 2"},
    MemoCase{"DivisionByZeroPrintsNothing", "<[1 / 0]>", K::Text, "", "<>"},
    MemoCase{"Copy", "[Copy('ABCDEF', 2, 3)]", K::Text, "", "BCD"},
    MemoCase{"UpperCaseKeepsAccents", "[UpperCase('ação')]", K::Text, "", "AÇÃO"},
    MemoCase{"Comparison", "[<frxDB.\"PRECO\"> > 1000]", K::Text, "", "True"},
    MemoCase{"BooleanFormat", "[frxDB.\"PAGO\"]", K::Boolean, "Não,Sim", "Sim"},
    MemoCase{"UnknownVariablePrintsNothing", "<[NaoExiste]>", K::Text, "", "<>"},
    MemoCase{"UnknownFieldPrintsNothing", "<[frxDB.\"NAOEXISTE\"]>", K::Text, "", "<>"},
    MemoCase{"UnknownDatasetPrintsNothing", "<[frxOutro.\"NOME\"]>", K::Text, "", "<>"},
    MemoCase{"NotAnExpressionIsShownAsWritten", "[(1 +]", K::Text, "", "[(1 +]"},
    MemoCase{"UnclosedBracketIsText", "Total [", K::Text, "", "Total ["},
    MemoCase{"BracketsInsideQuotes", "[IIF(1 = 1, '[ok]', 'no')]", K::Text, "", "[ok]"},
    MemoCase{"HideZeros", "[frxDB.\"ZERO\"]", K::Numeric, "#,##0.00", "", true},
    MemoCase{"ZeroShownWithoutHideZeros", "[frxDB.\"ZERO\"]", K::Numeric, "#,##0.00", "0,00"},
    MemoCase{"PageNumbers", "[Page#]/[TotalPages#]", K::Text, "", "1/1"}),

    [](const testing::TestParamInfo<MemoCase> &info) { return std::string(info.param.name); });

TEST(MemoText, DeepNestingAndLongChains_AreShownAsWrittenInsteadOfExhaustingTheStack)
{
    // Fifty levels are still evaluated and give 7, so the limit leaves ordinary nesting alone. The
    // array needs a name because the case keeps only a pointer into it.
    const QByteArray shallow = "[" + QByteArray("(").repeated(50) + "7" + QByteArray(")").repeated(50) + "]";
    EXPECT_EQ(printMemo({"", shallow.constData(), K::Text, "", ""}), QStringLiteral("7"));
    // At 100000 levels the memo is printed unchanged, brackets included, like any other text that
    // is not a valid expression.
    const QByteArray deep = "[" + QByteArray("(").repeated(100000) + "7" + QByteArray(")").repeated(100000) + "]";
    EXPECT_EQ(printMemo({"", deep.constData(), K::Text, "", ""}), QString::fromLatin1(deep));
    // The sum has no parentheses at all, so its length alone must lead to the same result; a limit
    // on nested parentheses would not catch it.
    const QByteArray chain = "[1" + QByteArray("+1").repeated(200000) + "]";
    EXPECT_EQ(printMemo({"", chain.constData(), K::Text, "", ""}), QString::fromLatin1(chain));
}

} // namespace
