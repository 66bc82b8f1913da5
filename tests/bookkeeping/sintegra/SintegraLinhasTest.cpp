// The Sintegra line builders against the record layouts of the Convênio ICMS 57/95 manual: each
// field at its position and width (the positions below are the manual's), the values that cannot
// be written refused with the register, document and field named.
#include "bookkeeping/SintegraLinhas.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <functional>

using namespace bookkeeping;
using base::Currency;

namespace {

// One expected field of a line. The length of esperado is also the width checked, so padding
// blanks and zeros have to be written out in it.
struct Campo {
    int posicao; // from 1, as the manual counts
    QString esperado;
};

// Amounts are given as text with a decimal point, so no binary floating-point value comes between
// the test and the Currency.
Currency c(const char *texto)
{
    return Currency::fromString(QString::fromLatin1(texto));
}

// Checks a whole line against its table of fields. proxima holds the position where the next field
// must start: {1, "10"} moves it to 3, so the next entry has to be at 3. A gap, an overlap or a
// wrong width in the table fails as surely as a wrong text.
void confere(const QString &linha, const QList<Campo> &campos)
{
    // A wrong length ends this function at once, but not the test that called it.
    ASSERT_EQ(linha.size(), 126) << linha.toStdString();
    int proxima = 1;
    for (const Campo &campo : campos) {
        SCOPED_TRACE(campo.posicao);
        // The table covers the line field after field, without gaps.
        EXPECT_EQ(campo.posicao, proxima);
        // Positions count from 1 and mid() from 0, hence the minus one.
        EXPECT_EQ(linha.mid(campo.posicao - 1, campo.esperado.size()), campo.esperado);
        proxima = campo.posicao + int(campo.esperado.size());
    }
    // The last field has to end at 126, which leaves proxima one past it; a table that stops early
    // fails here.
    EXPECT_EQ(proxima, 127);
}

// Runs a builder that is expected to refuse and returns the message of its error. If nothing is
// thrown, the test is marked as failed and the empty text returned also fails the caller's checks.
// Exceptions of other types are not caught here.
QString recusa(const std::function<void()> &gera)
{
    try {
        gera();
    } catch (const base::Error &e) {
        return e.message();
    }
    ADD_FAILURE() << "a linha foi escrita";
    return {};
}

// A purchase that every field of register 50 accepts. Tests take a copy and change the field they
// are about, so a refusal can be traced to that change. The amounts agree with each other: 1000 of
// base and 180.5 of other make the 1180.5 total, and 180 is 18% of the base.
Registro50 nota50()
{
    Registro50 r;
    // Goes into no field of the line; it is the text by which an error message names the document.
    r.documento = QStringLiteral("nota 1234567, série 1, modelo 55, compra");
    r.cnpj = QStringLiteral("12.345.678/0001-95");
    r.ie = QStringLiteral("123.456.789");
    r.data = QDate(2025, 3, 5);
    r.uf = QStringLiteral("SP");
    r.modelo = QStringLiteral("55");
    r.serie = QStringLiteral("1");
    r.numero = QStringLiteral("1234567");
    r.cfop = QStringLiteral("1102");
    r.emitente = QStringLiteral("T");
    r.total = c("1180.5");
    r.base = c("1000");
    r.icms = c("180");
    r.outras = c("180.5");
    r.aliquota = c("18");
    return r;
}

} // namespace

