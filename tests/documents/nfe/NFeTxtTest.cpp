// The NF-e TXT layout: the templates of each layout version, and the TXT that the writer fills
// beside the XML for a document, a document of several items and the complete document, saved
// by the document and by the list.
#include "documents/model/LayoutTXTNFe.h"
#include "documents/nfe/DAZuNFe.h"
#include "NFeTrocaTestes.h"
#include "support/sefazlocal/ProgramaTeste.h"
#include "support/Artifacts.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace dfe;

using namespace docfiscal;
using namespace nfe;
using namespace Qt::StringLiterals;
using base::Currency;

namespace {

// Takes the text before the first bar of each line, keeping order and repeats so that tests can
// count records. A record without fields, such as "Q", is returned whole, and the empty part after
// a final line break is dropped.
QStringList registros(const QString &txt)
{
    QStringList ids;
    for (const QString &linha : txt.split(u"\r\n"_s, Qt::SkipEmptyParts))
        ids.append(linha.section(u'|', 0, 0));
    return ids;
}

// Googletest builds a new fixture for each TEST_F, so documents and settings do not pass from one
// test to the next. The folder pasta is inherited, and the files these tests save are placed under
// it.
class NFeTxt : public ::testing::Test, protected testenfe::ProgramaComSchemas {
protected:
    TDAZuNFe c;

    void SetUp() override
    {
        // Sets where a save without a file name goes; the last test looks for NFe.TXT in this
        // folder.
        c.Configuracoes().Arquivos().SetPathSalvar(pasta.file(u"salvar"_s));
        // The zone mode shows in the output: the golden text has the emission time with the offset
        // -03:00.
        c.Configuracoes().WebServices().TimeZoneConf.ModoDeteccao = tzPCN;
    }

