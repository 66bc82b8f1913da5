// TLeitor: group cuts by level and item, typed fields, attributes, files and published NF-e.
#include "documents/dfe/Leitor.h"
#include "platform/base/Currency.h"
#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"
#include "ImpressaoQt.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace dfe;

using namespace Qt::StringLiterals;

namespace {

// Exercises TLeitor on small texts, on files written to a temporary folder and on the published
// NF-e. A case sets Arquivo or Grupo, cuts a group by level and occurrence, and reads fields or
// attributes from the group in hand. Order matters, because a cut at level 2 works inside what
// level 1 last held: an item is chosen at level 1 before its prod is cut. The comparison of tree
// and text runs the same reads on two readers and asks for equal results. The two items of kDoc
// write vProd in different styles, 10.50 and 1.234,56.
const QString kDoc = uR"(<NFe><infNFe versao="4.00" Id="NFe123"><det nItem="1"><prod><cProd>A</cProd><vProd>10.50</vProd></prod></det>)"
                     uR"(<det nItem="2"><prod><cProd>B</cProd><vProd>1.234,56</vProd></prod></det></infNFe></NFe>)"_s;

TEST(FiscalXmlLeitor, rExtrai_SecondItemByNumberThirdEmptyKeepsLevel)
{
    TLeitor l;
    l.Arquivo = kDoc;
    // The last argument picks the occurrence, counted from 1. The cut is both returned and left in
    // Grupo, where rCampo then looks.
    const QString segundo = l.rExtrai(1, u"det"_s, QString(), 2);
    EXPECT_EQ(segundo, uR"(<det nItem="2"><prod><cProd>B</cProd><vProd>1.234,56</vProd></prod></det>)"_s);
    EXPECT_EQ(l.Grupo, segundo);
    // Asking for an item past the last one is no error: the result and Grupo are empty, which is
    // how a loop over items knows where to stop.
    EXPECT_EQ(l.rExtrai(1, u"det"_s, QString(), 3), QString());
    EXPECT_EQ(l.Grupo, QString());
    // Level 1 still holds the second item, so its children can still be cut.
    l.rExtrai(2, u"prod"_s);
    EXPECT_EQ(l.rCampo(tcStr, u"cProd"_s).toString(), u"B"_s);
    // With both signs present the point separates thousands and the comma the decimals, so
    // 1.234,56 reads as 1234.56.
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, u"vProd"_s).toDouble(), 1234.56);
}

TEST(FiscalXmlLeitor, rExtrai_ItemsInAnyOrderAndAfterTheDocumentChanges)
{
    TLeitor l;
    l.Arquivo = kDoc;
    // The order goes forward, back and repeats an item, so a position remembered from the previous
    // cut must not decide where the next search starts.
    for (int item : {2, 1, 2, 2, 1}) {
        SCOPED_TRACE(item);
        l.rExtrai(1, u"det"_s, QString(), item);
        l.rExtrai(2, u"prod"_s);
        EXPECT_EQ(l.rCampo(tcStr, u"cProd"_s).toString(), item == 1 ? u"A"_s : u"B"_s);
    }
    // A new Arquivo must discard whatever was remembered of the former text: item 2 now has to
    // give C, not B.
    l.Arquivo = QString(kDoc).replace(u"<cProd>B<"_s, u"<cProd>C<"_s);
    l.rExtrai(1, u"det"_s, QString(), 2);
    EXPECT_EQ(l.rCampo(tcStr, u"cProd"_s).toString(), u"C"_s);
    // A level outside the accepted range raises an error instead of returning an empty cut, so it
    // cannot be mistaken for an absent group.
    EXPECT_THROW(l.rExtrai(11, u"det"_s), base::Error);
}