// The members are given in declaration order, without names, so a member added or moved in
// Registro10 shifts the values here.
TEST(SintegraLinhas, Registro10_PositionsOfTheMasterRecord)
{
    // The second member holds only blanks, and the line must then say ISENTO, filled up to
    // fourteen positions.
    Registro10 r{QStringLiteral("12.345.678/0001-95"), QStringLiteral("  "), QStringLiteral("EMPRESA DEMONSTRAÇÃO LTDA"),
                 QStringLiteral("CURITIBA"), QStringLiteral("PR"), QStringLiteral("(41) 99876-5432"),
                 QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("1"), QDate(2025, 3, 1), QDate(2025, 3, 31)};
    // Punctuation is dropped from the CNPJ and the phone, and texts are filled with blanks on the
    // right. The name has 25 characters, so ten blanks complete its 35; accented letters take one
    // position each. Of the phone's eleven digits the last is the one lost.
    confere(LinhaRegistro10(r), {{1, "10"},
                                 {3, "12345678000195"},
                                 {17, "ISENTO        "},
                                 {31, QStringLiteral("EMPRESA DEMONSTRAÇÃO LTDA").leftJustified(35)},
                                 {66, QStringLiteral("CURITIBA").leftJustified(30)},
                                 {96, "PR"},
                                 {98, "4199876543"}, // eleven digits, the layout's ten kept
                                 {108, "20250301"},
                                 {116, "20250331"},
                                 {124, "3"},
                                 {125, "3"},
                                 {126, "1"}});
}

TEST(SintegraLinhas, Registro11_PositionsOfTheAddress)
{
    Registro11 r{QStringLiteral("RUA XV DE NOVEMBRO"), QStringLiteral("123"), QStringLiteral("SALA 4"),
                 QStringLiteral("CENTRO HISTÓRICO DE CURITIBA"), QStringLiteral("80020-310"),
                 QStringLiteral("MARIA"), QStringLiteral("(41) 3333-4444")};
    // Three ways of fitting a field meet here: the number 123 gets zeros on the left up to five
    // digits, the district is cut at fifteen characters, and the ten phone digits get two zeros in
    // front. The phone field is twelve wide here, against ten in register 10.
    confere(LinhaRegistro11(r), {{1, "11"},
                                 {3, QStringLiteral("RUA XV DE NOVEMBRO").leftJustified(34)},
                                 {37, "00123"},
                                 {42, QStringLiteral("SALA 4").leftJustified(22)},
                                 {64, "CENTRO HISTÓRIC"},
                                 {79, "80020310"},
                                 {87, QStringLiteral("MARIA").leftJustified(28)},
                                 {115, "004133334444"}});
}

TEST(SintegraLinhas, Registro50_PositionsAndExemptParticipant)
{
    // Amounts are written in cents without a separator, so 1180.5 becomes 118050 after seven
    // zeros, and the rate of 18 becomes 1800. Of the seven-digit number the last six are kept. The
    // exempt amount at 96 and the N at 126 are not set by nota50(), so they show the record's
    // defaults.
    confere(LinhaRegistro50(nota50()), {{1, "50"},
                                        {3, "12345678000195"},
                                        {17, "123456789     "},
                                        {31, "20250305"},
                                        {39, "SP"},
                                        {41, "55"},
                                        {43, "1  "},
                                        {46, "234567"},
                                        {52, "1102"},
                                        {56, "T"},
                                        {57, "0000000118050"},
                                        {70, "0000000100000"},
                                        {83, "0000000018000"},
                                        {96, "0000000000000"},
                                        {109, "0000000018050"},
                                        {122, "1800"},
                                        {126, "N"}});
    // The same record with an ie of blanks only, a short number and a dotted CFOP: ISENTO, zeros
    // on the left and the dot removed are expected in turn.
    Registro50 semIe = nota50();
    semIe.ie = QStringLiteral("   ");
    semIe.numero = QStringLiteral("77");
    semIe.cfop = QStringLiteral("5.102");
    const QString linha = LinhaRegistro50(semIe);
    // mid() counts from 0, so 16, 45 and 51 are the positions 17, 46 and 52 of the table above.
    EXPECT_EQ(linha.mid(16, 14), QStringLiteral("ISENTO        "));
    EXPECT_EQ(linha.mid(45, 6), QStringLiteral("000077"));
    EXPECT_EQ(linha.mid(51, 4), QStringLiteral("5102"));
}

