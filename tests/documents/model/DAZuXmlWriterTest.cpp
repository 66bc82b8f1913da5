// The document-tree writer base: the field table of AddCampo, CNPJ/CPF, alerts, prefixes, the
// serialised text and the signature block; the typed node readers.
#include "documents/dfe/DAZuXmlWriter.h"
#include "ImpressaoQt.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

using namespace dfe;

using namespace Qt::StringLiterals;

namespace {

// A writer that wraps whatever the test adds in one root element.
class Escritor : public TDAZuXmlWriterPadrao {
public:
    // Builds nothing, because the tests call AddCampo and its siblings directly; the result only
    // tells whether the alert list is still empty.
    bool GerarXml() override { return ListaDeAlertas.isEmpty(); }

    // The element returned by AddCampo, alone as the document's root, serialised; "" for none.
    QString campo(TDAZuXmlNode *no)
    {
        // AddCampo gives null for a field left out, and the empty text lets one table column hold
        // both outcomes, "absent" and the expected element.
        if (!no)
            return {};
        // The writer leaves the element for its caller to place: a copy that belongs to no
        // document is placed in a fresh one (the old document frees the original).
        TDAZuXmlNode *solto = xmlDocCopyNode(no, nullptr, 1);
        Document.Clear();
        TDAZuXmlNode *raiz = Document.CriarElemento(u"r"_s);
        Document.SetRoot(raiz);
        // The copy was made without a document, so its whole subtree is handed to the new one
        // before it is linked; nodes of one tree must agree on the document they belong to.
        xmlSetTreeDoc(solto, Document.doc());
        AdicionarFilho(raiz, solto);
        const QString xml = QString::fromUtf8(Document.Xml());
        // Cuts the wrapper off: 3 characters of "<r>" in front and 4 of "</r>" behind, 7 in all.
        // "<r><x>7</x></r>" has 15 characters, so mid(3, 8) leaves "<x>7</x>". This holds only
        // while the serialiser writes neither a declaration nor a trailing line break.
        return xml.mid(3, xml.size() - 7);
    }
};

// Expected alert text, built here independently of the writer. With id Z01, tag x, description
// Campo and message "Conteúdo inválido" it gives "TAG:%TAGNIVEL% ID:Z01/x(Campo) - Conteúdo
// inválido.", the final full stop being added here and not by the caller.
QString alerta(const QString &id, const QString &tag, const QString &descricao, const QString &msg)
{
    return u"TAG:%TAGNIVEL% ID:"_s + id + u'/' + tag + u'(' + descricao + u") - "_s + msg + u'.';
}

// One row of the AddCampo table. The rows use aggregate initialisation, so the order of the fields
// matters, and the two options stand last so that most rows can leave them at their defaults.
struct CasoCampo {
    const char *nome;
    TDAZuTipoCampoXml tipo;
    // min and max bound the length of the written text. An occurrence of 1 makes the field
    // required, 0 lets an empty or zero value drop out, and -1 drops it even when it has a value.
    int min, max, ocorrencias;
    ValorCampo valor;
    QString esperado;     // serialised element, "" when nothing is returned
    QString msgAlerta;    // "" when no alert
    bool suprimir = false;
    QChar decimal = u'.';
};

} // namespace