    // Generates the text and stores it as an artefact before any check, so it can be read even
    // when the comparison fails.
    QString txtDe(NotaFiscal &n, const QString &nome)
    {
        const QString txt = n.GerarTXT();
        testsupport::guardaArtefato(u"nfe-txt/"_s + nome + u".txt"_s, txt.toUtf8());
        return txt;
    }
};

// Needs no document, hence a plain TEST. The version is matched as exact text: "4.00" has a
// template, while "4.0" and "4" give an empty string just as an unknown version does.
TEST(NFeTxtLayout, EachSupportedVersionHasItsTemplate_OthersNone)
{
    for (const QString &versao : {u"4.00"_s, u"3.10"_s, u"2.00"_s, u"1.10"_s}) {
        SCOPED_TRACE(versao.toStdString());
        const QString t = LayoutTXTNFe(versao);
        // An assertion that stops the test, because the next step cuts the last two characters on
        // the strength of it.
        ASSERT_TRUE(t.endsWith(u"\r\n"_s));
        const QStringList linhas = t.chopped(2).split(u"\r\n"_s);
        // Without the final break, the split gives one line per CRLF. The counts therefore agree
        // only if no line feed or carriage return stands alone: a stray one would raise its count
        // above the number of lines.
        EXPECT_EQ(t.count(u'\n'), linhas.size());
        EXPECT_EQ(t.count(u'\r'), linhas.size());
        EXPECT_EQ(linhas[0], u"<B01>     NOTA FISCAL|1"_s);
        static const QRegularExpression espacos(u"> +"_s);
        // The blanks after the tag are only padding, so they are removed before comparing.
        EXPECT_EQ(QString(linhas[1]).replace(espacos, u">"_s), u"<B01>A|"_s + versao + u"|^ID^|"_s);
        static const QRegularExpression minuscula(u"[a-z]"_s);
        // A line is a tag, padding, the record name, and then bars with either nothing or an
        // upper-case field name closed by ¨ after each, as in "<ZC01>   ZC|SAFRA¨". The opening
        // line and the one with ^ID^ do not fit this form and are let through separately below.
        static const QRegularExpression forma(u"^<[#A-Z0-9]+> *[A-Z0-9 ]+(\\|([A-Z0-9]+¨)?)*$"_s);
        for (const QString &linha : linhas) {
            EXPECT_FALSE(linha.contains(minuscula)) << linha.toStdString();
            EXPECT_TRUE(forma.match(linha).hasMatch() || linha.contains(u"^ID^"_s) || linha.endsWith(u"NOTA FISCAL|1"_s))
                << linha.toStdString();
        }
    }
    // The published 4.00 records plus the CT-e reference on a record of its own.
    EXPECT_EQ(LayoutTXTNFe(u"4.00"_s).count(u"\r\n"_s), 131);
    EXPECT_TRUE(LayoutTXTNFe(u"4.00"_s).contains(u"<ZC01>   ZC|SAFRA¨"_s));
    EXPECT_TRUE(LayoutTXTNFe(u"3.10"_s).contains(u"<B01> B|CUF¨|CNF¨|NATOP¨|INDPAG¨|MOD¨"_s));
    EXPECT_TRUE(LayoutTXTNFe(u"2.00"_s).contains(u"<B12A> B13|REFNFE¨"_s));
    EXPECT_FALSE(LayoutTXTNFe(u"1.10"_s).contains(u"B20A|"_s));
    for (const QString &outra : {u"4.0"_s, u"4"_s, u"5.00"_s, QString()})
        EXPECT_TRUE(LayoutTXTNFe(outra).isEmpty()) << outra.toStdString();
}

// Compares the whole text, so each separator, empty field and number of decimals counts:
// quantities have four decimals, unit prices ten and amounts two.
TEST_F(NFeTxt, ASimpleSale_GivesTheGoldenText)
{
    NotaFiscal &n = c.NotasFiscais().Add();
    testenfe::preencherNFeSimples(n.NFe());
    const QString txt = txtDe(n, u"simples"_s);
    // Read only after generation, since the test never sets the ID itself. Its value goes into the
    // expected A record.
    const QString chave = n.NFe().infNFe.ID;
    // The expected text ends without a line break after the last record, unlike the file saved by
    // the list, which ends with one.
    const QString esperado =
        u"NOTA FISCAL|1\r\n"
        "A|4.00|"_s + chave + u"|\r\n"
        "B|35|45465142|Venda de mercadoria|55|1|47449|2018-08-08T10:25:10-03:00||1|1|3550308|1|1|0|2|1|1|1|0|1.0||\r\n"
        "C|Loja de Teste Ltda|Loja|111222333444||||3\r\n"
        "C02|34128745000152\r\n"
        "C05|Rua A|10||Centro|3550308|Sao Paulo|SP|01001000|1058|BRASIL|\r\n"
        "E|NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL|9||||\r\n"
        "E02|11222333000181\r\n"
        "E05|Rua B|20||Bairro|3550308|Sao Paulo|SP||1058|BRASIL|\r\n"
        "H|1|\r\n"
        "I|001|SEM GTIN|Refrigerante|22021000||5102|UN|2.0000|1.5000000000|3.00|SEM GTIN|UN|2.0000|1.5000000000|||||1||||||\r\n"
        "M|\r\n"
        "N|\r\n"
        "N02|0|00|0|3.00|18.0000|0.54||\r\n"
        "Q\r\n"
        "Q04|07\r\n"
        "S\r\n"
        "S04|07\r\n"
        "W\r\n"
        "W02|3.00|0.54|0.00|0.00|0.00|0.00|0.00|0.00|3.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|3.00|\r\n"
        "X|9\r\n"
        "YA\r\n"
        "YA01||01|3.00"_s;
    EXPECT_EQ(txt, esperado) << txt.toStdString();
    // Generating the TXT also leaves the XML in the document.
    EXPECT_FALSE(n.XMLOriginal().isEmpty());
    // Generating the XML alone fills no TXT, and a layout without a template gives none.
    n.GerarXML();
    // 5.0 has no template, so the TXT is empty, yet the XML is still there afterwards.
    n.NFe().infNFe.Versao = 5.0;
    EXPECT_TRUE(n.GerarTXT().isEmpty());
    EXPECT_FALSE(n.XMLOriginal().isEmpty());
}

TEST_F(NFeTxt, EveryItem_GetsItsOwnRecordsInOrder)
{
    NotaFiscal &n = c.NotasFiscais().Add();
    testenfe::preencherNFeSimples(n.NFe());
    TNFe &nfe = n.NFe();
    for (int i = 2; i <= 3; ++i) {
        TDetCollectionItem &item = *nfe.Det.New();
        // Copies the whole first item, number included, so the fields that tell the items apart
        // must be set after it.
        item.Assign(nfe.Det[0]);
        item.Prod.nItem = i;
        item.Prod.cProd = u"00"_s + QString::number(i);
        // The note is given only to item 3 and the order number only to item 2. A value that
        // slipped into another item's record would show up in the lists compared below.
        item.infAdProd = i == 3 ? u"Terceiro"_s : QString();
        item.Prod.xPed = i == 2 ? u"PED2"_s : QString();
    }
    const QString txt = txtDe(n, u"tres-itens"_s);
    const QStringList linhas = txt.split(u"\r\n"_s);
    QStringList itens, pedidos;
    for (const QString &linha : linhas) {
        if (linha.startsWith(u"H|"_s))
            itens.append(linha);
        if (linha.startsWith(u"I|"_s))
            pedidos.append(linha.section(u'|', 20, 20));
    }
    // The value of a later item never fills a field left open by an earlier one.
    EXPECT_EQ(itens, (QStringList{u"H|1|"_s, u"H|2|"_s, u"H|3|Terceiro"_s}));
    EXPECT_EQ(pedidos, (QStringList{QString(), u"PED2"_s, QString()}));
    EXPECT_EQ(registros(txt).count(u"N02"_s), 3);
    EXPECT_EQ(registros(txt).count(u"M"_s), 3);
}

// Every group the writer fills lands in a record: none is lost for want of a matching reference.
TEST_F(NFeTxt, TheCompleteDocument_HasARecordForEveryFilledGroup)
{
    NotaFiscal &n = c.NotasFiscais().Add();
    testenfe::preencherNFeCompleta(n.NFe());
    const QString txt = txtDe(n, u"completa"_s);
    const QStringList ids = registros(txt);
    // Checks only that each record occurs, not its order or content; the lines after the loop look
    // at chosen counts and values.
    for (const QString &id :
         {u"NOTA FISCAL"_s, u"A"_s, u"B"_s, u"BA02"_s, u"BA03"_s, u"BA10"_s, u"BA14"_s, u"BA19"_s, u"BA20"_s, u"C"_s,
          u"C02"_s, u"C05"_s, u"E"_s, u"E02"_s, u"E05"_s, u"F"_s, u"F02"_s, u"F02b"_s, u"G"_s, u"G02"_s, u"G02b"_s,
          u"GA02"_s, u"GA03"_s, u"H"_s, u"I"_s, u"I05a"_s, u"I05c"_s, u"I18"_s, u"I25"_s, u"I50"_s, u"I52"_s,
          u"I80"_s, u"JA"_s, u"K"_s, u"L"_s, u"LA"_s, u"LA07"_s, u"LA11"_s, u"M"_s, u"N"_s, u"N02"_s, u"N07"_s,
          u"N08"_s, u"NA"_s, u"O"_s, u"O07"_s, u"P"_s, u"Q"_s, u"Q02"_s, u"Q05"_s, u"R"_s, u"S"_s, u"S02"_s,
          u"S05"_s, u"T"_s, u"U"_s, u"UA"_s, u"UA3"_s, u"W"_s, u"W02"_s, u"W04c"_s, u"W04e"_s, u"W17"_s, u"W23"_s,
          u"X"_s, u"X03"_s, u"X04"_s, u"X11"_s, u"X18"_s, u"X22"_s, u"X26"_s, u"X33"_s, u"Y"_s, u"Y02"_s,
          u"Y07"_s, u"YA"_s, u"YA01"_s, u"YA04"_s, u"YA09"_s, u"Z"_s, u"Z04"_s, u"Z07"_s, u"Z10"_s, u"ZA"_s,
          u"ZB"_s, u"ZC"_s, u"ZC04"_s, u"ZC10"_s, u"ZD01"_s})
        EXPECT_TRUE(ids.contains(id)) << id.toStdString();
    // One seal for each of the two volumes.
    EXPECT_EQ(ids.count(u"X33"_s), 2);
    EXPECT_EQ(ids.count(u"ZB"_s), 1);
    // The first field of ZB was not filled, and its place is kept so that the other two stay in
    // position.
    EXPECT_TRUE(txt.contains(u"\r\nZB||PEDIDO-9|CONTRATO-1\r\n"_s));
    EXPECT_TRUE(txt.contains(u"\r\nZC|2018/2019|08/2018|"_s));
    EXPECT_TRUE(txt.contains(u"\r\nYA09|5.00\r\n"_s));
    EXPECT_TRUE(txt.contains(u"\r\nGA03|11122233396\r\n"_s));
    // The delivery place's document is not taken for an authorised party's.
    EXPECT_EQ(ids.count(u"GA02"_s), 1);
    // ¨ and < belong to the template's markup, so either one in the output would mean that a field
    // or a tag was left unreplaced.
    EXPECT_FALSE(txt.contains(u'¨'));
    EXPECT_FALSE(txt.contains(u'<'));
    // Two line breaks in a row contain this pair, so it would reveal an empty line between
    // records.
    EXPECT_FALSE(txt.contains(u"\n\r"_s));
    EXPECT_EQ(txt.count(u'\n'), txt.count(u"\r\n"_s));
}

// The records of groups the complete document leaves empty: the wagon and the ferry of the
// transport, the sender state's share of the total, the technical responsible's security code.
TEST_F(NFeTxt, RarelyFilledFields_GetTheirOwnRecords)
{
    // The identifier and the code come from the configuration, not from the document, and must be
    // set before the text is generated for ZD07 to appear.
    c.Configuracoes().RespTec().IdCSRT = 1;
    c.Configuracoes().RespTec().CSRT = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s;
    NotaFiscal &n = c.NotasFiscais().Add();
    testenfe::preencherNFeCompleta(n.NFe());
    n.NFe().Transp.vagao = u"VAGAO-7"_s;
    n.NFe().Transp.balsa = u"BALSA-3"_s;
    n.NFe().Total.ICMSTot.vICMSUFRemet = Currency::fromString(u"1.23"_s);
    const QString txt = txtDe(n, u"campos-raros"_s);
    EXPECT_TRUE(txt.contains(u"\r\nX25a|VAGAO-7\r\n"_s)) << txt.toStdString();
    EXPECT_TRUE(txt.contains(u"\r\nX25b|BALSA-3\r\n"_s));
    EXPECT_TRUE(txt.contains(u"\r\nW04g|1.23\r\n"_s));
    const QStringList ids = registros(txt);
    ASSERT_TRUE(ids.contains(u"ZD07"_s));
    // The bar in the pattern makes the whole record name match. With no match, value(0) gives an
    // empty string and the checks below fail without an access out of range.
    const QString zd07 = txt.split(u"\r\n"_s).filter(QRegularExpression(u"^ZD07\\|"_s)).value(0);
    // The identifier 1 is expected with two digits. For the hash only the length is checked: 28
    // characters, as Base64 makes of a 20-byte digest.
    EXPECT_EQ(zd07.section(u'|', 1, 1), u"01"_s) << zd07.toStdString();
    EXPECT_EQ(zd07.section(u'|', 2, 2).size(), 28) << zd07.toStdString();
}

TEST_F(NFeTxt, TheListAndTheDocument_SaveTheirTextFiles)
{
    for (int i = 0; i < 2; ++i) {
        NotaFiscal &n = c.NotasFiscais().Add();
        testenfe::preencherNFeSimples(n.NFe());
        // Numbers the two documents 47449 and 47450, since they are otherwise equal.
        n.NFe().Ide.nNF += i;
    }
    const QString arquivo = pasta.file(u"lote/notas.txt"_s);
    // The test has not generated any text before this call, so saving the list has to do that as
    // well.
    ASSERT_TRUE(c.NotasFiscais().GravarTXT(arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(f.readAll());
    testsupport::guardaArquivoArtefato(u"nfe-txt/lista.txt"_s, arquivo);
    EXPECT_TRUE(texto.startsWith(u"NOTA FISCAL|2\r\nA|4.00|NFe"_s)) << texto.toStdString();
    // The list writes one heading with the count of documents, 2, in place of a heading "NOTA
    // FISCAL|1" for each.
    EXPECT_EQ(texto.count(u"NOTA FISCAL|"_s), 1);
    EXPECT_EQ(registros(texto).count(u"A"_s), 2);
    EXPECT_TRUE(texto.endsWith(u"\r\n"_s));
    // An empty line would appear if both the document and the list added a break between records.
    EXPECT_FALSE(texto.contains(u"\r\n\r\n"_s));

    NotaFiscal &primeira = c.NotasFiscais()[0];
    // With an empty name the file is called after the document's NumID, followed by -nfe.txt, in
    // the folder given. Its heading counts 1 although the list holds two documents.
    ASSERT_TRUE(primeira.GravarTXT({}, pasta.file(u"uma"_s)));
    QFile uma(pasta.file(u"uma/"_s + primeira.NumID() + u"-nfe.txt"_s));
    ASSERT_TRUE(uma.open(QIODevice::ReadOnly));
    EXPECT_TRUE(uma.readAll().startsWith("NOTA FISCAL|1\r\nA|4.00|NFe"));
    // Without a name the list goes to the save folder.
    ASSERT_TRUE(c.NotasFiscais().GravarTXT());
    EXPECT_TRUE(QFile::exists(pasta.file(u"salvar/NFe.TXT"_s)));
    // An emptied list has nothing to save and reports false. The reference primeira is not used
    // from here on, as its document has left the list.
    c.NotasFiscais().Clear();
    EXPECT_FALSE(c.NotasFiscais().GravarTXT(arquivo));
}

} // namespace
