// TGerador: field formats, presence and size alerts, groups, indentation, CNPJ/CPF and files.
#include "documents/dfe/Gerador.h"
#include "documents/dfe/Leitor.h"
#include "platform/base/Error.h"
#include "platform/fiscalutil/Documento.h"
#include "support/TempDir.h"
#include "ImpressaoQt.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace dfe;

using namespace Qt::StringLiterals;

namespace {

// Exercises the XML writer by calling it as a document writer would and comparing the accumulated
// text and the alert list with exact expectations. Field calls and group calls append to the same
// text, while the open groups form a path that prefixes each alert, so the order of calls decides
// both. Most tests start from a fresh writer, because text, alerts and path carry over between
// calls; a few reuse one on purpose to check that. Later tests cover saving to disk, the record
// layout in text form, and the agreement between fixed-point and textual values.
struct CasoCampo {
    const char *nome;
    TpcnTipoCampo tipo;
    int min, max, ocorrencias;
    ValorCampo valor;
    QString xml;    // what the call appends
    QString alerta; // the one alert message expected, empty for none
};

// The path after "TAG:" is empty here because the table's cases open no group before writing the
// field.
QString alertaDe(const QString &msg)
{
    return u"TAG: ID:X01/campo(Campo) - "_s + msg + u'.';
}

TEST(FiscalXmlGerador, wCampo_FormatsEachTypeAndRaisesItsOneAlert)
{
    const QDateTime dh(QDate(2023, 12, 30), QTime(10, 20, 30));
    // Length limits apply to the text before escaping: "A & B" counts 5 and fits a maximum of 5.
    // Decimal limits are widened by one for the separator, so 1234567890123.50 (16 characters)
    // fits 15, 12345678901234.50 (17) does not, and 2.5 with minimum 5 is padded to the six
    // characters of 0002.5. Rounding follows the decimal text: 1.005 gives 1.01 although the
    // stored double lies slightly below it. Values over a limit raise an alert but are still
    // written whole.
    const CasoCampo casos[] = {
        {"occ -1 writes nothing", tcStr, 0, 10, -1, u"abc"_s, u""_s, u""_s},
        {"empty optional text omitted", tcStr, 1, 10, 0, u""_s, u""_s, u""_s},
        {"empty required text, min 1", tcStr, 1, 10, 1, u""_s, u"<campo/>"_s, u"Nenhum valor informado"_s},
        {"empty required text, min 0", tcStr, 0, 10, 1, u""_s, u"<campo/>"_s, u""_s},
        {"text trimmed", tcStr, 0, 10, 1, u"  abc "_s, u"<campo>abc</campo>"_s, u""_s},
        {"ampersand counts once", tcStr, 0, 5, 1, u"A & B"_s, u"<campo>A &amp; B</campo>"_s, u""_s},
        {"too long written in full", tcStr, 0, 3, 1, u"abcd"_s, u"<campo>abcd</campo>"_s,
         u"Tamanho maior que o máximo permitido [abcd]"_s},
        {"too short", tcStr, 3, 10, 1, u"ab"_s, u"<campo>ab</campo>"_s, u"Tamanho menor que o mínimo permitido [ab]"_s},
        {"int 0 optional omitted", tcInt, 1, 3, 0, 0, u""_s, u""_s},
        {"int 0 required padded", tcInt, 3, 3, 1, 0, u"<campo>000</campo>"_s, u""_s},
        {"int text 007", tcInt, 1, 3, 1, u"007"_s, u"<campo>7</campo>"_s, u""_s},
        {"int not a number", tcInt, 1, 3, 1, u"abc"_s, u"<campo>0</campo>"_s, u""_s},
        {"int negative padded after sign", tcInt, 3, 5, 1, -5, u"<campo>-05</campo>"_s, u""_s},
        {"int beyond 32 bits", tcInt, 1, 12, 1, qint64(9000000000), u"<campo>0</campo>"_s, u""_s},
        {"int64 beyond 32 bits", tcInt64, 1, 12, 1, qint64(9000000000), u"<campo>9000000000</campo>"_s, u""_s},
        {"decimal 0 optional omitted", tcDe2, 1, 15, 0, 0.0, u""_s, u""_s},
        {"decimal 0 required", tcDe2, 1, 15, 1, 0.0, u"<campo>0.00</campo>"_s, u""_s},
        {"decimal half up", tcDe2, 1, 15, 1, 2.125, u"<campo>2.13</campo>"_s,
         u"Numero máximo de casas decimais permitidas 2"_s},
        {"decimal negative half away", tcDe2, 1, 15, 1, -2.125, u"<campo>-2.13</campo>"_s,
         u"Numero máximo de casas decimais permitidas 2"_s},
        {"decimal 1.005 as written", tcDe2, 1, 15, 1, 1.005, u"<campo>1.01</campo>"_s,
         u"Numero máximo de casas decimais permitidas 2"_s},
        {"money exact", tcDe2, 1, 15, 1, base::Currency::fromString(u"1234,5"_s), u"<campo>1234.50</campo>"_s, u""_s},
        {"binary noise beyond ten places ignored", tcDe4, 1, 15, 1, 0.1 + 0.2, u"<campo>0.3000</campo>"_s, u""_s},
        {"decimal from text", tcDe3, 1, 15, 1, u"1.234,5"_s, u"<campo>1234.500</campo>"_s, u""_s},
        {"decimal not a number", tcDe10, 1, 15, 1, u"abc"_s, u"<campo>0.00</campo>"_s, u""_s},
        {"decimal 17 chars over 15+1", tcDe2, 1, 15, 1, 12345678901234.5, u"<campo>12345678901234.50</campo>"_s,
         u"Tamanho maior que o máximo permitido [12345678901234.5]"_s},
        {"decimal 16 chars fits 15+1", tcDe2, 1, 15, 1, 1234567890123.5, u"<campo>1234567890123.50</campo>"_s, u""_s},
        {"decimal padded to min+1", tcDe1, 5, 15, 1, 2.5, u"<campo>0002.5</campo>"_s, u""_s},
        {"digits text with dot", tcEsp, 0, 10, 1, u"12.3"_s, u"<campo>12.3</campo>"_s, u"Conteúdo inválido"_s},
        {"digits required empty", tcEsp, 0, 10, 1, u""_s, u"<campo/>"_s, u"Conteúdo inválido"_s},
        {"digits optional empty", tcEsp, 0, 10, 0, u""_s, u""_s, u""_s},
        {"digits", tcEsp, 0, 10, 1, u" 0123 "_s, u"<campo>0123</campo>"_s, u""_s},
        {"null date required", tcDat, 0, 10, 1, DataNula(), u"<campo/>"_s, u""_s},
        {"invalid date optional", tcDat, 0, 10, 0, QDate(), u""_s, u""_s},
        {"date", tcDat, 10, 10, 1, QDate(2024, 2, 29), u"<campo>2024-02-29</campo>"_s, u""_s},
        {"date CF-e", tcDatCFe, 8, 8, 1, QDate(2024, 2, 29), u"<campo>20240229</campo>"_s, u""_s},
        {"due date", tcDatVcto, 10, 10, 1, QDate(2024, 2, 29), u"<campo>29/02/2024</campo>"_s, u""_s},
        {"bank slip date", tcDatBol, 8, 8, 1, QDate(2024, 2, 29), u"<campo>29022024</campo>"_s, u""_s},
        {"date-time", tcDatHor, 19, 19, 1, dh, u"<campo>2023-12-30T10:20:30</campo>"_s, u""_s},
        {"date-time CF-e", tcDatHorCFe, 14, 14, 1, dh, u"<campo>20231230102030</campo>"_s, u""_s},
        {"date-time on the null date", tcDatHor, 0, 19, 0, QDateTime(DataNula(), QTime(10, 0)), u""_s, u""_s},
        {"time", tcHor, 8, 8, 1, QTime(8, 5, 9), u"<campo>08:05:09</campo>"_s, u""_s},
        {"time CF-e", tcHorCFe, 6, 6, 1, QTime(8, 5, 9), u"<campo>080509</campo>"_s, u""_s},
        {"midnight is empty", tcHor, 0, 8, 0, QTime(0, 0), u""_s, u""_s},
        {"boolean", tcBoolStr, 4, 5, 1, true, u"<campo>true</campo>"_s, u""_s},
        {"number text padded", tcNumStr, 4, 4, 1, u"12"_s, u"<campo>0012</campo>"_s, u""_s},
    };
    for (const CasoCampo &c : casos) {
        SCOPED_TRACE(c.nome);
        TGerador g;
        // With `ocorrencias` at -1 nothing is written, at 0 an empty value is left out, and at 1
        // the element is written even when empty. Zero counts as empty for numbers, as do midnight
        // for times and the null date for dates.
        g.wCampo(c.tipo, u"X01"_s, u"campo"_s, c.min, c.max, c.ocorrencias, c.valor, u"Campo"_s);
        EXPECT_EQ(g.ArquivoFormatoXML, c.xml);
        QStringList esperado;
        if (!c.alerta.isEmpty())
            esperado << alertaDe(c.alerta);
        // Comparing the whole list also catches an unexpected second alert, or one raised where
        // the case expects none.
        EXPECT_EQ(g.ListaDeAlertas, esperado);
    }
}

TEST(FiscalXmlGerador, wCampo_OptionsChangeDecimalCharSuppressionEmptyFormAndFilter)
{
    TGerador g;
    g.Opcoes.DecimalChar = u',';
    g.wCampo(tcDe2, u"X"_s, u"v"_s, 1, 15, 1, 2.5);
    EXPECT_EQ(g.ArquivoFormatoXML, u"<v>2,50</v>"_s);

    TGerador s;
    // Only whole values lose their decimals: 10 is written as "10", while 5.5 keeps both places of
    // its type as "5.50".
    s.Opcoes.SuprimirDecimais = true;
    s.wCampo(tcDe4, u"X"_s, u"v"_s, 1, 2, 1, 10); // limits not widened: "10" fits 2
    s.wCampo(tcDe2, u"X"_s, u"w"_s, 1, 5, 1, 5.5);
    EXPECT_EQ(s.ArquivoFormatoXML, u"<v>10</v><w>5.50</w>"_s);
    EXPECT_TRUE(s.ListaDeAlertas.isEmpty()) << s.ListaDeAlertas.join('\n').toStdString();

    TGerador l;
    l.Opcoes.TagVaziaNoFormatoResumido = false;
    // The long form of an empty element keeps its attribute. The next call turns the filter off,
    // so its ampersand is written raw, and the blanks around its attribute are trimmed to the
    // single one that separates it from the name.
    l.wCampo(tcStr, u"X"_s, u"v"_s, 0, 5, 1, u""_s, QString(), true, u"a=\"1\""_s);
    l.wCampo(tcStr, u"X"_s, u"w"_s, 0, 5, 1, u"A & B"_s, QString(), false, u" a=\"1\" "_s);
    EXPECT_EQ(l.ArquivoFormatoXML, u"<v a=\"1\"></v><w a=\"1\">A & B</w>"_s);

    TGerador q;
    // This text already has a blank before its line break, so one blank remains between the words.
    // The second text has none and shows the configured separator taking the place of the break.
    q.wCampo(tcStr, u"X"_s, u"v"_s, 0, 60, 1, u"  Açúcar  &  Café \r\nlinha 2"_s);
    q.Opcoes.QuebraLinha = u";"_s;
    q.wCampo(tcStr, u"X"_s, u"w"_s, 0, 60, 1, u"um\ndois"_s);
    EXPECT_EQ(q.ArquivoFormatoXML, u"<v>Acucar &amp; Cafe linha 2</v><w>um;dois</w>"_s);
}

TEST(FiscalXmlGerador, wCampo_UnfilteredOriginalTextAndNonDateForDateType)
{
    TGerador g;
    // Unlike tcStr, this type keeps outer and repeated blanks; with the filter off the ampersand
    // also passes unescaped.
    g.wCampo(tcStrOrig, u"X"_s, u"v"_s, 0, 10, 1, u" a  & b "_s, QString(), false);
    EXPECT_EQ(g.ArquivoFormatoXML, u"<v> a  & b </v>"_s);
    // Writers always pass date-times; anything else is a programming error, not a document one.
    EXPECT_THROW(g.wCampo(tcDat, u"X"_s, u"d"_s, 0, 10, 1, u"amanhã"_s), base::Error);
}

TEST(FiscalXmlGerador, wAlerta_LineNamesOpenGroupsIdTagAndDescription)
{
    TGerador g;
    g.wGrupo(u"NFe"_s, u"A01"_s);
    g.wGrupo(u"ide"_s, u"B01"_s);
    // 350 has three digits against a maximum of two, which raises the alert. The path is taken at
    // this moment, so the message names `ide` even though that group is closed before the check.
    g.wCampo(tcInt, u"B02"_s, u"cUF"_s, 2, 2, 1, 350, u" Código da UF "_s);
    g.wGrupo(u"/ide"_s);
    g.wAlerta(u"B03"_s, u"x"_s, u"d"_s, u"   "_s); // a blank message adds nothing
    // Asserted, not just expected, because at(0) on an empty list would abort the run.
    ASSERT_EQ(g.ListaDeAlertas.size(), 1);
    EXPECT_EQ(g.ListaDeAlertas.at(0),
              u"TAG:<NFe><ide> ID:B02/cUF(Código da UF) - Tamanho maior que o máximo permitido [350]."_s);
    EXPECT_EQ(g.TagNivel(), u"<NFe>"_s);
}

TEST(FiscalXmlGerador, wGrupo_ClosingItemCutsPathWhateverItsAttributesAndHonoursIgnoreList)
{
    TGerador g;
    // Entries stand between bars and hold the group's text up to the equals sign, so this one
    // matches infNFe whatever its version. An ignored group is missing from the path only; its tag
    // is still written.
    g.FIgnorarTagNivel = u"|infNFe versao|"_s;
    g.wGrupo(u"NFe"_s);
    g.wGrupo(u"infNFe versao=\"4.00\""_s);
    g.wGrupo(u"det nItem=\"1\""_s);
    g.wGrupo(u"prod"_s);
    EXPECT_EQ(g.TagNivel(), u"<NFe><det nItem=\"1\"><prod>"_s);
    g.wGrupo(u"/prod"_s);
    // Closing gives the bare name, yet must remove the path entry that was opened with its
    // attribute.
    g.wGrupo(u"/det"_s);
    EXPECT_EQ(g.TagNivel(), u"<NFe>"_s);
    EXPECT_EQ(g.ArquivoFormatoXML, u"<NFe><infNFe versao=\"4.00\"><det nItem=\"1\"><prod></prod></det>"_s);
}

// A writer used for one document after another names in its alerts only the groups still open.
TEST(FiscalXmlGerador, TagPath_GroupsWithAttributesAndSelfClosingLeaveIt)
{
    // Shared by both passes on purpose. The test clears the text and the alerts but not the path,
    // so an entry left behind by the first document would show up in the second one's alert.
    TGerador g;
    for (int documento = 1; documento <= 2; ++documento) {
        SCOPED_TRACE(documento);
        g.ArquivoFormatoXML.clear();
        g.ListaDeAlertas.clear();
        g.wGrupo(u"NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\""_s);
        g.wGrupo(u"infNFe versao=\"4.00\""_s);
        // A self-closing group is complete at once; if it stayed in the path, the alert of the
        // next field would name it as a parent.
        g.wGrupo(u"autXML/"_s);
        // Required, empty and with a minimum of 8, so it raises the one alert that exposes the
        // path. With no description given, the parentheses stay empty.
        g.wCampo(tcStr, u"B03"_s, u"cNF"_s, 8, 8, 1, u""_s);
        g.wGrupo(u"/infNFe"_s);
        g.wGrupo(u"/NFe"_s);
        EXPECT_EQ(g.ListaDeAlertas, QStringList{u"TAG:<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                                                u"<infNFe versao=\"4.00\"> ID:B03/cNF() - Nenhum valor informado."_s});
        EXPECT_EQ(g.TagNivel(), QString());
    }
}

TEST(FiscalXmlGerador, IdentarXML_FieldOneLevelDeeperAndClosingAtGroupLevel)
{
    // Each level adds three blanks and each line ends in CR LF. The prefix goes on opening,
    // closing and empty tags alike.
    TGerador g;
    g.Opcoes.IdentarXML = true;
    g.Prefixo = u"ns:"_s;
    g.wGrupo(u"a"_s);
    g.wGrupo(u"b"_s);
    g.wCampo(tcStr, u"X"_s, u"c"_s, 0, 5, 1, u"1"_s);
    // The short form of an empty element is written without the attribute passed here.
    g.wCampo(tcStr, u"X"_s, u"d"_s, 0, 5, 1, u""_s, QString(), true, u"x=\"1\""_s);
    g.wGrupo(u"/b"_s);
    g.wGrupo(u"/a"_s);
    EXPECT_EQ(g.ArquivoFormatoXML, u"<ns:a>\r\n   <ns:b>\r\n      <ns:c>1</ns:c>\r\n      <ns:d/>\r\n"
                                   u"   </ns:b>\r\n</ns:a>\r\n"_s);
    // Balanced groups bring the level back to zero; otherwise whatever is written next would start
    // indented.
    EXPECT_EQ(g.NivelIdentacao(), 0);
}

TEST(FiscalXmlGerador, SomenteValidar_RecordsAlertsWritesGroupsOnly)
{
    TGerador g;
    g.Opcoes.SomenteValidar = true;
    g.wGrupo(u"a"_s);
    // Its alert is recorded although the field itself never reaches the text; the valid field
    // after it adds neither.
    g.wCampo(tcStr, u"X"_s, u"c"_s, 1, 5, 1, u""_s);
    g.wCampo(tcStr, u"X"_s, u"d"_s, 1, 5, 1, u"ok"_s);
    g.wGrupo(u"/a"_s);
    EXPECT_EQ(g.ArquivoFormatoXML, u"<a></a>"_s);
    EXPECT_EQ(g.ListaDeAlertas.size(), 1);
}

// Appends the two computed check digits to 12 given ones, for a 14-digit number that passes the
// check.
QString cnpjValido(const QString &base12)
{
    return base12 + fiscalutil::cnpjDigitos(base12);
}

TEST(FiscalXmlGerador, wCampoCNPJCPF_ChoosesByDigitsPadsAndChecks)
{
    const QString cnpj = cnpjValido(u"042520110001"_s); // begins with a zero
    struct Caso {
        const char *nome;
        QString valor;
        bool obrigatorio, zeros;
        QString xml;
        int alertas;
    } casos[] = {
        {"cpf with punctuation", u"123.456.789-09"_s, true, true, u"<CPF>12345678909</CPF>"_s, 0},
        {"cpf short padded", u"2345678909"_s, true, true, u"<CPF>02345678909</CPF>"_s, 1},
        {"cnpj 13 digits padded", cnpj.mid(1), true, true, u"<CNPJ>"_s + cnpj + u"</CNPJ>"_s, 0},
        {"cnpj 13 digits kept", cnpj.mid(1), true, false, u"<CNPJ>"_s + cnpj.mid(1) + u"</CNPJ>"_s, 2},
        {"empty required", u""_s, true, true, u"<CNPJ>00000000000000</CNPJ>"_s, 1},
        {"empty optional", u""_s, false, true, u""_s, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TGerador g;
        g.wCampoCNPJCPF(u"C02"_s, u"C02a"_s, c.valor, c.obrigatorio, c.zeros);
        EXPECT_EQ(g.ArquivoFormatoXML, c.xml);
        EXPECT_EQ(g.ListaDeAlertas.size(), c.alertas) << g.ListaDeAlertas.join('\n').toStdString();
    }
    TGerador g;
    g.wCampoCNPJCPF(u"C02"_s, u"C02a"_s, cnpj.mid(1), true, false);
    // The unpadded 13 digits raise two alerts, and the second is the failed check. Its ID joins
    // both codes passed in, since the field could have been either kind.
    EXPECT_EQ(g.ListaDeAlertas.value(1), u"TAG: ID:C02-C02a/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido."_s);
}

TEST(FiscalXmlGerador, wCampoCNPJ_EmptyOptionalInBrazilIsLeftOutWithoutAlert)
{
    const QString cnpj = cnpjValido(u"112223330001"_s);
    TGerador g;
    g.wCampoCNPJ(u"E02"_s, QString(), 1058, false);
    EXPECT_EQ(g.ArquivoFormatoXML, QString());
    EXPECT_TRUE(g.ListaDeAlertas.isEmpty()) << g.ListaDeAlertas.join('\n').toStdString();

    g.wCampoCNPJ(u"E02"_s, cnpj, 1058, true);
    // The value is discarded, not merely left unchecked: "ABC" does not appear in the output.
    g.wCampoCNPJ(u"E02"_s, u"ABC"_s, 4, true); // abroad: empty element, no check
    EXPECT_EQ(g.ArquivoFormatoXML, u"<CNPJ>"_s + cnpj + u"</CNPJ><CNPJ/>"_s);
    EXPECT_TRUE(g.ListaDeAlertas.isEmpty());

    // Optional excuses only an empty value; a number that is present is still checked, and this
    // one ends in wrong check digits.
    g.wCampoCNPJ(u"E02"_s, u"11.222.333/0001-00"_s, 1058, false);
    EXPECT_EQ(g.ListaDeAlertas, QStringList{u"TAG: ID:E02/CNPJ(CNPJ(MF)) - Conteúdo inválido."_s});

    TGerador c;
    c.wCampoCPF(u"E03"_s, QString(), 1058, false);
    c.wCampoCPF(u"E03"_s, u"123.456.789-09"_s, 1058, true);
    EXPECT_EQ(c.ArquivoFormatoXML, u"<CPF>12345678909</CPF>"_s);
    EXPECT_TRUE(c.ListaDeAlertas.isEmpty());
}

TEST(FiscalXmlGerador, SalvarArquivo_WritesXmlAsUtf8AndTxtInCodePage)
{
    testsupport::TempDir dir;
    TGerador g;
    // Accents must survive the filter, or the saved bytes would not show which encoding was used.
    g.Opcoes.RetirarAcentos = false;
    g.wGrupo(u"a"_s);
    g.wCampo(tcStr, u"X"_s, u"b"_s, 0, 20, 1, u"Açúcar € 1"_s);
    g.wGrupo(u"/a"_s);
    ASSERT_TRUE(g.SalvarArquivo(dir.file(u"doc.xml"_s)));
    QFile f(dir.file(u"doc.xml"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Saving adds a final CR LF that is not in the writer's own text.
    EXPECT_EQ(f.readAll(), u"<a><b>Açúcar € 1</b></a>\r\n"_s.toUtf8());

    TLeitor l;
    ASSERT_TRUE(l.CarregarArquivo(dir.file(u"doc.xml"_s)));
    // The reader looks for fields inside `Grupo`, so the loaded text has to be assigned to it
    // before the first rCampo.
    l.Grupo = l.Arquivo;
    EXPECT_EQ(l.rCampo(tcStr, u"b"_s).toString(), u"Açúcar € 1"_s);

    g.ArquivoFormatoTXT = u"NOTA FISCAL|1|\r\nA|Café|"_s;
    ASSERT_TRUE(g.SalvarArquivo(dir.file(u"doc.txt"_s), fgTXT));
    QFile t(dir.file(u"doc.txt"_s));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    // In the text format the accented letter is the single byte E9, where UTF-8 would take two.
    // The bar after the escape is no hex digit, so the escape ends there.
    EXPECT_EQ(t.readAll(), QByteArray("NOTA FISCAL|1|\r\nA|Caf\xe9|\r\n"));

    // A folder that does not exist raises an error; the path is not created and the failure is not
    // left to the return value.
    EXPECT_THROW(g.SalvarArquivo(dir.file(u"nao/existe/doc.xml"_s)), base::Error);
}

TEST(FiscalXmlGerador, LayoutTXT_FillsRecordsFromGroupsAttributesAndFields)
{
    TGerador g;
    // Each line pairs a group's ID with its record, whose marked names are places to fill. Names
    // match without regard to case: the `versao` attribute fills VERSAO and field cUF fills CUF.
    // ID and NNF receive no value, so their places end up blank, as in "B|35|".
    g.LayoutArquivoTXT = {u"<A01>A|VERSAO¨|ID¨"_s, u"<B01>B|CUF¨|NNF¨"_s, u"<Z01>ZZZ|X¨"_s, u"<Y01>Y|W¨"_s};
    g.wGrupo(u"infNFe versao=\"4.00\""_s, u"A01"_s);
    g.wGrupo(u"ide"_s, u"B01"_s);
    g.wCampo(tcInt, u"B02"_s, u"cUF"_s, 2, 2, 1, 35);
    g.wGrupo(u"/ide"_s);
    g.wGrupo(u"zz"_s, u"Z01"_s);
    g.wCampo(tcStr, u"Z02"_s, u"x"_s, 0, 2, 1, u"x"_s);
    g.wGrupo(u"yy"_s, u"Y01"_s); // a record none of whose fields is filled is dropped
    // Called once the groups and fields are written, before the record text is read.
    g.gtAjustarRegistros(u"NFe1"_s);
    EXPECT_EQ(g.ArquivoFormatoTXT, u"A|4.00|\r\nB|35|\r\nZZz|x"_s);
}

} // namespace

// A fixed-point value is written straight from its integer: for every place count, sign, size,
// rounding tie and the suppression of whole values it must give the text, the alert and the
// emptiness that the same value given as its decimal text gives.
TEST(FiscalXmlGerador, wCampo_FixedPointValuesWriteAsTheirDecimalText)
{
    const TpcnTipoCampo tipos[] = {tcDe1, tcDe2, tcDe3, tcDe4, tcDe5, tcDe6, tcDe7, tcDe8, tcDe10};
    // 49, 50 and 51 lie around a tie when two digits are cut, and 125 is a tie when one is. The
    // runs of nines carry into a higher digit, and the last pair is about a tenth of the 64-bit
    // limits, one of each sign.
    const qint64 brutos[] = {0, 1, 5, 49, 50, 51, 99, 125, 5000, 9999, 10000, 15000, 123456, 999950, 1234567891,
                             -1, -50, -5000, -15000, -999950, 922337203685477580LL, -922337203685477580LL};
    for (const bool suprimir : {false, true}) {
        for (const TpcnTipoCampo tipo : tipos) {
            for (const qint64 bruto : brutos) {
                for (const int ocorrencias : {0, 1}) {
                    const base::Currency valor = base::Currency::fromRaw(bruto);
                    // The comparison below shows only two outputs, so the trace has to name the
                    // combination that produced them.
                    SCOPED_TRACE(QStringLiteral("%1 tipo %2 suprimir %3 ocorrências %4")
                                     .arg(valor.toString()).arg(int(tipo)).arg(suprimir).arg(ocorrencias).toStdString());
                    TGerador moeda, texto;
                    // Both writers need identical options, or a difference would come from the
                    // settings and not from the kind of value.
                    for (TGerador *g : {&moeda, &texto}) {
                        g->Opcoes.SuprimirDecimais = suprimir;
                        g->Opcoes.DecimalChar = u',';
                    }
                    moeda.wCampo(tipo, u"X01"_s, u"campo"_s, 1, 15, ocorrencias, ValorCampo(valor));
                    texto.wCampo(tipo, u"X01"_s, u"campo"_s, 1, 15, ocorrencias, ValorCampo(valor.toString()));
                    // Shows only that the two routes agree; the exact formats are fixed by the
                    // table of wCampo cases above.
                    EXPECT_EQ(moeda.ArquivoFormatoXML, texto.ArquivoFormatoXML);
                    EXPECT_EQ(moeda.ListaDeAlertas, texto.ListaDeAlertas);
                }
            }
        }
    }
}