TEST(XmlWriterBase, AddCampo_TableOfEdgeCases)
{
    // An alert never suppresses or shortens a text: "abcd" over a maximum of 3 is still written
    // whole. Only the decimal row changes its value, 1.234 becoming 1.23 with an alert. A minimum
    // pads numbers with zeros (7 with minimum 3 gives 007) but merely raises an alert for text,
    // and a text of a single character is exempt from that alert.
    const CasoCampo casos[] = {
        {"occurrence -1 skips everything", xcStr, 5, 1, -1, u"muito longo"_s, u""_s, u""_s},
        {"blanks on a required field", xcStr, 1, 10, 1, u"   "_s, u"<x></x>"_s, u"Nenhum valor informado"_s},
        {"empty optional field", xcStr, 1, 10, 0, u""_s, u""_s, u""_s},
        {"two characters below minimum 3", xcStr, 3, 10, 1, u"ab"_s, u"<x>ab</x>"_s,
         u"Tamanho menor que o mínimo permitido [ab]"_s},
        {"one character below minimum 3", xcStr, 3, 10, 1, u"a"_s, u"<x>a</x>"_s, u""_s},
        {"above maximum", xcStr, 0, 3, 1, u"abcd"_s, u"<x>abcd</x>"_s, u"Tamanho maior que o máximo permitido [abcd]"_s},
        {"int padded", xcInt, 3, 5, 1, 7, u"<x>007</x>"_s, u""_s},
        {"int zero optional", xcInt, 3, 5, 0, 0, u""_s, u""_s},
        {"int zero required", xcInt, 3, 5, 1, 0, u"<x>000</x>"_s, u""_s},
        {"int negative keeps its sign", xcInt, 1, 5, 1, -42, u"<x>-42</x>"_s, u""_s},
        {"decimal two places", xcDe2, 1, 15, 1, 1234.5, u"<x>1234.50</x>"_s, u""_s},
        {"decimal with comma", xcDe2, 1, 15, 1, 1234.5, u"<x>1234,50</x>"_s, u""_s, false, u','},
        {"decimal suppressed", xcDe2, 1, 15, 1, 10, u"<x>10</x>"_s, u""_s, true},
        {"decimal too many places", xcDe2, 1, 15, 1, 1.234, u"<x>1.23</x>"_s,
         u"Numero máximo de casas decimais permitidas 2"_s},
        {"midnight optional", xcHor, 8, 8, 0, QTime(0, 0), u""_s, u""_s},
        {"time", xcHor, 8, 8, 1, QTime(13, 5, 9), u"<x>13:05:09</x>"_s, u""_s},
        {"date", xcDat, 10, 10, 1, QDate(2024, 2, 29), u"<x>2024-02-29</x>"_s, u""_s},
        {"date and time", xcDatHor, 19, 19, 1, QDateTime(QDate(2024, 2, 29), QTime(8, 1, 2)),
         u"<x>2024-02-29T08:01:02</x>"_s, u""_s},
        {"special with a letter", xcEsp, 1, 10, 1, u"12a4"_s, u"<x>12a4</x>"_s, u"Conteúdo inválido"_s},
        {"boolean", xcBoolStr, 4, 5, 1, true, u"<x>true</x>"_s, u""_s},
        {"numeric text padded", xcNumStr, 4, 6, 1, u"12"_s, u"<x>0012</x>"_s, u""_s},
        {"escaped text", xcStr, 0, 30, 1, u"A & B <c>"_s, u"<x>A &amp; B &lt;c&gt;</x>"_s, u""_s},
    };
    // A new writer for each row keeps alerts and options of one case out of the next.
    for (const CasoCampo &c : casos) {
        SCOPED_TRACE(c.nome);
        Escritor w;
        w.Opcoes().SuprimirDecimais = c.suprimir;
        w.Opcoes().DecimalChar = c.decimal;
        // campo clears the document but leaves the alert list alone, so the alerts raised by this
        // AddCampo can still be compared below.
        EXPECT_EQ(w.campo(w.AddCampo(c.tipo, u"Z01"_s, u"x"_s, c.min, c.max, c.ocorrencias, c.valor, u"Campo"_s)),
                  c.esperado);
        // The whole list is compared, so a surplus alert fails the row just as a missing one does.
        const QStringList esperados = c.msgAlerta.isEmpty() ? QStringList()
                                                            : QStringList{alerta(u"Z01"_s, u"x"_s, u"Campo"_s, c.msgAlerta)};
        EXPECT_EQ(w.ListaDeAlertas, esperados);
    }
}

TEST(XmlWriterBase, AddCampo_DecimalSizesGrowForTheSeparatorUnlessSuppressed)
{
    // 1234.50 has 7 characters: too long for a maximum of 5 widened to 6.
    Escritor w;
    w.AddCampo(xcDe2, u"Z01"_s, u"x"_s, 1, 5, 1, 1234.5);
    // The alert quotes the number as 1234.5, without the second decimal place that the written
    // text gets, and the parentheses are empty because no description was passed.
    EXPECT_EQ(w.ListaDeAlertas, QStringList{alerta(u"Z01"_s, u"x"_s, u""_s, u"Tamanho maior que o máximo permitido [1234.5]"_s)});
    // Suppressed: "10" fits exactly a maximum of 2, not widened.
    Escritor s;
    s.Opcoes().SuprimirDecimais = true;
    s.AddCampo(xcDe2, u"Z01"_s, u"x"_s, 1, 2, 1, 10);
    EXPECT_TRUE(s.ListaDeAlertas.isEmpty());
    // This call settles the rule: had the maximum of 1 been widened to 2, the two characters of
    // "10" would fit and no alert would appear.
    s.AddCampo(xcDe2, u"Z01"_s, u"x"_s, 1, 1, 1, 10);
    EXPECT_EQ(s.ListaDeAlertas.size(), 1);
}

