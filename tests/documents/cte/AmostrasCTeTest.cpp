// Every published CT-e sample of the repository loads through the component's list as one
// document of its own kind, with its key and file name; the event sample adds nothing.
#include "documents/cte/component/DAZuCTe.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace cte;
using namespace Qt::StringLiterals;

namespace {

QString pastaAmostrasCTe()
{
    // ctest runs the tests with the source folder in RIDA_SOURCE_DIR.
    return qEnvironmentVariable("RIDA_SOURCE_DIR") + u"/tests/data/fiscal-samples/cte"_s;
}

TEST(AmostrasCTe, EachSampleLoadsAsOneDocumentOfItsKind)
{
    if (qEnvironmentVariableIsEmpty("RIDA_SOURCE_DIR"))
        GTEST_SKIP() << "RIDA_SOURCE_DIR not set (run through ctest)";
    const QDir pasta(pastaAmostrasCTe());
    const QStringList arquivos = pasta.entryList({u"*.xml"_s, u"*.XML"_s}, QDir::Files, QDir::Name);
    ASSERT_GE(arquivos.size(), 5);
    int documentos = 0;
    for (const QString &nome : arquivos) {
        SCOPED_TRACE(nome.toStdString());
        TDAZuCTe c;
        const QString caminho = pasta.filePath(nome);
        const bool adicionou = c.Conhecimentos().LoadFromFile(caminho);
        if (nome.contains(u"-ped-eve"_s)) {
            EXPECT_FALSE(adicionou);
            EXPECT_EQ(c.Conhecimentos().Count(), 0);
            continue;
        }
        ASSERT_TRUE(adicionou);
        ASSERT_EQ(c.Conhecimentos().Count(), 1);
        ++documentos;
        const Conhecimento &item = c.Conhecimentos()[0];
        EXPECT_EQ(item.NumID().size(), 44);
        EXPECT_EQ(item.NomeArq(), caminho);
        const QString raiz = ElementoRaizCTe(item.CTe());
        EXPECT_TRUE(item.XMLOriginal().contains(u'<' + raiz + u' ')) << raiz.toStdString();
        EXPECT_EQ(raiz == u"CTeOS"_s, nome.contains(u"-cte-of"_s));
    }
    EXPECT_EQ(documentos, 4);
}

} // namespace