// A participant and an informant whose CNPJ has letters: the field holds its fourteen characters
// as the registry issues them, punctuation stripped and letters kept.
TEST(SintegraLinhas, AlphanumericCnpj_KeepsItsLetters)
{
    // Without its punctuation the value has exactly fourteen characters, so nothing is padded or
    // cut and a lost letter would show.
    Registro50 r = nota50();
    r.cnpj = QStringLiteral("12.ABC.345/01DE-35");
    EXPECT_EQ(LinhaRegistro50(r).mid(2, 14), QStringLiteral("12ABC34501DE35"));
    Registro10 m{QStringLiteral("AB.1CD.2EF/0001-70"), QStringLiteral("ISENTO"), QStringLiteral("EMPRESA NOVA LTDA"),
                 QStringLiteral("CURITIBA"), QStringLiteral("PR"), QStringLiteral("(41) 3333-4444"),
                 QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("1"), QDate(2026, 8, 1), QDate(2026, 8, 31)};
    EXPECT_EQ(LinhaRegistro10(m).mid(2, 14), QStringLiteral("AB1CD2EF000170"));
}

// ie is left unset and must come out as fourteen blanks, where register 50 writes ISENTO for a
// blank one.
TEST(SintegraLinhas, Registro53_PositionsAndBlankParticipantIe)
{
    Registro53 r;
    // Eleven digits in a field of fourteen: three zeros are put in front.
    r.cnpj = QStringLiteral("123.456.789-09");
    r.data = QDate(2025, 3, 7);
    r.uf = QStringLiteral("PR");
    r.modelo = QStringLiteral("55");
    // The blanks around the series are trimmed before the field is filled, which gives the 1
    // followed by two blanks.
    r.serie = QStringLiteral(" 1 ");
    r.numero = QStringLiteral("987");
    r.cfop = QStringLiteral("1403");
    r.emitente = QStringLiteral("T");
    r.baseSt = c("150");
    r.icmsRetido = c("9.75");
    // The zeros at 83, the N at 96 and the blank at 97 belong to fields the test does not set.
    confere(LinhaRegistro53(r), {{1, "53"},
                                 {3, "00012345678909"},
                                 {17, QString(14, u' ')},
                                 {31, "20250307"},
                                 {39, "PR"},
                                 {41, "55"},
                                 {43, "1  "},
                                 {46, "000987"},
                                 {52, "1403"},
                                 {56, "T"},
                                 {57, "0000000015000"},
                                 {70, "0000000000975"},
                                 {83, "0000000000000"},
                                 {96, "N"},
                                 {97, " "},
                                 {98, QString(29, u' ')}});
}

// Both codes are filled at first: csosn wins, and 102 is written although cstIcms holds 000.
TEST(SintegraLinhas, Registro54_PositionsAndCsosnChoice)
{
    Registro54 r;
    r.cnpj = QStringLiteral("12345678000195");
    r.modelo = QStringLiteral("55");
    r.serie = QStringLiteral("1");
    r.numero = QStringLiteral("55");
    r.cfop = QStringLiteral("5102");
    r.cstIcms = QStringLiteral("000");
    r.csosn = QStringLiteral("102");
    r.item = 7;
    r.produto = QStringLiteral("42");
    r.quantidade = c("2.5");
    r.valor = c("25");
    r.desconto = c("1");
    r.base = c("24");
    r.ipi = c("0.5");
    r.aliquota = c("12");
    // Quantity has three implied decimals and the amounts two, so 2.5 is written as 2500 and 25
    // also ends in 2500. The item number takes three digits. The zeros at 99 come from a field not
    // set here.
    confere(LinhaRegistro54(r), {{1, "54"},
                                 {3, "12345678000195"},
                                 {17, "55"},
                                 {19, "1  "},
                                 {22, "000055"},
                                 {28, "5102"},
                                 {32, "102"},
                                 {35, "007"},
                                 {38, QStringLiteral("42").leftJustified(14)},
                                 {52, "00000002500"},
                                 {63, "000000002500"},
                                 {75, "000000000100"},
                                 {87, "000000002400"},
                                 {99, "000000000000"},
                                 {111, "000000000050"},
                                 {123, "1200"}});
    // With csosn empty the line falls back on cstIcms, of which the first three characters are
    // written: 0601 gives 060.
    r.csosn = QString();
    r.cstIcms = QStringLiteral("0601");
    EXPECT_EQ(LinhaRegistro54(r).mid(31, 3), QStringLiteral("060"));
}