TEST(XmlWriterBase, AddCampo_CdataOnlyForAWholeSection)
{
    Escritor w;
    // The final false switches text cleaning off. The value is one section from its first to its
    // last character, so it is written as CDATA and its "<" stays unescaped.
    EXPECT_EQ(w.campo(w.AddCampo(xcStr, u"Z01"_s, u"x"_s, 0, 100, 1, u"<![CDATA[a<b]]>"_s, {}, false)),
              u"<x><![CDATA[a<b]]></x>"_s);
    // A correction text that speaks of CDATA is an ordinary text: nothing of it is lost.
    EXPECT_EQ(w.campo(w.AddCampo(xcStr, u"Z01"_s, u"x"_s, 0, 100, 1, u"campo CDATA <errado> aqui"_s)),
              u"<x>campo CDATA &lt;errado&gt; aqui</x>"_s);
    // Here the section has text on both sides, so its markers count as plain characters and are
    // escaped like the rest.
    EXPECT_EQ(w.campo(w.AddCampo(xcStr, u"Z01"_s, u"x"_s, 0, 100, 1, u"antes <![CDATA[x]]> depois"_s)),
              u"<x>antes &lt;![CDATA[x]]&gt; depois</x>"_s);
}

TEST(XmlWriterBase, AddCampo_CleanTextAndAttribute)
{
    Escritor w;
    // Cleaning drops the accents, reduces each run of blanks to one and turns the CR LF pair into
    // a single ";". The attribute text is split at "=", and the blanks around name and value are
    // removed before the value is quoted.
    EXPECT_EQ(w.campo(w.AddCampo(xcStr, u"Z01"_s, u"x"_s, 0, 100, 1, u"Ação  com\r\nduas   linhas"_s, {}, true,
                                 u" Id = abc "_s)),
              u"<x Id=\"abc\">Acao com;duas linhas</x>"_s);
    // Without cleaning the text goes as given (escaped by the tree).
    EXPECT_EQ(w.campo(w.AddCampo(xcStrOrig, u"Z01"_s, u"x"_s, 0, 100, 1, u" Ação  & "_s, {}, false)),
              u"<x> Ação  &amp; </x>"_s);
}

TEST(XmlWriterBase, AddCampo_SomenteValidarGathersAlertsOnly)
{
    Escritor w;
    w.Opcoes().SomenteValidar = true;
    // Null comes back even though the field is required and would otherwise be written as an empty
    // element; the alert is the only result in this mode.
    EXPECT_EQ(w.AddCampo(xcStr, u"Z01"_s, u"x"_s, 1, 10, 1, u""_s), nullptr);
    EXPECT_EQ(w.ListaDeAlertas.size(), 1);
}

