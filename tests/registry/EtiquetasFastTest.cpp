// Label printing through report templates: search, the label list, the collection question,
// Position.ini, the templates of the fifteen models and their PDF read back by a barcode reader.
#include "EtiquetasFixture.h"

#include "registry/EtiquetasFast.h"

#include "core/CamposDataset.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "platform/report/Engine.h"
#include "platform/report/Report.h"
#include "support/Artifacts.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using core::campo;

namespace registrytest {

// Tests label printing from the product search to the printed bar code, on three products with
// different codes and EAN-13 numbers. BuscaProdutos() finds a product, adicionaProduto() asks for
// the quantity and adds one row per label to cdsProduto, and preparaRelatorio() lays those rows
// out with the template of the model in cbModeloEtq. Answers to the questions are queued in
// dialogos before the call that asks them. Tests that prepare a report call copiaModelos() first,
// because the templates are looked for in the test's own folder.
class EtiquetasFast : public EtiquetasBase {
protected:
    void SetUp() override
    {
        EtiquetasBase::SetUp();
        // The bar codes carry valid EAN-13 check digits, which the reader test depends on: for
        // 789123456789 the digits weighted 1 and 3 in turn add up to 135, and 5 more reach 140.
        // Codes 12 and 120 share their beginning, so a search for code 12 shows that the match is
        // exact.
        produto(12, 1, "CAMISETA POLO AZUL", "7891234567895", "59.9");
        produto(120, 1, "CAMISETA BASICA", "7896543210982", "10");
        produto(7, 1, "BERMUDA JEANS", "7890000000017", "89.5");
    }