TEST(SintegraLinhas, Registro61And61R_Positions)
{
    Registro61 r;
    r.modelo = QStringLiteral("65");
    r.subserie = QStringLiteral("1");
    r.emissao = QDate(2025, 3, 20);
    // The two numbers show both directions of the six-digit field: 10 gets zeros in front, 1234567
    // loses its first digit.
    r.numeroInicial = 10;
    r.numeroFinal = 1234567;
    r.total = c("300");
    r.base = c("300");
    r.icms = c("54");
    r.aliquota = c("18");
    // No participant is named, so the 28 positions after the type are blank. The ICMS amount at 84
    // is twelve wide, one less than the amounts before it. The D at 41 is written without the test
    // giving a series.
    confere(LinhaRegistro61(r), {{1, "61"},
                                 {3, QString(28, u' ')},
                                 {31, "20250320"},
                                 {39, "65"},
                                 {41, "D  "},
                                 {44, "1 "},
                                 {46, "000010"},
                                 {52, "234567"},
                                 {58, "0000000030000"},
                                 {71, "0000000030000"},
                                 {84, "000000005400"},
                                 {96, "0000000000000"},
                                 {109, "0000000000000"},
                                 {122, "1800"},
                                 {126, " "}});
    Registro61R m;
    m.mesAno = QStringLiteral("032025");
    m.produto = QStringLiteral("7");
    m.quantidade = c("3");
    m.valor = c("45.9");
    m.base = c("45.9");
    m.aliquota = c("18");
    // The type takes three characters here, so the next field starts at 4. The quantity keeps
    // three decimals in 13 positions, while value and base have two decimals in 16: 45.9 becomes
    // 4590 after zeros.
    confere(LinhaRegistro61R(m), {{1, "61R"},
                                  {4, "032025"},
                                  {10, QStringLiteral("7").leftJustified(14)},
                                  {24, "0000000003000"},
                                  {37, "0000000000004590"},
                                  {53, "0000000000004590"},
                                  {69, "1800"},
                                  {73, QString(54, u' ')}});
}

TEST(SintegraLinhas, Registro74And75_Positions)
{
    Registro74 r;
    r.produto = QStringLiteral("15");
    r.data = QDate(2024, 12, 31);
    r.quantidade = c("12.5");
    r.valor = c("31.25");
    r.ufProprietario = QStringLiteral("PR");
    // 12.5 with three decimals gives 12500 and 31.25 with two gives 3125, both in 13 positions.
    // The fields at 51, 52 and 66 are not set by the test and show what is written by default: 1,
    // fourteen zeros, fourteen blanks.
    confere(LinhaRegistro74(r), {{1, "74"},
                                 {3, "20241231"},
                                 {11, QStringLiteral("15").leftJustified(14)},
                                 {25, "0000000012500"},
                                 {38, "0000000003125"},
                                 {51, "1"},
                                 {52, "00000000000000"},
                                 {66, QString(14, u' ')},
                                 {80, "PR"},
                                 {82, QString(45, u' ')}});
    Registro75 p;
    p.produto = QStringLiteral("15");
    p.ncm = QStringLiteral("2202.10.00");
    // Blanks at both ends are there to be trimmed; otherwise the text would start two positions
    // late.
    p.descricao = QStringLiteral("  REFRIGERANTE LATA 350ML  ");
    p.inicio = QDate(2025, 3, 1);
    p.fim = QDate(2025, 3, 31);
    p.unidade = QStringLiteral("UN");
    // Unlike the CNPJ, the ncm keeps its dots, and they count towards its eight positions. The
    // rates and the base from 100 on are not set and come out as zeros.
    confere(LinhaRegistro75(p), {{1, "75"},
                                 {3, "20250301"},
                                 {11, "20250331"},
                                 {19, QStringLiteral("15").leftJustified(14)},
                                 {33, "2202.10."}, // as stored, cut to the field
                                 {41, QStringLiteral("REFRIGERANTE LATA 350ML").leftJustified(53)},
                                 {94, "UN    "},
                                 {100, "00000"},
                                 {105, "0000"},
                                 {109, "00000"},
                                 {114, "0000000000000"}});
}