TEST(XmlWriterBase, AddCampoCNPJCPF_NeverCutsNorInventsANumber)
{
    // The tag follows the number of digits: the nine-digit number becomes a CPF, while twelve,
    // fourteen and fifteen digits become a CNPJ, and so does an empty number.
    struct Caso {
        const char *nome;
        QString numero;
        // preenche asks for zeros on the left, up to the length of the chosen document: 123456789
        // grows to the 11 digits 00123456789. An empty number is never filled, since zeros would
        // look like a real value.
        bool obrigatorio, preenche;
        QString esperado;
        // Only the number of alerts is compared in the loop; the text is checked once, after it.
        int alertas;
    } casos[] = {
        {"punctuated CNPJ", u"11.222.333/0001-81"_s, true, true, u"<CNPJ>11222333000181</CNPJ>"_s, 0},
        {"nine-digit CPF padded", u"123456789"_s, true, true, u"<CPF>00123456789</CPF>"_s, 1},
        {"empty optional", u""_s, false, true, u""_s, 0},
        {"empty required: alert, no zeros", u" "_s, true, true, u"<CNPJ></CNPJ>"_s, 1},
        {"fifteen digits kept whole", u"112223330001812"_s, true, true, u"<CNPJ>112223330001812</CNPJ>"_s, 2},
        {"twelve digits without padding", u"112223330001"_s, true, false, u"<CNPJ>112223330001</CNPJ>"_s, 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Escritor w;
        EXPECT_EQ(w.campo(w.AddCampoCNPJCPF(u"C02"_s, u"C02a"_s, c.numero, c.obrigatorio, c.preenche)), c.esperado);
        EXPECT_EQ(w.ListaDeAlertas.size(), c.alertas) << w.ListaDeAlertas.join(u'\n').toStdString();
    }
    // The empty required number is reported under the first of the two ids, C02, with CNPJ as both
    // tag and description.
    Escritor w;
    w.AddCampoCNPJCPF(u"C02"_s, u"C02a"_s, u""_s, true, true);
    EXPECT_EQ(w.ListaDeAlertas, QStringList{alerta(u"C02"_s, u"CNPJ"_s, u"CNPJ"_s, u"Nenhum valor informado"_s)});
}

TEST(XmlWriterBase, SerialisedDocumentHasNoDeclarationAndNoEmptyElementTags)
{
    Escritor w;
    // Must be set before the fields are added, because AddCampo takes the prefix of each new
    // element from it.
    w.PrefixoPadrao = u"nfe"_s;
    TDAZuXmlNode *raiz = w.CriarElemento(u"raiz"_s, u"http://www.portalfiscal.inf.br/nfe"_s, u"nfe"_s);
    w.Document.SetRoot(raiz);
    AdicionarFilho(raiz, w.AddCampo(xcStr, u"A"_s, u"vazio"_s, 1, 5, 1, QString()));
    AdicionarFilho(raiz, w.AddCampo(xcStr, u"B"_s, u"cheio"_s, 1, 5, 1, u"ok"_s));
    // Only the root declares the namespace; the fields carry the prefix alone. The empty field is
    // written as a start and end tag, not in the short form.
    EXPECT_EQ(QString::fromUtf8(w.Document.Xml()),
              u"<nfe:raiz xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\"><nfe:vazio></nfe:vazio>"
              u"<nfe:cheio>ok</nfe:cheio></nfe:raiz>"_s);
}

TEST(XmlWriterBase, AlertKeepsTagNivelLiteral)
{
    Escritor w;
    // The blank before ID1 survives in the alert, while the description loses the blanks on both
    // sides.
    w.AddAlerta(u" ID1"_s, u"tag"_s, u"  Descrição  "_s, u"Mensagem"_s);
    // A message made of blanks raises no alert, which is why the list below has a single entry.
    w.AddAlerta(u"ID2"_s, u"tag"_s, u"x"_s, u"   "_s);
    EXPECT_EQ(w.ListaDeAlertas, QStringList{u"TAG:%TAGNIVEL% ID: ID1/tag(Descrição) - Mensagem."_s});
}

TEST(XmlWriterBase, SignatureBlockIsReadBack)
{
    TSignature s;
    s.URI = u"#NFe123"_s;
    s.DigestValue = u"ZGlnZXN0"_s;
    s.SignatureValue = u"c2lnbg=="_s;
    s.X509Certificate = u"Y2VydA=="_s;
    Escritor w;
    w.Document.SetRoot(w.GerarSignature(s));
    const QByteArray xml = w.Document.Xml();
    // The comparison reaches past the opening tag of CanonicalizationMethod, so it also shows that
    // this element without content isn't written in the short form.
    EXPECT_TRUE(xml.startsWith("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
                               "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\">"))
        << xml.toStdString();
    // Parsed from the serialised bytes into a second document, so the values read back cannot come
    // from the writer's own tree.
    TDAZuXmlDocument lido;
    lido.CarregarDeTexto(xml);
    TSignature r;
    LerSignature(lido.Root(), r);
    EXPECT_EQ(r.URI, s.URI);
    EXPECT_EQ(r.DigestValue, s.DigestValue);
    EXPECT_EQ(r.SignatureValue, s.SignatureValue);
    EXPECT_EQ(r.X509Certificate, s.X509Certificate);
}

// A part of a read document taken out on its own keeps its text: the namespace declared above it
// comes along on its root, and a signature declaring its own default namespace keeps it, so that
// the part still verifies as signed.
TEST(XmlWriterBase, PartTakenOutKeepsItsNamespacesAsWritten)
{
    TDAZuXmlDocument lido;
    lido.CarregarDeTexto("<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><cStat>101</cStat>"
                         "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID1\"><tpAmb>2</tpAmb>"
                         "</infEvento><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/></Signature>"
                         "</evento></procEventoNFe></retConsSitNFe>");
    // The inherited namespace is written ahead of versao, and "<SignedInfo/>" comes out as a start
    // and end tag. The sibling cStat stays behind with the answer.
    EXPECT_EQ(XmlDoNo(FilhoPorNome(lido.Root(), u"procEventoNFe"_s)),
              QByteArray("<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><evento versao=\"1.00\">"
                         "<infEvento Id=\"ID1\"><tpAmb>2</tpAmb></infEvento>"
                         "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo></SignedInfo></Signature>"
                         "</evento></procEventoNFe>"));
}

TEST(XmlWriterBase, TipoAmbienteCodes)
{
    bool ok = false;
    EXPECT_EQ(StrToDAZuTipoAmbiente(ok, u"2"_s), TDAZuTipoAmbiente::taHomologacao);
    EXPECT_TRUE(ok);
    // An unknown code falls back to taProducao, so a caller has to look at ok before using the
    // result. ok was true after the previous call, which shows that it is reset and not merely
    // left alone.
    EXPECT_EQ(StrToDAZuTipoAmbiente(ok, u"3"_s), TDAZuTipoAmbiente::taProducao);
    EXPECT_FALSE(ok);
    EXPECT_EQ(DAZuTipoAmbienteToStr(TDAZuTipoAmbiente::taHomologacao), u"2"_s);
}

TEST(XmlWriterBase, LerConteudoNo_ByType)
{
    TDAZuXmlDocument d;
    // The element i has a prefix and its siblings have none: FilhoPorNome is asked for the local
    // name in both cases.
    d.CarregarDeTexto("<r xmlns:p=\"urn:x\"><p:i> -15 </p:i><d>1.234,56</d><dh>2024-03-01T10:20:30-03:00</dh>"
                      "<h>07:08:09</h><so>2024-03-02</so><b>TRUE</b><z>abc</z><v>0000-00-00</v><cnpj><CPF>123</CPF><CNPJ> </CNPJ></cnpj></r>");
    TDAZuXmlNode *r = d.Root();
    EXPECT_EQ(LerConteudoNo(FilhoPorNome(r, u"i"_s), xcInt).toInt(), -15);
    EXPECT_EQ(LerConteudoNo(FilhoPorNome(r, u"i"_s), xcInt64).toLongLong(), -15);
    // The point is read as a thousands separator and the comma as the decimal one, so 1.234,56 is
    // 1234.56.
    EXPECT_DOUBLE_EQ(LerConteudoNo(FilhoPorNome(r, u"d"_s), xcDe2).toDouble(), 1234.56);
    // The offset -03:00 is dropped without conversion: the result is the clock time as written,
    // 10:20:30.
    EXPECT_EQ(LerConteudoNo(FilhoPorNome(r, u"dh"_s), xcDatHor).toDateTime(),
              QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
    EXPECT_EQ(LerConteudoNo(FilhoPorNome(r, u"dh"_s), xcDat).toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(LerConteudoNo(FilhoPorNome(r, u"so"_s), xcDatHor).toDateTime(), QDateTime(QDate(2024, 3, 2), QTime(0, 0)));
    EXPECT_EQ(LerConteudoNo(FilhoPorNome(r, u"h"_s), xcHor).toTime(), QTime(7, 8, 9));
    EXPECT_TRUE(LerConteudoNo(FilhoPorNome(r, u"b"_s), xcBoolStr).toBool());
    // Text that is no number reads as 0 without an error, whereas the same text read as a time
    // throws, as the last check shows.
    EXPECT_EQ(LerConteudoNo(FilhoPorNome(r, u"z"_s), xcInt).toInt(), 0);
    EXPECT_EQ(LerConteudoNo(FilhoPorNome(r, u"v"_s), xcDat).toDate(), QDate());
    EXPECT_EQ(LerConteudoNo(nullptr, xcStr).toString(), QString());
    // The CNPJ element is present but blank, so the reader goes on to the CPF.
    EXPECT_EQ(LerCNPJCPF(FilhoPorNome(r, u"cnpj"_s)), u"123"_s);
    // A field type the reader doesn't handle throws instead of yielding an empty value.
    EXPECT_THROW(LerConteudoNo(FilhoPorNome(r, u"z"_s), TDAZuTipoCampoXml(23)), base::Error);
    EXPECT_THROW(LerConteudoNo(FilhoPorNome(r, u"z"_s), xcHor), base::Error);
}