    // Fills the Relatorio folder under the temporary one with the real templates. To be called
    // once per test: QFile::copy does not overwrite, so a second call would fail on the existing
    // files.
    void copiaModelos()
    {
        QDir(pasta.path()).mkpath(QStringLiteral("Relatorio"));
        for (const QString &nome : QDir(RIDA_RELATORIO_DIR).entryList({"Etiqueta*.fr3", "etiqueta*.fr3"}))
            ASSERT_TRUE(QFile::copy(QDir(RIDA_RELATORIO_DIR).filePath(nome), QDir(pasta.path()).filePath("Relatorio/" + nome)));
    }
};

TEST_F(EtiquetasFast, Search_ByBarcodeAnywhere_ByCode_ByDescription)
{
    registry::TfrmEtiquetasFast t(*dados);
    t.rgTipoBusca = registry::TfrmEtiquetasFast::CodigoBarras;
    t.BuscaProdutos(QStringLiteral("4567"));
    EXPECT_EQ(coluna(t.qryProdutos, QStringLiteral("CODIGO")), QStringList{"12"});
    // Moves on to the next kind of search, from bar code to code, then description, then back to
    // bar code. Changing the kind also closes the product query.
    t.proximoTipoBusca();
    EXPECT_EQ(t.rgTipoBusca, registry::TfrmEtiquetasFast::Codigo);
    EXPECT_FALSE(t.qryProdutos.active()); // the search box is cleared
    // Letters are refused while searching by code and accepted again once the search is by
    // description.
    EXPECT_FALSE(t.aceitaTecla(u'A'));
    t.BuscaProdutos(QStringLiteral("12"));
    EXPECT_EQ(coluna(t.qryProdutos, QStringLiteral("CODIGO")), QStringList{"12"});
    // Blanks alone count as no search, so the query closes instead of listing every product.
    t.BuscaProdutos(QStringLiteral("  "));
    EXPECT_FALSE(t.qryProdutos.active());
    t.proximoTipoBusca();
    EXPECT_TRUE(t.aceitaTecla(u'A'));
    t.BuscaProdutos(QStringLiteral("CAMISETA"));
    EXPECT_EQ(t.qryProdutos.recordCount(), 2);
    t.proximoTipoBusca();
    EXPECT_EQ(t.rgTipoBusca, registry::TfrmEtiquetasFast::CodigoBarras);
}

TEST_F(EtiquetasFast, Add_ThreeLabels_ThreeRows_DoubleClickRemovesOne)
{
    registry::TfrmEtiquetasFast t(*dados);
    t.rgTipoBusca = registry::TfrmEtiquetasFast::Codigo;
    t.BuscaProdutos(QStringLiteral("7"));
    // One question covers the three labels; its answer becomes edtQtdeEtq and the number of rows
    // added.
    dialogos->expect(Kind::Input, QStringLiteral("3"), QStringLiteral("Confirme a quantidade de etiquetas"));
    t.adicionaProduto();
    EXPECT_EQ(t.edtQtdeEtq, 3);
    ASSERT_EQ(t.cdsProduto.recordCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(t.cdsProduto.value(r, t.cdsProduto.fieldIndex(QStringLiteral("DESCRICAO"))).toString(), QStringLiteral("BERMUDA JEANS"));
        EXPECT_EQ(t.cdsProduto.value(r, t.cdsProduto.fieldIndex(QStringLiteral("DESC_GRUPO"))).toString(), QStringLiteral("DIVERSOS"));
        EXPECT_EQ(t.cdsProduto.value(r, t.cdsProduto.fieldIndex(QStringLiteral("DESC_MARCA"))).toString(), QStringLiteral("DIVERSOS"));
    }
    // Removes a single label, not the three rows of the product.
    t.excluiEtiqueta();
    EXPECT_EQ(t.cdsProduto.recordCount(), 2);
    t.btnLimparClick();
    EXPECT_EQ(t.cdsProduto.recordCount(), 0);
}

TEST_F(EtiquetasFast, Add_WrongNumberAddsNothing_CancelKeepsThePrefilledNumber)
{
    registry::TfrmEtiquetasFast t(*dados);
    t.rgTipoBusca = registry::TfrmEtiquetasFast::Codigo;
    t.BuscaProdutos(QStringLiteral("12"));
    // Text that is no number brings the message and adds no row.
    dialogos->expect(Kind::Input, QStringLiteral("dois"));
    dialogos->expectInformation(QStringLiteral("Quantidade invalida, digite uma quantidade valida."));
    t.adicionaProduto();
    EXPECT_EQ(t.cdsProduto.recordCount(), 0);
    t.edtQtdeEtq = 2;
    dialogos->expect(Kind::Input, QStringLiteral("2")); // Cancel answers the prefilled number
    t.adicionaProduto();
    EXPECT_EQ(t.cdsProduto.recordCount(), 2);
    // The last dialog is the question itself, so no complaint about the quantity followed the
    // second attempt.
    EXPECT_EQ(dialogos->shown().last().text, QStringLiteral("Confirme a quantidade de etiquetas"));
}

TEST_F(EtiquetasFast, Collection_AskedOnlyForModel13WhenTheCompanyAsks)
{
    // Both conditions are needed: model 13 and the company's "S". The neighbours 12 and 14 guard
    // against a range in place of the exact model.
    const struct {
        int modelo;
        const char *pede;
        bool pergunta;
    } casos[] = {{13, "S", true}, {12, "S", false}, {14, "S", false}, {13, "N", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(QStringLiteral("modelo %1, %2").arg(c.modelo).arg(QString::fromLatin1(c.pede)).toStdString());
        executa(QStringLiteral("update EMPRESA set PEDIR_COLE_ETIQUETA = :P where CODIGO = 1"), {{"P", QString::fromLatin1(c.pede)}});
        // The form works with the shared company dataset, which has to be read again to see the
        // updated switch and then be put back on company 1.
        core::reabre(dados->qryEmpresa);
        ASSERT_TRUE(dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1));
        registry::TfrmEtiquetasFast t(*dados);
        t.cbModeloEtq = c.modelo;
        t.rgTipoBusca = registry::TfrmEtiquetasFast::Codigo;
        t.BuscaProdutos(QStringLiteral("12"));
        dialogos->expect(Kind::Input, QStringLiteral("2"));
        if (c.pergunta)
            dialogos->expect(Kind::Input, QStringLiteral("VERÃO 2027"), QStringLiteral("Digite a coleção para sair na Etiqueta."));
        t.adicionaProduto();
        // Nothing left in the queue means the collection was asked for where expected.
        EXPECT_EQ(dialogos->pending(), 0);
        ASSERT_EQ(t.cdsProduto.recordCount(), 2);
        // One answer is written to each of the labels just added; without the question the column
        // stays empty.
        const int col = t.cdsProduto.fieldIndex(QStringLiteral("COLECAO"));
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(t.cdsProduto.value(r, col).toString(), c.pergunta ? QStringLiteral("VERÃO 2027") : QString());
    }
}

TEST_F(EtiquetasFast, PositionIni_KeepsTheFiveKeys_AlsoAfterNo)
{
    {
        registry::TfrmEtiquetasFast t(*dados);
        t.FormShow();
        EXPECT_EQ(t.cbModeloEtq, 0);
        EXPECT_EQ(t.edtQtdeEtq, 1); // missing: 0, shown as 1
        t.cbModeloEtq = 5;
        t.cbImpressoras = 2;
        t.rgTipoBusca = 2;
        t.chkVisualizar = true;
        t.edtQtdeEtq = 12;
        dialogos->expectQuestion(false, QStringLiteral("Deseja Sair?"));
        // Answering No keeps the form open, yet the file checked below already holds the values,
        // so saving them does not depend on the answer.
        EXPECT_FALSE(t.FormCloseQuery());
        EXPECT_EQ(dialogos->shown().last().caption, QStringLiteral("A T E N Ç Ã O !"));
    }
    // Read outside the block, once the first form is gone, so the values can come from the file
    // alone.
    const base::IniFile ini(registry::TfrmEtiquetasFast::arquivoPosicao());
    EXPECT_EQ(ini.readString("Etiquetas", "TfrmEtiquetasFast.cbModeloEtq", {}), QStringLiteral("5"));
    EXPECT_EQ(ini.readString("Etiquetas", "TfrmEtiquetasFast.cbImpressoras", {}), QStringLiteral("2"));
    EXPECT_EQ(ini.readString("Etiquetas", "TfrmEtiquetasFast.rgTipoBusca", {}), QStringLiteral("2"));
    EXPECT_EQ(ini.readString("Etiquetas", "TfrmEtiquetasFast.chkVisualizar", {}), QStringLiteral("1"));
    EXPECT_EQ(ini.readString("Etiquetas", "TfrmEtiquetasFast.edtQtdeEtq", {}), QStringLiteral("12"));
    // A second form shows that FormShow() restores what the first one left.
    registry::TfrmEtiquetasFast outra(*dados);
    outra.FormShow();
    EXPECT_EQ(outra.cbModeloEtq, 5);
    EXPECT_EQ(outra.cbImpressoras, 2);
    EXPECT_EQ(outra.rgTipoBusca, 2);
    EXPECT_TRUE(outra.chkVisualizar);
    EXPECT_EQ(outra.edtQtdeEtq, 12);
    outra.chkVisualizar = false;
    dialogos->expectQuestion(true, QStringLiteral("Deseja Sair?"));
    // An unticked box is written as 0 and not left out, otherwise the earlier 1 would survive in
    // the file.
    EXPECT_TRUE(outra.FormCloseQuery());
    EXPECT_EQ(base::IniFile(registry::TfrmEtiquetasFast::arquivoPosicao()).readString("Etiquetas", "TfrmEtiquetasFast.chkVisualizar", {}),
              QStringLiteral("0"));
}

TEST_F(EtiquetasFast, Templates_OneForEachModel_NamedWithoutBlanks)
{
    const QStringList modelos = registry::TfrmEtiquetasFast::modelos();
    ASSERT_EQ(modelos.size(), 15);
    // The file name is the model's name without its blanks; the preview variant has a P before the
    // extension.
    EXPECT_EQ(registry::TfrmEtiquetasFast::modeloArquivo(3), QStringLiteral("EtiquetaArgox20x40.fr3"));
    EXPECT_EQ(registry::TfrmEtiquetasFast::modeloArquivo(9), QStringLiteral("EtiquetaVertical74x42.fr3"));
    EXPECT_EQ(registry::TfrmEtiquetasFast::modeloArquivoPrevia(3), QStringLiteral("EtiquetaArgox20x40P.fr3"));
    for (int i = 0; i < modelos.size(); ++i) {
        SCOPED_TRACE(modelos[i].toStdString());
        // Looks in the folder of the real templates, not in a copy, so a model added without its
        // template fails here.
        EXPECT_TRUE(QFile::exists(QDir(RIDA_RELATORIO_DIR).filePath(registry::TfrmEtiquetasFast::modeloArquivo(i))));
    }
}

TEST_F(EtiquetasFast, Templates_RollModelsOneLabelPerPageOfTheNamedSize_SheetsHoldSeveral)
{
    copiaModelos();
    registry::TfrmEtiquetasFast t(*dados);
    t.rgTipoBusca = registry::TfrmEtiquetasFast::Codigo;
    t.BuscaProdutos(QStringLiteral("12"));
    // The same three rows serve all the models below, since changing cbModeloEtq does not touch
    // the label list.
    dialogos->expect(Kind::Input, QStringLiteral("3"));
    t.adicionaProduto();
    // Roll labels: width × height as the model's name gives them.
    const struct {
        int modelo;
        double largura, altura;
    } rolos[] = {{3, 20, 40}, {4, 22, 33}, {5, 30, 50}, {6, 70, 50}, {7, 105, 12}, {8, 115, 35}, {9, 74, 42}, {10, 105, 60}};
    for (const auto &r : rolos) {
        SCOPED_TRACE(r.modelo);
        t.cbModeloEtq = r.modelo;
        std::unique_ptr<report::Report> rel = t.preparaRelatorio(false);
        // The page sizes and the printed items are read from the engine's prepared pages, so the
        // report has to be the Engine type.
        auto *engine = dynamic_cast<report::Engine *>(rel.get());
        ASSERT_NE(engine, nullptr);
        const auto paginas = engine->prepared()->pages;
        // Three labels on a roll make three pages, each of one label's size.
        ASSERT_EQ(paginas.size(), 3u);
        EXPECT_DOUBLE_EQ(paginas[0].widthMm, r.largura);
        EXPECT_DOUBLE_EQ(paginas[0].heightMm, r.altura);
        EXPECT_TRUE(std::any_of(paginas[0].items.begin(), paginas[0].items.end(),
                                [](const report::PreparedItem &i) { return i.kind == report::PreparedItem::Kind::Bars; }));
    }
    // Together with the eight roll models above, these seven sheet models make up the fifteen.
    for (int folha : {0, 1, 2, 11, 12, 13, 14}) {
        SCOPED_TRACE(folha);
        t.cbModeloEtq = folha;
        std::unique_ptr<report::Report> rel = t.preparaRelatorio(false);
        EXPECT_EQ(rel->pageCount(), 1); // three labels on one sheet
    }
}

TEST_F(EtiquetasFast, Preview_FallsBackToTheNormalTemplate)
{
    copiaModelos();
    registry::TfrmEtiquetasFast t(*dados);
    t.cbModeloEtq = 5;
    // No preview template exists for this model yet, so the preview takes the normal one and still
    // counts as found.
    EXPECT_TRUE(t.preparaRelatorio(true)->templateFound());
    EXPECT_TRUE(t.preparaRelatorio(true)->templateName().endsWith(QStringLiteral("EtiquetaArgox30x50.fr3")));
    ASSERT_TRUE(QFile::copy(QDir(pasta.path()).filePath("Relatorio/EtiquetaArgox30x50.fr3"),
                            QDir(pasta.path()).filePath("Relatorio/EtiquetaArgox30x50P.fr3")));
    // Once the P file is there the preview prefers it, while printing keeps the normal template.
    EXPECT_TRUE(t.preparaRelatorio(true)->templateName().endsWith(QStringLiteral("EtiquetaArgox30x50P.fr3")));
    EXPECT_TRUE(t.preparaRelatorio(false)->templateName().endsWith(QStringLiteral("EtiquetaArgox30x50.fr3")));
}

TEST_F(EtiquetasFast, Pdf_ReadBackByABarcodeReader_GivesTheProductsEan13)
{
    copiaModelos();
    registry::TfrmEtiquetasFast t(*dados);
    t.rgTipoBusca = registry::TfrmEtiquetasFast::Codigo;
    for (const char *codigo : {"12", "120", "7"}) {
        t.BuscaProdutos(QString::fromLatin1(codigo));
        dialogos->expect(Kind::Input, QStringLiteral("1"));
        t.adicionaProduto();
    }
    ASSERT_EQ(t.cdsProduto.recordCount(), 3);
    // One sheet model and two rolls, so both page layouts pass through the reader.
    for (int modelo : {0, 5, 10}) {
        SCOPED_TRACE(modelo);
        t.cbModeloEtq = modelo;
        std::unique_ptr<report::Report> r = t.preparaRelatorio(false);
        ASSERT_TRUE(r->templateFound());
        const QString pdf = pasta.file(QStringLiteral("etiquetas-%1.pdf").arg(modelo));
        r->exportPdf(pdf);
        testsupport::guardaArquivoArtefato(QStringLiteral("etiquetas/modelo-%1.pdf").arg(modelo), pdf);
        QProcess ppm;
        // Draws each PDF page as a grey PNG named after the given prefix. At 300 dpi a millimetre
        // takes about 12 pixels, which keeps the bars apart for the reader.
        ppm.start(QStringLiteral("pdftoppm"), {"-r", "300", "-gray", "-png", pdf, pasta.file(QStringLiteral("pagina-%1").arg(modelo))});
        ASSERT_TRUE(ppm.waitForFinished(120000));
        ASSERT_EQ(ppm.exitCode(), 0) << ppm.readAllStandardError().toStdString();
        QStringList paginas;
        // pdftoppm adds the page number to the prefix, hence the wildcard: a roll model gives
        // three pictures, a sheet just one.
        for (const QString &n : QDir(pasta.path()).entryList({QStringLiteral("pagina-%1*.png").arg(modelo)}))
            paginas << pasta.file(n);
        ASSERT_FALSE(paginas.isEmpty());
        QProcess zbar;
        // With -q zbarimg leaves out its summary and prints one line per code found, the kind
        // before the number, such as EAN-13:7891234567895.
        zbar.start(QStringLiteral("zbarimg"), QStringList{"-q"} + paginas);
        ASSERT_TRUE(zbar.waitForFinished(120000));
        const QString lido = QString::fromLatin1(zbar.readAllStandardOutput());
        for (const char *ean : {"7891234567895", "7896543210982", "7890000000017"})
            EXPECT_TRUE(lido.contains(QStringLiteral("EAN-13:") + QLatin1String(ean))) << ean << "\n" << lido.toStdString();
    }
}

} // namespace registrytest
