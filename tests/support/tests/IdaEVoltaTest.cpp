// The round trip shared by every document kind: each kind's samples found by their roots in the
// folder its own variable names, and the element lists that compare a document before and after.
#include "support/esquemas/IdaEVolta.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using idavolta::Amostras;
using namespace Qt::StringLiterals;

// Checks how sample documents are found and how two versions of a document are compared. Amostras
// ties an environment variable, a subfolder and the accepted root elements together, then lists
// and reads the matching files. The functions elementos and diferencas turn a document into one
// line per element and report where two such lists part. The first test reads the repository's own
// samples, so adding a matching file there means extending its expected list.
TEST(IdaEVolta, EachKindFindsItsOwnSamplesByTheirRoot)
{
    const struct {
        Amostras amostras;
        QStringList esperadas;
    } tipos[] = {
        {{"RIDA_TESTE_AMOSTRAS_CTE", u"cte"_s, {u"CTe"_s, u"cteProc"_s}},
         {u"35190602427026001207570040000522031000522035-cte-multimodal.xml"_s,
          u"43120178408960000182570010000000041000000047-cte.xml"_s, u"51160624686092000173570010000000031000000020-cte.XML"_s}},
        {{"RIDA_TESTE_AMOSTRAS_MDFE", u"mdfe"_s, {u"MDFe"_s, u"mdfeProc"_s}},
         {u"26999999999999999999999999999999999999999991-mdfe.xml"_s, u"41190876676436000167580010000500001000437558-mdfe.xml"_s,
          u"50170876063965000276580010000011311421039568-mdfe.xml"_s}},
    };
    for (const auto &t : tipos) {
        SCOPED_TRACE(t.amostras.subpasta.toStdString());
        EXPECT_TRUE(t.amostras.pasta().endsWith(u"/tests/data/fiscal-samples/"_s + t.amostras.subpasta));
        // The names must come in ascending order, and the extension matches in either case, as the
        // one ending in .XML shows.
        EXPECT_EQ(t.amostras.lista(), t.esperadas) << "events, requests and the other models are not the kind's documents";
    }
}

// The kind's own variable names another folder; a byte-order mark does not reach the reader.
TEST(IdaEVolta, OwnVariableNamesTheFolderAndTheMarkIsDropped)
{
    testsupport::TempDir pasta;
    // A failed ASSERT here leaves only the lambda, not the test. The file is closed when f goes
    // out of scope, so its bytes are on disk before the listing reads them.
    const auto escreve = [&](const QString &nome, const QByteArray &texto) {
        QFile f(pasta.file(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    };
    escreve(u"b.xml"_s, "\xEF\xBB\xBF<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"/>");
    escreve(u"a.xml"_s, "<mdfeProc/>");
    escreve(u"c.xml"_s, "<eventoMDFe/>");
    escreve(u"d.txt"_s, "<MDFe/>");
    // The variable has a name of its own, so setting it cannot redirect the samples of the test
    // above.
    const Amostras mdfe{"RIDA_TESTE_AMOSTRAS_MDFE_PASTA", u"mdfe"_s, {u"MDFe"_s, u"mdfeProc"_s}};
    qputenv("RIDA_TESTE_AMOSTRAS_MDFE_PASTA", pasta.path().toUtf8());
    EXPECT_EQ(mdfe.pasta(), pasta.path());
    // a.xml comes first although it was written second, and its root counts even without a
    // namespace. c.xml fails on its root, d.txt on its extension.
    EXPECT_EQ(mdfe.lista(), (QStringList{u"a.xml"_s, u"b.xml"_s}));
    EXPECT_EQ(mdfe.ler(u"b.xml"_s), u"<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"/>"_s);
    EXPECT_EQ(mdfe.ler(u"nenhum.xml"_s), QString());
    qunsetenv("RIDA_TESTE_AMOSTRAS_MDFE_PASTA");
}

TEST(IdaEVolta, ElementsGoWithoutTheKindsOwnNamespaceOnly)
{
    const QString cte = u"<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"4.00\" Id=\"CTe1\">\n"
                        "  <vTPrest> 5.1230 </vTPrest><xObs>A  B</xObs></infCte>"
                        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></CTe>"_s;
    // Each line is the path, the attributes in braces sorted by name (Id before versao, unlike the
    // source), and the text of elements without children. The number 5.1230 loses its outer spaces
    // and last zero, while the two spaces inside A  B stay. A foreign namespace is written before
    // the element's name.
    const QStringList esperado{u"CTe{}"_s, u"CTe/infCte{Id=CTe1 versao=4.00}"_s, u"CTe/infCte/vTPrest{}=5.123"_s,
                               u"CTe/infCte/xObs{}=A  B"_s, u"CTe/{http://www.w3.org/2000/09/xmldsig#}Signature{}="_s};
    EXPECT_EQ(idavolta::elementos(cte, u"http://www.portalfiscal.inf.br/cte"_s), esperado);
    // Read as another kind's, the same document shows its namespace on every element.
    EXPECT_EQ(idavolta::elementos(cte, u"http://www.portalfiscal.inf.br/nfe"_s).first(),
              u"{http://www.portalfiscal.inf.br/cte}CTe{}"_s);
    QStringList outro = esperado;
    outro[2] = u"CTe/infCte/vTPrest{}=5.12"_s;
    EXPECT_TRUE(idavolta::diferencas(esperado, outro).startsWith(u"  origem:  CTe/infCte/vTPrest{}=5.123\n  escrito: CTe/infCte/vTPrest{}=5.12"_s))
        << idavolta::diferencas(esperado, outro).toStdString();
    // Broken XML does not throw or give an empty list: the parser's message becomes the last
    // entry, so a comparison shows it.
    EXPECT_TRUE(idavolta::elementos(u"<CTe><infCte>"_s, {}).last().startsWith(u"XML mal formado: "_s));
}

} // namespace
