// Text filter and its reverse, zero filling, and the access-key check against the modulo-11 rule.
#include "documents/dfe/FuncoesFiscais.h"
#include "platform/fiscalutil/Documento.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "ImpressaoQt.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dfe;

using namespace Qt::StringLiterals;

namespace {

// Checks the fiscal text and key functions through tables of input and expected result, with a
// trace naming the failing row. The filter is tested in one direction, its reverse in the other,
// and then both as a round trip. For access keys the tests compute the modulo-11 digit themselves,
// so the functions under test are not compared with their own arithmetic. Those keys are built
// from parts, which lets a case spoil one part while the digit stays right, and the published
// samples then confirm the same rule on real documents.
TEST(FiscalXmlFiltro, FiltrarTextoXML_Cases)
{
    struct Caso {
        const char *nome;
        QString texto;
        bool espacos, acentos;
        QString quebra;
        QString esperado;
    } casos[] = {
        {"accents, entity, spaces", u"  Açúcar  &  Café "_s, true, true, QString(), u"Acucar &amp; Cafe"_s},
        {"accents kept", u"  Açúcar  &  Café "_s, true, false, QString(), u"Açúcar &amp; Café"_s},
        {"spaces kept", u"a   b"_s, false, true, QString(), u"a   b"_s},
        {"line break dropped", u"linha1\r\nlinha2\rlinha3"_s, true, true, QString(), u"linha1linha2linha3"_s},
        {"line break joined", u"linha1\nlinha2"_s, true, true, u";"_s, u"linha1;linha2"_s},
        {"line feed kept", u"a\r\nb"_s, true, true, u"\n"_s, u"a\nb"_s},
        {"degree and ordinal", u"10°C 1ª"_s, true, true, QString(), u"10 C 1"_s},
        {"look-alikes", u"ÞøÐ×÷ßÿ"_s, true, true, QString(), u"b0Dx/By"_s},
        {"all escapes", u"<a href=\"x\">'&'</a>"_s, true, true, QString(),
         u"&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;"_s},
        {"outside the code page", u"a 中 b"_s, true, false, QString(), u"a ? b"_s},
        {"tab becomes space", u"a\tb"_s, true, true, QString(), u"a b"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(FiltrarTextoXML(c.espacos, c.texto, c.acentos, true, c.quebra), c.esperado);
    }
}

// Each reference is decoded in one pass: replacing &amp; first and &lt; afterwards would turn the
// second case into a bare less-than sign. References that name no valid character (zero, a
// surrogate, bad hex, an unknown name) stay as they are, CDATA content is not decoded, and outer
// blanks are trimmed.
TEST(FiscalXmlFiltro, ReverterFiltroTextoXML_DecodesOncePerReference)
{
    struct Caso {
        QString texto, esperado;
    } casos[] = {
        {u"a &amp; b &lt;c&gt; &quot;d&quot; &#39;e&#39;"_s, u"a & b <c> \"d\" 'e'"_s},
        {u"&amp;lt;"_s, u"&lt;"_s},                       // a literal "&lt;" stays text
        {u"&#x41;&#X42;&#67;"_s, u"ABC"_s},
        {u"&#xE9;&#x20AC;&#128512;"_s, u"é€😀"_s},        // code points, not code-page bytes
        {u"&#x0; &#xD800; &#xZZ; &nada; &"_s, u"&#x0; &#xD800; &#xZZ; &nada; &"_s},
        {u"<![CDATA[x &amp; <y>]]>"_s, u"x &amp; <y>"_s},
        {u"  a  "_s, u"a"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(ReverterFiltroTextoXML(c.texto), c.esperado);
    }
    // Whatever the filter escapes comes back as it was.
    const QString original = u"<tag> & \"aspas\" 'apóstrofo' &amp;"_s;
    // The original has no outer blanks, because the reverse trims them. Its final &amp; must be
    // escaped a second time on the way out, or it would come back as a plain ampersand.
    EXPECT_EQ(ReverterFiltroTextoXML(FiltrarTextoXML(false, original, false)), original);
}

TEST(FiscalXmlFiltro, SmallHelpers)
{
    EXPECT_EQ(IntToStrZero(7, 3), u"007"_s);
    // A number wider than the field loses its leading digits instead of widening the result.
    EXPECT_EQ(IntToStrZero(12345, 3), u"345"_s);
    EXPECT_EQ(IntToStrZero(123, 15), u"000000000000123"_s);
    EXPECT_FALSE(ValidarNumeros(QString()));
    EXPECT_TRUE(ValidarNumeros(u"0123"_s));
    EXPECT_FALSE(ValidarNumeros(u"12.3"_s));
    EXPECT_FALSE(ValidarCNPJ(QString()));
    EXPECT_FALSE(ValidarCPF(QString()));
    // Positions count from 1 and the search starts at the given one: from 2, the match at 1 is
    // passed over and the one at 4 is found. Zero means not found.
    EXPECT_EQ(RetornarPosEx(u"ab"_s, u"abcab"_s, 2), 4);
    EXPECT_EQ(RetornarPosEx(u"x"_s, u"abc"_s, 1), 0);
}

TEST(FiscalXmlFiltro, ValidarCodigoUF_AcceptsEveryListedCodeIncludingTheLast)
{
    for (int codigo : {11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 35,
                       41, 42, 43, 50, 51, 52, 53, 90, 91}) {
        SCOPED_TRACE(codigo);
        EXPECT_TRUE(ValidarCodigoUF(codigo));
    }
    // Covers both edges (10 and 92), gaps inside the list (19, 30, 34), and 191, which a search by
    // partial text would accept because it contains 91.
    for (int codigo : {0, 1, 10, 19, 30, 34, 92, 99, 191})
        EXPECT_FALSE(ValidarCodigoUF(codigo)) << codigo;
}

// The published rule: digits weighted 2 to 9 from the right, cycling; remainder of 11;
// the digit is 0 for remainders 0 and 1, else 11 minus the remainder.
int digitoModulo11(const QString &chave43)
{
    int soma = 0, peso = 2;
    for (qsizetype i = chave43.size() - 1; i >= 0; --i) {
        // Needs digits only, as there is no check here. For "12" the sum is 2*2 + 1*3 = 7, so the
        // digit is 11 - 7 = 4.
        soma += (chave43.at(i).unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainder 1 would give 10, which does not fit one digit; remainder 2 gives 9.
    return resto < 2 ? 0 : 11 - resto;
}

QString comDigito(const QString &chave43)
{
    return chave43 + QString::number(digitoModulo11(chave43));
}

// The parts must add up to 43 digits: 2 + 4 + 14 + 2 + 3, then 9 for the fixed number, 1 for
// `tpEmis` and 8 for the fixed code. Widths are not checked, so a short argument shifts everything
// after it.
QString montarChave(const QString &uf, const QString &aamm, const QString &emitente14, const QString &modelo,
                    const QString &serie3, const QString &tpEmis = u"1"_s)
{
    return comDigito(uf + aamm + emitente14 + modelo + serie3 + u"000000123"_s + tpEmis + u"12345678"_s);
}

TEST(FiscalXmlChave, ChaveAcessoValidaNFe_FollowsTheModulo11RuleAndTheKeyParts)
{
    const QString cnpj = u"112223330001"_s + fiscalutil::cnpjDigitos(u"112223330001"_s);
    // Only 11 digits long, so the keys below put "000" before it to fill the 14 places of the
    // issuer.
    const QString cpf = u"123456789"_s + fiscalutil::cpfDigitos(u"123456789"_s);
    const QString boa = montarChave(u"35"_s, u"2401"_s, cnpj, u"55"_s, u"001"_s);
    int dv = -1;
    EXPECT_TRUE(GerarDigitoChaveNFe(dv, boa.left(43)));
    EXPECT_EQ(dv, boa.right(1).toInt());
    EXPECT_FALSE(GerarDigitoChaveNFe(dv, boa.left(42)));

    QString errada = boa;
    // Adding one modulo 10 yields a different digit whatever the right one is; 9 becomes 0.
    errada[43] = QChar(u'0' + (boa.right(1).toInt() + 1) % 10);
    // Apart from the wrong digit and the two wrong lengths, the invalid keys end in a correct
    // check digit, so they can be refused only for the part the case names.
    struct Caso {
        const char *nome;
        QString chave;
        bool valida;
    } casos[] = {
        {"computed independently", boa, true},
        {"with punctuation", boa.left(20) + u" - "_s + boa.mid(20), true},
        {"wrong check digit", errada, false},
        {"state 00", montarChave(u"00"_s, u"2401"_s, cnpj, u"55"_s, u"001"_s), false},
        {"state 90 (national)", montarChave(u"90"_s, u"2401"_s, cnpj, u"55"_s, u"001"_s), true},
        {"month 13", montarChave(u"35"_s, u"2413"_s, cnpj, u"55"_s, u"001"_s), false},
        {"month 00", montarChave(u"35"_s, u"2400"_s, cnpj, u"55"_s, u"001"_s), false},
        {"43 digits", boa.left(43), false},
        {"45 digits", boa + u"1"_s, false},
        {"invalid issuer", montarChave(u"35"_s, u"2401"_s, u"11222333000100"_s, u"55"_s, u"001"_s), false},
        {"individual issuer, series 920", montarChave(u"35"_s, u"2401"_s, u"000"_s + cpf, u"55"_s, u"920"_s), true},
        {"CF-e with its CNPJ", montarChave(u"35"_s, u"2401"_s, cnpj, u"59"_s, u"900"_s), true},
        {"MDF-e of an individual", montarChave(u"41"_s, u"2401"_s, u"000"_s + cpf, u"58"_s, u"925"_s), true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(ChaveAcessoValidaNFe(c.chave), c.valida) << c.chave.toStdString();
    }
    EXPECT_EQ(ExtrairCNPJCPFChaveNFe(montarChave(u"35"_s, u"2401"_s, u"000"_s + cpf, u"55"_s, u"920"_s)), cpf);
    EXPECT_EQ(ExtrairModeloChaveNFe(boa), u"55"_s);
    EXPECT_EQ(ExtrairSerieChaveNFe(boa), 1);
    EXPECT_EQ(ExtrairTipoEmissaoChaveNFe(boa), 1);
}

// The keys of the published NF-e carry the digit of the published rule and pass the check.
TEST(FiscalXmlChave, PublishedNFeKeys_AreValid)
{
    const QStringList arquivos = QDir(esquemas::pastaExemplos() + u"/nfe"_s).entryList({u"*-nfe.xml"_s});
    // Without this an empty or missing folder would let the loop run zero times and the test pass.
    ASSERT_GE(arquivos.size(), 5);
    for (const QString &nome : arquivos) {
        const QString chave = nome.left(44);
        SCOPED_TRACE(chave.toStdString());
        EXPECT_EQ(digitoModulo11(chave.left(43)), chave.right(1).toInt());
        EXPECT_TRUE(ChaveAcessoValidaNFe(chave));
    }
}

} // namespace