// With all counts at zero no type gets an entry. The total of 3 is registers 10 and 11 plus this
// line itself. A null second argument leaves blanks, not ISENTO.
TEST(SintegraLinhas, Registro90_EmptyPeriodHasOneLineOfThree)
{
    const QStringList linhas = LinhaRegistro90(QStringLiteral("12.345.678/0001-95"), QString(), {});
    // The test must stop on a wrong size, because the lines are indexed below.
    ASSERT_EQ(linhas.size(), 1);
    confere(linhas[0], {{1, "90"}, {3, "12345678000195"}, {17, QString(14, u' ')}, {31, "9900000003"},
                        {41, QString(85, u' ')}, {126, "1"}});
}

// Any count above zero brings a second line: the first holds the counts by type, the last the
// overall total.
TEST(SintegraLinhas, Registro90_TotalsLineCounts61RUnder61)
{
    Contagem90 c;
    c.r50 = 2;
    c.r54 = 3;
    c.r61 = 1;
    c.r61R = 2;
    c.r75 = 4;
    const QStringList linhas = LinhaRegistro90(QStringLiteral("12345678000195"), QStringLiteral("123.456.789"), c);
    ASSERT_EQ(linhas.size(), 2);
    // Each entry is two digits of type and eight of count. 61 and 61R share one entry, 1 + 2 = 3,
    // so four entries take 40 positions and the blanks start at 71. Position 126 holds the number
    // of type-90 lines, the same on both.
    confere(linhas[0], {{1, "90"}, {3, "12345678000195"}, {17, "123456789     "},
                        {31, "5000000002540000000361000000037500000004"}, {71, QString(55, u' ')}, {126, "2"}});
    // 2 + 3 + 1 + 2 + 4 lines, registers 10 and 11, and the two type-90 lines.
    EXPECT_EQ(linhas[1].mid(30, 10), QStringLiteral("9900000016"));
    EXPECT_EQ(linhas[1].right(1), QStringLiteral("2"));
}

// 0.005 has to become one cent and 0.004 none. A quantity rounds at the third decimal instead:
// 1.0005 becomes 1.001, written as 1001.
TEST(SintegraLinhas, AmountsRoundHalfAwayAndQuantitiesKeepThousandths)
{
    Registro50 r = nota50();
    r.total = c("0.005");
    r.outras = c("0.004");
    const QString linha = LinhaRegistro50(r);
    EXPECT_EQ(linha.mid(56, 13), QStringLiteral("0000000000001"));
    EXPECT_EQ(linha.mid(108, 13), QStringLiteral("0000000000000"));
    Registro61R m;
    m.mesAno = QStringLiteral("032025");
    m.quantidade = c("1.0005");
    EXPECT_EQ(LinhaRegistro61R(m).mid(23, 13), QStringLiteral("0000000001001"));
}