TEST(FiscalXmlLeitor, rCampo_IgnoresCaseHonoursStopTagAndReadsElementsWithAttributes)
{
    TLeitor l;
    l.Arquivo = kDoc;
    l.rExtrai(1, u"det"_s);
    EXPECT_EQ(l.Grupo.left(15), uR"(<det nItem="1">)"_s); // start tag found through "<det "
    // The field name is matched without regard to case or outer blanks: " VPROD " finds vProd.
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, u" VPROD "_s).toDouble(), 10.5);
    // An absent text field reads as an empty string, without an error.
    EXPECT_EQ(l.rCampo(tcStr, u"xProd"_s).toString(), QString());

    l.Grupo = u"<a><stop>s</stop><x>1</x><y k=\"2\">  v </y></a>"_s;
    // The stop tag stands before x, so the search ends there and finds nothing. The next read
    // names a stop tag that is not in the group, which has no effect.
    EXPECT_EQ(l.rCampo(tcStr, u"x"_s, u"stop"_s).toString(), QString());
    EXPECT_EQ(l.rCampo(tcStr, u"x"_s, u"zzz"_s).toString(), u"1"_s);
    // A start tag with an attribute is still recognised by its name, and the blanks around the
    // value are dropped.
    EXPECT_EQ(l.rCampo(tcStr, u"y"_s).toString(), u"v"_s);
}

TEST(FiscalXmlLeitor, rCampo_IntegersKeepTheirSignAndRefuseDecimals)
{
    TLeitor l;
    // An empty text counts as 0, but a decimal sign, letters or a number beyond 32 bits must be
    // refused, not rounded or cut. With 1.234 the point could mean thousands or decimals, so no
    // integer is taken from it.
    struct Caso {
        QString texto;
        QVariant esperado; // invalid: the read must be refused
    } casos[] = {
        {u"-12"_s, -12}, {u"+7"_s, 7}, {u" 42 "_s, 42}, {u""_s, 0},
        {u"1.234"_s, QVariant()}, {u"1,5"_s, QVariant()}, {u"abc"_s, QVariant()}, {u"3000000000"_s, QVariant()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        l.Grupo = u"<nItem>"_s + c.texto + u"</nItem>"_s;
        if (c.esperado.isValid()) {
            EXPECT_EQ(l.rCampo(tcInt, u"nItem"_s), c.esperado);
        } else {
            try {
                l.rCampo(tcInt, u"nItem"_s);
                // Reached only when rCampo did not throw. It records the failure and lets the loop
                // go on to the next text.
                ADD_FAILURE() << "accepted";
            } catch (const base::Error &e) {
                // The message gives the tag in capitals and the content trimmed, so the text 1,5
                // ends the message as "1,5".
                EXPECT_EQ(e.message(), u"Tag <NITEM> com conteúdo inválido. "_s + c.texto.trimmed());
            }
        }
    }
    // The number refused as tcInt above fits in 64 bits and is read in full through tcInt64.
    l.Grupo = u"<n>3000000000</n>"_s;
    EXPECT_EQ(l.rCampo(tcInt64, u"n"_s).toLongLong(), 3000000000LL);
}

TEST(FiscalXmlLeitor, rCampo_DecimalsTextAndDates)
{
    TLeitor l;
    // Unlike integers, a decimal that is not a number reads as 0.0. Entities are decoded once, so
    // "&amp;lt;" gives "&lt;" and not "<"; unknown ones stay as written, as do CDATA contents and
    // tcEsp texts. An empty date gives a null QDate. The offset of a date and time is dropped
    // without converting the clock: 10:20:30-03:00 stays 10:20:30.
    struct Caso {
        TpcnTipoCampo tipo;
        QString texto;
        QVariant esperado;
    } casos[] = {
        {tcDe2, u"1.234,56"_s, 1234.56}, {tcDe2, u"abc"_s, 0.0}, {tcDe4, u""_s, 0.0}, {tcDe10, u"-0.0000000001"_s, -1e-10},
        {tcStr, u"A &amp; B"_s, u"A & B"_s}, {tcStr, u"&amp;lt;"_s, u"&lt;"_s}, {tcStr, u"&#x41;&#233;&#x20AC;&apos;"_s, u"Aé€'"_s},
        {tcStr, u"&#xZZ; &bogus;"_s, u"&#xZZ; &bogus;"_s}, {tcStr, u"<![CDATA[a < b &amp;]]>"_s, u"a < b &amp;"_s},
        {tcEsp, u"A &amp; B"_s, u"A &amp; B"_s},
        {tcDat, u"2024-02-29"_s, QDate(2024, 2, 29)}, {tcDat, u""_s, QDate()},
        {tcDatCFe, u"20240229"_s, QDate(2024, 2, 29)}, {tcDatVcto, u"29/02/2024"_s, QDate(2024, 2, 29)},
        {tcDatBol, u"29022024"_s, QDate(2024, 2, 29)},
        {tcDatHor, u"2023-12-30T10:20:30-03:00"_s, QDateTime(QDate(2023, 12, 30), QTime(10, 20, 30))},
        {tcDatHor, u"30/12/2023 10:20:30"_s, QDateTime(QDate(2023, 12, 30), QTime(10, 20, 30))},
        {tcDatHor, u"30/12/202310:20"_s, QDateTime(QDate(2023, 12, 30), QTime(10, 20))},
        {tcDatHorCFe, u"20231230102030"_s, QDateTime(QDate(2023, 12, 30), QTime(10, 20, 30))},
        {tcHor, u"10:20:30"_s, QTime(10, 20, 30)}, {tcHorCFe, u"102030"_s, QTime(10, 20, 30)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        l.Grupo = u"<v>"_s + c.texto + u"</v>"_s;
        const QVariant v = l.rCampo(c.tipo, u"v"_s);
        // Doubles are compared with a tolerance of a few units in the last place, since values
        // such as 1234.56 have no exact binary form. The other types must match exactly.
        if (c.esperado.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(v.toDouble(), c.esperado.toDouble());
        else
            EXPECT_EQ(v, c.esperado);
    }
    // With this flag on, digits without a point carry their decimals at the end: 1050 read as
    // tcDe2 gives 10.5.
    l.FloatIsIntString = true;
    l.Grupo = u"<v>1050</v>"_s;
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, u"v"_s).toDouble(), 10.5);
}

TEST(FiscalXmlLeitor, rCampo_RefusesImpossibleDatesAndTypesWithoutReadingRule)
{
    TLeitor l;
    // Each text fails in its own way: a day that February lacks, a date without its time, an hour
    // of 25 and letters among the digits. An empty date is accepted elsewhere, but a wrong one
    // must throw, so it never passes for a missing one.
    for (const auto &[tipo, texto] : {std::pair{tcDat, u"2024-02-30"_s}, std::pair{tcDatHor, u"2023-12-30"_s},
                                      std::pair{tcHor, u"25:00:00"_s}, std::pair{tcDatCFe, u"2024AB01"_s}}) {
        SCOPED_TRACE(texto.toStdString());
        l.Grupo = u"<v>"_s + texto + u"</v>"_s;
        EXPECT_THROW(l.rCampo(tipo, u"v"_s), base::Error);
    }
    l.Grupo = u"<indTot>true</indTot>"_s;
    // A type that rCampo has no rule for raises the same error as bad content, so a wrong type in
    // a caller shows at once instead of yielding an empty value.
    for (TpcnTipoCampo tipo : {tcBoolStr, tcStrOrig, tcNumStr, tcDe1}) {
        try {
            l.rCampo(tipo, u"indTot"_s);
            ADD_FAILURE() << "accepted type " << tipo;
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), u"Tag <INDTOT> com conteúdo inválido. true"_s);
        }
    }
}