TEST(SintegraLinhas, TextFieldsKeepTheirWidthWhateverTheyHold)
{
    // The line break inside the name would split the record in two if it were written as it is.
    Registro10 r{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("LOJA\r\nNOVA 😀"), QStringLiteral("SÃO PAULO"),
                 QStringLiteral("SP"), QString(), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("1"),
                 QDate(2025, 3, 1), QDate(2025, 3, 31)};
    const QString linha = LinhaRegistro10(r);
    ASSERT_EQ(linha.size(), 126);
    // Carriage return and line feed each become a blank. The emoji takes two UTF-16 units in a
    // QString and gives two question marks, so the length of the text stays the same and the
    // fields after it do not move.
    EXPECT_EQ(linha.mid(30, 14), QStringLiteral("LOJA  NOVA ?? "));
    EXPECT_EQ(linha.mid(65, 9), QStringLiteral("SÃO PAULO"));
}

// What the file cannot hold stops the generation with the register, the document and the field.
TEST(SintegraLinhas, RefusesWhatDoesNotFitOrLostItsSign)
{
    // A refusal to provoke: gera builds the record and writes its line, and every text in trechos
    // must appear in the message.
    struct Caso {
        const char *nome;
        std::function<void()> gera;
        QStringList trechos;
    };
    // The long amounts are just one digit too many once the decimals are counted: 100000000000 in
    // cents has 14 digits for 13 positions, and so has the quantity 10000000000 in thousandths.
    // The street number has six digits for five and the phone thirteen for twelve. These are
    // refused, whereas a long document number is cut to its last six digits.
    const QList<Caso> casos{
        {"total longer than 13 digits", [] { auto r = nota50(); r.total = c("100000000000"); LinhaRegistro50(r); },
         {"Registro 50", "nota 1234567, série 1, modelo 55, compra", "Valor total", "13 posições"}},
        {"negative ICMS", [] { auto r = nota50(); r.icms = c("-1.5"); LinhaRegistro50(r); },
         {"Registro 50", "Valor do ICMS", "-1,5", "negativo"}},
        {"CNPJ of 15 characters", [] { auto r = nota50(); r.cnpj = QStringLiteral("123456789012345"); LinhaRegistro50(r); },
         {"Registro 50", "CNPJ", "123456789012345"}},
        {"model of three characters", [] { auto r = nota50(); r.modelo = QStringLiteral("550"); LinhaRegistro50(r); },
         {"Registro 50", "Modelo"}},
        {"item 991", [] { Registro54 r; r.documento = QStringLiteral("nota 9"); r.item = 991; LinhaRegistro54(r); },
         {"Registro 54 (nota 9)", "Número do item", "990"}},
        {"negative discount", [] { Registro54 r; r.item = 1; r.desconto = c("-2"); LinhaRegistro54(r); },
         {"Registro 54", "Desconto", "negativo"}},
        {"quantity of 74 over 13 digits", [] { Registro74 r; r.data = QDate(2024, 12, 31); r.quantidade = c("10000000000"); LinhaRegistro74(r); },
         {"Registro 74", "Quantidade"}},
        {"street number of six digits", [] { Registro11 r; r.numero = QStringLiteral("123456"); LinhaRegistro11(r); },
         {"Registro 11 (dados da empresa)", "Número", "123456"}},
        {"phone of 13 digits", [] { Registro11 r; r.telefone = QStringLiteral("+55 (41) 99876-5432"); LinhaRegistro11(r); },
         {"Registro 11", "Telefone"}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString mensagem = recusa(caso.gera);
        // Each fragment is checked on its own, so a failure shows which part of the message is
        // missing.
        for (const QString &trecho : caso.trechos)
            EXPECT_TRUE(mensagem.contains(trecho)) << mensagem.toStdString() << " / " << trecho.toStdString();
    }
}

// Register 50's columns: a taxed group keeps its base whatever its CFOP, a group without base
// goes to exempt or other by its CFOP, and no amount is counted twice.
TEST(SintegraLinhas, Registro50Columns)
{
    // The first row of texts is the input, the names starting with e are the values expected
    // afterwards.
    struct Caso {
        const char *nome, *cfop, *total, *base, *icms, *aliquota, *st;
        const char *eBase, *eIcms, *eIsenta, *eOutras, *eAliquota;
    };
    // In the first case 118 less the base of 100 leaves 18 for other. The exempt 1102 splits its
    // 110 into 100 exempt and the st of 10 as other. Without a base, 5405 loses its ICMS and rate
    // and puts all 30 in other, while 5102 with a rate keeps the 18 and puts its 40 in other. With
    // a base above the total nothing is left to distribute.
    const Caso casos[]{
        {"taxed purchase 1102", "1102", "118", "100", "18", "18", "0", "100", "18", "0", "18", "18"},
        {"taxed sale 5101 keeps its base", "5101", "100", "100", "12", "12", "0", "100", "12", "0", "0", "12"},
        {"dotted CFOP read without the dot", "5.102", "50", "0", "0", "0", "0", "0", "0", "50", "0", "0"},
        {"exempt 1102 at rate 0 with ST", "1102", "110", "0", "0", "0", "10", "0", "0", "100", "10", "0"},
        {"ST sale without base", "5405", "30", "0", "3", "18", "0", "0", "0", "0", "30", "0"},
        {"102 with rate but no base", "5102", "40", "0", "0", "18", "0", "0", "0", "0", "40", "18"},
        {"base above the total", "1101", "100", "120", "21.6", "18", "0", "120", "21.6", "0", "0", "18"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        Registro50 r;
        r.cfop = QString::fromLatin1(k.cfop);
        r.total = c(k.total);
        r.base = c(k.base);
        r.icms = c(k.icms);
        r.aliquota = c(k.aliquota);
        // Works on the record in place, so the amounts, the rate and the CFOP have to be set
        // first. st is passed beside the record.
        sintegra::colunasRegistro50(r, c(k.st));
        EXPECT_EQ(r.total, c(k.total));
        EXPECT_EQ(r.base, c(k.eBase));
        EXPECT_EQ(r.icms, c(k.eIcms));
        EXPECT_EQ(r.isenta, c(k.eIsenta));
        EXPECT_EQ(r.outras, c(k.eOutras));
        EXPECT_EQ(r.aliquota, c(k.eAliquota));
        // Base, exempt and other must add up to the total. The case with a base of 120 on a total
        // of 100 cannot meet this and is left out.
        if (r.base <= r.total) {
            EXPECT_EQ(r.base + r.isenta + r.outras, r.total);
        }
    }
}

TEST(SintegraLinhas, Registro54Columns)
{
    // valor and st are arguments of the call, while base and aliquota are set in the record
    // beforehand.
    struct Caso {
        const char *nome, *cfop, *base, *aliquota, *valor, *st;
        const char *eValor, *eBase, *eAliquota;
    };
    // The last two cases differ only in the CFOP: 1403 adds the st to the value, 100 + 10 = 110,
    // and 2403 leaves it at 100. The taxed cases keep their base and rate as given.
    const Caso casos[]{
        {"102 keeps base and rate", "5102", "25", "12", "25", "0", "25", "25", "12"},
        {"taxed 5101 keeps its base", "5101", "25", "12", "25", "0", "25", "25", "12"},
        {"untaxed entry adds its ST", "1403", "0", "0", "100", "10", "110", "0", "0"},
        {"interstate entry without base", "2403", "0", "0", "100", "10", "100", "0", "0"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        Registro54 r;
        r.cfop = QString::fromLatin1(k.cfop);
        r.base = c(k.base);
        r.aliquota = c(k.aliquota);
        // The record's own valor is not set before the call; it is filled from the second
        // argument, with the st added where the CFOP calls for it.
        sintegra::colunasRegistro54(r, c(k.valor), c(k.st));
        EXPECT_EQ(r.valor, c(k.eValor));
        EXPECT_EQ(r.base, c(k.eBase));
        EXPECT_EQ(r.aliquota, c(k.eAliquota));
    }
}