TEST(FiscalXmlLeitor, rAtributo_AndCnpjOrCpf)
{
    TLeitor l;
    // The attributes differ in quotes and in the blank before the equals sign, and one name begins
    // with the other. A search for versao has to give 0.08 whatever stands next to it.
    l.Grupo = u"<infCFe versao ='0.08' versaoDadosEnt=\"0.07\"><emit><CNPJ> </CNPJ><CPF>123</CPF></emit>"_s;
    EXPECT_EQ(l.rAtributo(u"versao"_s, u"infCFe"_s), u"0.08"_s);
    // The name may bring its own equals sign, and an empty tag searches the group without looking
    // for an element first.
    EXPECT_EQ(l.rAtributo(u"versaoDadosEnt="_s, QString()), u"0.07"_s);
    EXPECT_EQ(l.rAtributo(u"Id"_s, u"infCFe"_s), QString());
    // The CNPJ is there but blank, so the CPF is taken. The last check covers a group without any
    // CNPJ.
    EXPECT_EQ(l.rCampoCNPJCPF(), u"123"_s);
    // Both elements have an x. The value wanted is the one after "b x", with its entity decoded.
    l.Grupo = uR"(<a x="1"/><b x="a &amp; b"/>)"_s;
    EXPECT_EQ(l.rAtributo(u"x"_s, u"b x"_s), u"a & b"_s); // searched again from the tag
    l.Grupo = u"<dest><CPF>987</CPF></dest>"_s;
    EXPECT_EQ(l.rCampoCNPJCPF(), u"987"_s);
}

TEST(FiscalXmlLeitor, CarregarArquivo_DecodesByMarkOrAsUtf8)
{
    testsupport::TempDir dir;
    // The inputs break lines with LF, CR LF and a lone CR, and two have no final break; all must
    // come out with CR LF, one at the end included. The UTF-16 bytes need an explicit length
    // because they contain zeros, where a C string would stop: 2 for the mark plus 16 characters
    // of 2 bytes make 34.
    struct Caso {
        const char *nome;
        QByteArray bytes;
    } casos[] = {
        {"utf8", "<a>Caf\xc3\xa9</a>\n<b/>"},
        {"utf8 bom", "\xef\xbb\xbf<a>Caf\xc3\xa9</a>\r\n<b/>\r\n"},
        {"utf16 bom", QByteArray("\xff\xfe<\0a\0>\0C\0a\0f\0\xe9\0<\0/\0a\0>\0\r\0<\0b\0/\0>\0", 34)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QFile f(dir.file(QString::fromLatin1(c.nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closing writes out what is still buffered, so the reader finds the whole content on
        // disk.
        f.close();
        TLeitor l;
        ASSERT_TRUE(l.CarregarArquivo(f.fileName()));
        EXPECT_EQ(l.Arquivo, u"<a>Café</a>\r\n<b/>\r\n"_s);
    }
    TLeitor l;
    // A missing file throws instead of returning false.
    EXPECT_THROW(l.CarregarArquivo(dir.file(u"nenhum.xml"_s)), base::Error);
}

// A UTF-8 NF-e with one invalid byte is refused with a message naming the file, never re-read in
// the single-byte code page ("Bonificação" would become "BonificaÃ§Ã£o"); so is a whole file in
// Windows-1252. Nothing of the file is kept.
TEST(FiscalXmlLeitor, CarregarArquivo_RefusesTextThatIsNotValidUtf8)
{
    testsupport::TempDir dir;
    // The last text ends in 0xC3, which opens a two-byte sequence that never comes. It shows that
    // an incomplete end is refused as well as a wrong byte in the middle.
    struct Caso {
        const char *nome;
        QByteArray bytes;
    } casos[] = {
        {"one invalid byte", "<natOp>Bonifica\xc3\xa7\xc3\xa3o</natOp><xProd>Caf\xe9</xProd>"},
        {"windows-1252", "<natOp>Bonifica\xe7\xe3o</natOp>"},
        {"cut at the end", "<natOp>Bonifica\xc3"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString caminho = dir.file(QString::fromLatin1(c.nome) + u".xml"_s);
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // The case name becomes a file name with hyphens for blanks: "one invalid byte" gives
        // invalid/leitor-one-invalid-byte.xml.
        testsupport::guardaArquivoArtefato(u"invalid/leitor-"_s + QString::fromLatin1(c.nome).replace(u' ', u'-') + u".xml"_s,
                                           caminho);
        TLeitor l;
        // A text is put in place first, so the check after the failed load can tell that it was
        // neither cleared nor partly replaced.
        l.Arquivo = u"anterior"_s;
        try {
            l.CarregarArquivo(caminho);
            ADD_FAILURE() << "no error";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), u"O arquivo \"%1\" não está em UTF-8 válido e não pode ser lido."_s.arg(caminho));
        }
        EXPECT_EQ(l.Arquivo, u"anterior"_s);
    }
}

TEST(FiscalXmlLeitor, StreamStoredGroupsAndLastPosition)
{
    QString texto = u"<a><b>1</b></a>"_s;
    QTextStream stream(&texto);
    TLeitor l;
    ASSERT_TRUE(l.CarregarArquivo(stream));
    EXPECT_EQ(l.Arquivo, texto);
    l.GroupRestore(); // nothing stored: the whole document
    EXPECT_EQ(l.Grupo, texto);
    l.Grupo = u"<b>1</b>"_s;
    l.GroupStore();
    l.Grupo.clear();
    // With false the stored group stays for another restore, which is why the call with true still
    // finds it after Grupo is cleared. The call with true uses it up, and the one after that falls
    // back to the whole document.
    l.GroupRestore(false);
    EXPECT_EQ(l.Grupo, u"<b>1</b>"_s);
    l.Grupo.clear();
    l.GroupRestore(true);
    EXPECT_EQ(l.Grupo, u"<b>1</b>"_s);
    l.GroupRestore();
    EXPECT_EQ(l.Grupo, texto);
    // Positions count from 1 and 0 means not found: the last b of "abcb" is the fourth character.
    EXPECT_EQ(TLeitor::PosLast(u"b"_s, u"abcb"_s), 4);
    EXPECT_EQ(TLeitor::PosLast(u"x"_s, u"abcb"_s), 0);
}

// The published authorised NF-e: items read one by one add up to the document's total, and the
// key, the signature reference and the protocol key agree.
TEST(FiscalXmlLeitor, PublishedNFe_ItemsAddUpToTotalAndKeysAgree)
{
    const QStringList arquivos = QDir(esquemas::pastaExemplos() + u"/nfe"_s).entryList({u"*-nfe.xml"_s});
    // Without files the loop below would pass with nothing checked.
    ASSERT_FALSE(arquivos.isEmpty());
    for (const QString &nome : arquivos) {
        SCOPED_TRACE(nome.toStdString());
        TLeitor l;
        ASSERT_TRUE(l.CarregarArquivo(esquemas::pastaExemplos() + u"/nfe/"_s + nome));
        // The sample files are named after the access key, whose 44 digits open the name.
        const QString chave = nome.left(44);
        l.rExtrai(1, u"infNFe"_s);
        EXPECT_EQ(l.rAtributo(u"Id"_s, u"infNFe"_s), u"NFe"_s + chave);
        // Each value becomes a Currency before it is added, as the total does, because the check
        // at the end asks for exact equality. A sum of doubles would not give that: 0.1 plus 0.2
        // is not 0.3.
        base::Currency soma;
        int itens = 0;
        // The count goes up only after a cut that found something, so on leaving the loop it holds
        // the number of items read.
        while (!l.rExtrai(1, u"det"_s, QString(), itens + 1).isEmpty()) {
            ++itens;
            EXPECT_EQ(l.rAtributo(u"nItem"_s, u"det"_s), QString::number(itens));
            l.rExtrai(2, u"prod"_s);
            EXPECT_FALSE(l.rCampo(tcStr, u"xProd"_s).toString().isEmpty());
            soma += base::Currency::fromDouble(l.rCampo(tcDe2, u"vProd"_s).toDouble());
        }
        // Counting the start tags in the text catches a loop that stopped too early.
        EXPECT_EQ(itens, l.Arquivo.count(u"<det "_s));
        // vProd exists in the items and in the totals, so the reader has to move to ICMSTot before
        // reading the document's sum.
        l.rExtrai(1, u"total"_s);
        l.rExtrai(2, u"ICMSTot"_s);
        EXPECT_EQ(soma, base::Currency::fromDouble(l.rCampo(tcDe2, u"vProd"_s).toDouble()));
        l.rExtrai(1, u"Signature"_s);
        EXPECT_EQ(l.rAtributo(u"URI"_s, u"Reference"_s), u"#NFe"_s + chave);
        l.rExtrai(1, u"infProt"_s);
        EXPECT_EQ(l.rCampo(tcStr, u"chNFe"_s).toString(), chave);
        EXPECT_EQ(l.rCampo(tcInt, u"cStat"_s).toInt(), 100);
    }
}

// The reads on the parsed tree give what the searches of the text give, on what a received
// document may hold: entities, CDATA, line ends, elements with attributes, a stop tag, repeated
// and nested groups, absent fields, letter case, items and a malformed text (searched as text).
TEST(FiscalXmlLeitor, Arvore_SameResultsAsTheTextSearch)
{
    const QString documento =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<nfeProc versao=\"4.00\"><NFe><infNFe versao=\"4.00\" Id=\"NFe35\">\r\n"
        u"<ide><cUF>35</cUF><natOp>Venda &amp; troca &lt;ok&gt;</natOp><dhEmi>2024-03-04T09:30:00-03:00</dhEmi></ide>\r\n"
        u"<emit><CNPJ> 34128745000152 </CNPJ><xNome>Caf\u00e9 <![CDATA[a < b]]></xNome><IE>ISENTO</IE></emit>\r\n"
        u"<det nItem=\"1\"><prod><cProd>A</cProd><vProd>10.50</vProd><qCom>1,5</qCom><vUnCom>12.3456789</vUnCom></prod>"
        u"<infAdProd>linha 1\r\nlinha 2</infAdProd><imposto><ICMS><ICMS00><CST>00</CST></ICMS00></ICMS></imposto></det>\r\n"
        u"<det nItem=\"2\"><prod><cProd>B</cProd><vProd>-0.5</vProd><NVE>1</NVE><NVE>2</NVE></prod>"
        u"<imposto><ICMS><ICMSPart><CST>10</CST></ICMSPart></ICMS></imposto></det>\r\n"
        u"<total><ICMSTot><vProd>10.00</vProd></ICMSTot></total><cobr><dup><nDup>1</nDup></dup><dup><nDup>2</nDup></dup></cobr>"
        u"<infAdic><infCpl>a\r\nb \u00e9</infCpl><obsCont xCampo=\"c &amp; d\"><xTexto>t</xTexto></obsCont></infAdic>"
        u"<vazio/><comAtributo a=\"1\">  7 </comAtributo></infNFe>"
        u"<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#NFe35\"/></SignedInfo>"
        u"<SignatureValue>abc</SignatureValue></Signature></NFe></nfeProc>\r\n"_s;
    // One cut, by level, group and occurrence, with the fields and attributes both readers then
    // look up in it.
    struct Leitura {
        int nivel;
        QString grupo;
        int item;
        QStringList campos; // "tag" or "tag|parada"
        QStringList atributos;
    };
    // The rows run in order and the readers keep their levels between them: the prod and NVE rows
    // work inside item 2, cut by the row before them, so moving a row changes what it reads. A
    // third dup and the group "nenhum" do not exist and test the absent case. In "natOp|cUF" the
    // stop tag comes before the field, in "cUF|natOp" after it.
    const QList<Leitura> leituras = {
        {1, u"infNFe"_s, 1, {u"cUF"_s, u"CUF"_s, u"xProd"_s}, {u"Id="_s, u"versao"_s}},
        {1, u"ide"_s, 1, {u"natOp"_s, u"dhEmi"_s, u"cUF|natOp"_s, u"natOp|cUF"_s}, {}},
        {1, u"emit"_s, 1, {u"CNPJ"_s, u"xNome"_s, u"IE"_s, u"CPF"_s}, {}},
        {1, u"det"_s, 2, {u"cProd"_s, u"vProd"_s}, {u"nItem"_s}},
        {2, u"prod"_s, 1, {u"cProd"_s, u"qCom"_s, u"vUnCom"_s, u"NVE"_s}, {}},
        {2, u"NVE"_s, 2, {u"NVE"_s}, {}},
        {1, u"det"_s, 1, {u"infAdProd"_s}, {}},
        {1, u"total"_s, 1, {u"vProd"_s}, {}},
        {1, u"dup"_s, 2, {u"nDup"_s}, {}},
        {1, u"dup"_s, 3, {u"nDup"_s}, {}},
        {1, u"infAdic"_s, 1, {u"infCpl"_s, u"xTexto"_s}, {u"xCampo"_s}},
        {1, u"infNFe"_s, 1, {u"vazio"_s, u"comAtributo"_s}, {}},
        {1, u"Signature"_s, 1, {u"SignatureValue"_s}, {u"Reference URI="_s}},
        {1, u"nenhum"_s, 1, {u"cUF"_s}, {u"Id"_s}},
    };
    TLeitor texto, arvore;
    texto.Arquivo = arvore.Arquivo = documento;
    ASSERT_TRUE(arvore.CarregarArvore());
    // If this reader had a tree too, the comparison would set the tree against itself and prove
    // nothing.
    EXPECT_FALSE(texto.EmArvore());
    for (const Leitura &l : leituras) {
        SCOPED_TRACE(l.grupo.toStdString() + " " + std::to_string(l.item));
        // Fatal on purpose: when one reader finds the group and the other does not, comparing
        // their fields tells nothing more.
        ASSERT_EQ(arvore.rGrupo(l.nivel, l.grupo, l.item), texto.rGrupo(l.nivel, l.grupo, l.item));
        for (const QString &c : l.campos) {
            SCOPED_TRACE(c.toStdString());
            // "natOp|cUF" splits into the tag natOp and the stop tag cUF; without a bar the stop
            // tag is empty.
            const QString tag = c.section(u'|', 0, 0), parada = c.section(u'|', 1);
            for (TpcnTipoCampo tipo : {tcStr, tcEsp, tcDe2})
                EXPECT_EQ(arvore.rCampo(tipo, tag, parada), texto.rCampo(tipo, tag, parada)) << int(tipo);
        }
        for (const QString &a : l.atributos)
            EXPECT_EQ(arvore.rAtributo(a), texto.rAtributo(a)) << a.toStdString();
        EXPECT_EQ(arvore.rContem(u"ICMSPart"_s), texto.rContem(u"ICMSPart"_s));
    }
    // Items: the same numbers, each read on its own.
    QStringList numerosTexto, numerosArvore;
    // Each line joins the number received, cProd, infAdProd and a P when the item's ICMS holds
    // ICMSPart. Only the first item has infAdProd and only the second has ICMSPart, so a value
    // carried over from one item to the other would show.
    texto.ParaCadaItem(u'"', true, [&](const QString &n) {
        texto.rGrupo(1, u"det"_s);
        numerosTexto << n + u':' + texto.rCampo(tcStr, u"cProd"_s).toString() + u':' + texto.rCampo(tcStr, u"infAdProd"_s).toString()
                            + u':' + (texto.rGrupo(2, u"ICMS"_s) && texto.rContem(u"ICMSPart"_s) ? u"P"_s : u"-"_s);
    });
    arvore.ParaCadaItem(u'"', true, [&](const QString &n) {
        arvore.rGrupo(1, u"det"_s);
        numerosArvore << n + u':' + arvore.rCampo(tcStr, u"cProd"_s).toString() + u':' + arvore.rCampo(tcStr, u"infAdProd"_s).toString()
                             + u':' + (arvore.rGrupo(2, u"ICMS"_s) && arvore.rContem(u"ICMSPart"_s) ? u"P"_s : u"-"_s);
    });
    EXPECT_EQ(numerosArvore, numerosTexto);
    // Equality alone would also hold for two empty lists.
    EXPECT_EQ(numerosArvore.size(), 2);
    // A declaration of another code page does not change the text, which is Unicode already.
    TLeitor latin1;
    latin1.Arquivo = u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a><xNome>Caf\u00e9 \u00e7\u00e3o</xNome></a>"_s;
    ASSERT_TRUE(latin1.CarregarArvore());
    latin1.rGrupo(1, u"a"_s);
    EXPECT_EQ(latin1.rCampo(tcStr, u"xNome"_s).toString(), u"Caf\u00e9 \u00e7\u00e3o"_s);
    // A malformed text is searched as text; a new text leaves the tree behind.
    TLeitor malformado;
    malformado.Arquivo = u"<a><b>1</b>"_s;
    EXPECT_FALSE(malformado.CarregarArvore());
    EXPECT_TRUE(malformado.rGrupo(1, u"b"_s));
    EXPECT_EQ(malformado.rCampo(tcInt, u"b"_s).toInt(), 1);
    arvore.Arquivo = u"<a><b>2</b></a>"_s;
    EXPECT_FALSE(arvore.EmArvore());
    EXPECT_EQ(arvore.rExtrai(1, u"b"_s), u"<b>2</b>"_s);
}

} // namespace
