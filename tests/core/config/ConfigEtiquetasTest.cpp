// Label layouts: at most five fields, the preview's geometry and the test print captured from a
// label printer on a pseudo-terminal.
#include "support/config/ConfigFixture.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/fiscalutil/Gtin.h"
#include "support/Artifacts.h"
#include "support/DeviceSimulators.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using core::campo;

namespace configtest {

namespace {

// The tests build a label layout through the settings screen's label page, then check its stored
// rows, its preview and the bytes a test print sends. layout() creates the layout with fixed sizes
// and adds one row per CampoLayout, so the expected geometry can be worked out from its numbers.
// Button4Click fills previa(), and the print tests call it before btnImprimirClick. The print goes
// to a simulated printer, whose output trabalho() collects until the job ends. Dialog answers must
// be queued before the click that opens the dialog.
struct CampoLayout {
    const char *descricao;
    int coluna, linha, fonte, caracteres;
};

// What the printer received up to the end of the job (ZPL's "^XZ").
QByteArray trabalho(testsupport::CapturingPrinter &impressora)
{
    QByteArray b;
    // Each pass asks for one byte more than it already has and gets back the whole capture so far,
    // so the result replaces b and is not appended. If the capture has not grown, the loop ends
    // and returns an incomplete job, which the content checks of the tests then report.
    while (!b.contains("^XZ")) {
        const QByteArray mais = impressora.waitForBytes(b.size() + 1);
        if (mais.size() == b.size())
            break; // nothing more came
        b = mais;
    }
    return b;
}

} // namespace

class EtiquetasConfig : public ConfigTest {
protected:
    // A new layout with these sizes and field rows, saved, on the configuration page.
    core::ConfigEtiquetas &layout(int colunas, const QString &modelo, const QString &porta,
                                  std::initializer_list<CampoLayout> campos = {})
    {
        core::ConfigEtiquetas &e = abre().etiquetas();
        e.bbNovoClick();
        db::Query &l = e.etiqueta();
        campo(l, "DESCRICAO").setAsString(QStringLiteral("GONDOLA 2 COLUNAS"));
        // The preview test relies on these numbers: width 30 gives a panel 90 wide, and the bar
        // sizes 2 and 4 give a bar of 80 by 20. Changing one means changing the expected values
        // there.
        const std::pair<const char *, int> medidas[] = {{"LARGURA", 30}, {"ALTURA", 20}, {"ESQUERDA", 2}, {"TOPO", 3},
                                                        {"BARRA_ALTURA", 4}, {"BARRA_LARGURA", 2}, {"BARRA_FINA", 1}};
        for (const auto &[n, v] : medidas)
            campo(l, n).setAsInteger(v);
        campo(l, "COLUNAS").setAsInteger(colunas);
        campo(l, "MODELO").setAsString(modelo);
        campo(l, "PORTA").setAsString(porta);
        campo(l, "DPI").setAsString(QStringLiteral("dpi203"));
        campo(l, "BACKFEED").setAsString(QStringLiteral("bfNone"));
        for (const CampoLayout &c : campos) {
            // Adds the row that the lines below fill through campos(). It returns false once the
            // layout has five rows, so a longer list passed to layout() fails here.
            EXPECT_TRUE(e.adicionaCampo());
            db::Query &f = e.campos();
            campo(f, "DESCRICAO").setAsString(QString::fromUtf8(c.descricao));
            campo(f, "COLUNA").setAsInteger(c.coluna);
            campo(f, "LINHA").setAsInteger(c.linha);
            campo(f, "FONTES").setAsInteger(c.fonte);
            campo(f, "CARACTERES").setAsInteger(c.caracteres);
            // Posted row by row, so that each field is stored before the next one is added.
            f.post();
        }
        return e;
    }
};

TEST_F(EtiquetasConfig, SixthFieldRow_IsRefusedWithoutAMessage)
{
    core::ConfigEtiquetas &e = layout(1, QStringLiteral("etqZPLII"), QStringLiteral("/dev/null"),
                                      {{"CÓDIGO", 1, 1, 1, 5}, {"DESCRIÇÃO", 1, 2, 1, 20}, {"UNIDADE", 1, 3, 1, 5},
                                       {"PREÇO", 1, 4, 1, 10}, {"REFERÊNCIA", 1, 5, 1, 10}});
    // layout() has already added five rows, so this is the sixth.
    EXPECT_FALSE(e.adicionaCampo());
    EXPECT_EQ(e.campos().recordCount(), 5);
    const int codigo = campo(e.etiqueta(), "CODIGO").asInteger();
    // Counts in the table as well as in the dataset, so a sixth row that was stored but not shown
    // would be noticed.
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from ETIQUETA_CAMPOS where FK_ETIQUETAS = :E"), {{"E", codigo}}), 5);
    EXPECT_TRUE(dialogos->shown().isEmpty());
}

TEST_F(EtiquetasConfig, FieldCaption_StoresTheProductColumn)
{
    core::ConfigEtiquetas &e = layout(1, QStringLiteral("etqZPLII"), QStringLiteral("/dev/null"),
                                      {{"CÓDIGO DE BARRA", 1, 1, 1, 13}, {"PREÇO ATACADO", 1, 2, 1, 10}, {"GRUPO", 1, 3, 1, 10}});
    const int codigo = campo(e.etiqueta(), "CODIGO").asInteger();
    db::Query q(dados->Conexao);
    q.setSql(QStringLiteral("select CAMPO from ETIQUETA_CAMPOS where FK_ETIQUETAS = :E order by CODIGO"));
    q.paramByName(QStringLiteral("E")).setAsInteger(codigo);
    q.open();
    QStringList campos;
    for (q.first(); !q.eof(); q.next())
        campos << q.field(0).asString();
    // layout() sets only the caption in DESCRICAO; the product column in CAMPO is derived from it.
    // "CÓDIGO DE BARRA", for example, is stored as CODBARRA.
    EXPECT_EQ(campos, (QStringList{"CODBARRA", "PRECO_ATACADO", "GRUPO"}));
}

TEST_F(EtiquetasConfig, Preview_GeometryForOneToThreeColumns_NoneForFour)
{
    for (int colunas : {1, 2, 3, 4}) {
        SCOPED_TRACE(colunas);
        core::ConfigEtiquetas &e = layout(colunas, QStringLiteral("etqZPLII"), QStringLiteral("/dev/null"),
                                          {{"CÓDIGO", 2, 1, 3, 5}, {"DESCRIÇÃO", 4, 3, 2, 20}, {"CÓDIGO DE BARRA", 6, 8, 1, 13}});
        e.Button4Click();
        EXPECT_EQ(e.etiqueta().state(), db::DatasetState::Browse); // posted first
        const QList<core::AmostraEtiqueta> &p = e.previa();
        // Four columns have no preview at all: the list is empty rather than cut to three labels.
        if (colunas > 3) {
            EXPECT_TRUE(p.isEmpty());
            tela.reset();
            continue;
        }
        ASSERT_EQ(p.size(), colunas);
        // Width 30 × 3, height 20, top 3; label 1 at the left margin 2, each further one at the
        // margin beyond the previous label's left plus its width.
        const int esquerdas[] = {2, 2 + 2 + 90, 2 + (2 + 2 + 90) + 90};
        for (int k = 0; k < colunas; ++k) {
            SCOPED_TRACE(k);
            // The left edges come to 2, 94 and 186. Only the width is multiplied by 3; height and
            // top are taken as they are.
            EXPECT_EQ(p[k].painel, QRect(esquerdas[k], 3, 90, 20));
            // BARRA_LARGURA 2 times 40 and BARRA_ALTURA 4 times 5 give 80 by 20.
            EXPECT_EQ(p[k].barra, QSize(2 * 40, 4 * 5));
            ASSERT_EQ(p[k].elementos.size(), 3);
            EXPECT_EQ(p[k].elementos[0].texto, core::ConfigEtiquetas::textoAmostra(k, 0));
            EXPECT_EQ(p[k].elementos[0].posicao, QPoint(10, 5));
            EXPECT_EQ(p[k].elementos[0].tamanhoFonte, 15);
            EXPECT_EQ(p[k].elementos[1].texto, core::ConfigEtiquetas::textoAmostra(k, 1));
            EXPECT_EQ(p[k].elementos[1].posicao, QPoint(20, 15));
            EXPECT_TRUE(p[k].elementos[2].barra);
            EXPECT_EQ(p[k].elementos[2].posicao, QPoint(30, 40));
            // The sample code of each label must carry a right check digit.
            EXPECT_TRUE(fiscalutil::gtinValido(p[k].elementos[2].texto));
        }
        // Closes the screen so that the next column count starts with a newly opened one.
        tela.reset();
    }
}

TEST_F(EtiquetasConfig, Preview_NewLayoutShowsOneEmptyPanel)
{
    core::ConfigEtiquetas &e = abre().etiquetas();
    e.bbNovoClick();
    e.Button4Click();
    // Nothing has been entered, yet the preview still shows one label. Its rectangle is all zeros
    // because no size is set, and it has no elements because there are no field rows.
    ASSERT_EQ(e.previa().size(), 1);
    EXPECT_EQ(e.previa().first().painel, QRect(0, 0, 0, 0));
    EXPECT_TRUE(e.previa().first().elementos.isEmpty());
}

TEST_F(EtiquetasConfig, TestPrint_ZplLayout_CapturedBytesHoldSampleTextsAndAValidEan13)
{
    testsupport::CapturingPrinter impressora;
    core::ConfigEtiquetas &e = layout(2, QStringLiteral("etqZPLII"), impressora.port(),
                                      {{"CÓDIGO", 2, 1, 3, 5}, {"DESCRIÇÃO", 2, 5, 2, 20}, {"PREÇO", 2, 9, 2, 10},
                                       {"CÓDIGO DE BARRA", 2, 12, 1, 13}});
    e.Button4Click();
    // The answer 2 is the number of copies and comes back in the job as "^PQ2".
    dialogos->expect(Kind::Input, QStringLiteral("2"), QStringLiteral("Quantidade"));
    e.btnImprimirClick();
    EXPECT_EQ(dialogos->shown().first().caption, QStringLiteral("Informe o numero de cópias"));
    const QByteArray job = trabalho(impressora);
    testsupport::guardaArtefato(QStringLiteral("etiquetas/teste-zpl.zpl"), job);
    // Row n shows sample text n (the bar-code row shows the bar code instead of its text).
    for (const char *t : {"^XA", "001", "BATATA", "05 UN", "002", "MELANCIA", "10 UN", "^PQ2", "^XZ"})
        EXPECT_TRUE(job.contains(t)) << t << "\n" << job.toStdString();
    // PREÇO is the third field row and so shows the third sample text, "05 UN": the texts go by
    // the row's position and not by its caption. No price text may therefore appear.
    EXPECT_FALSE(job.contains("R$ 10,00"));
    // The same digits as the expected code but with the wrong check digit: 978854310593 gives 2,
    // not 3.
    EXPECT_FALSE(job.contains("9788543105933"));
    // Every EAN-13 in the job carries its right check digit.
    const QRegularExpression ean(QStringLiteral("\\^BE[^\\^]*\\^FD(\\d+)"));
    // Counted because a loop that finds no bar code would otherwise pass without checking
    // anything.
    int codigos = 0;
    for (auto it = ean.globalMatch(QString::fromLatin1(job)); it.hasNext();) {
        // Holds the twelve digits 978854310593; the computed digit 2 completes them to the
        // expected code. A thirteenth digit in the job would make the text too long and fail the
        // comparison.
        const QString c = it.next().captured(1);
        ++codigos;
        // ZPL takes the first twelve digits and prints the check digit it computes itself.
        EXPECT_EQ(c + QString::number(fiscalutil::gtinDigito(c)), QStringLiteral("9788543105932"));
    }
    // One code for each of the two columns. The two copies add none, as "^PQ2" makes the printer
    // repeat the label itself.
    EXPECT_EQ(codigos, 2);
}

TEST_F(EtiquetasConfig, TestPrint_FourColumns_SendsAJobWithoutElements)
{
    testsupport::CapturingPrinter impressora;
    core::ConfigEtiquetas &e = layout(4, QStringLiteral("etqZPLII"), impressora.port(), {{"DESCRIÇÃO", 2, 5, 2, 20}});
    e.Button4Click();
    dialogos->expect(Kind::Input, QStringLiteral("x"));
    e.btnImprimirClick();
    // A job is sent even though four columns give an empty preview: it has its start and its copy
    // count but none of the label's content.
    const QByteArray job = trabalho(impressora);
    EXPECT_TRUE(job.contains("^XA"));
    EXPECT_FALSE(job.contains("BATATA"));
    EXPECT_FALSE(job.contains("^BE"));
    EXPECT_TRUE(job.contains("^PQ1")); // an answer that is not a number counts as 1
}

TEST_F(EtiquetasConfig, ListAndSave_PagesFollowTheButtons)
{
    core::ConfigEtiquetas &e = layout(1, QStringLiteral("etqPpla"), QStringLiteral("LPT1"));
    EXPECT_EQ(e.pagina, core::ConfigEtiquetas::Configuracoes);
    e.BtnGravaEtqClick();
    EXPECT_EQ(e.pagina, core::ConfigEtiquetas::Lista);
    EXPECT_EQ(valor(QStringLiteral("select MODELO from ETIQUETAS")).toString(), QStringLiteral("etqPpla"));
    e.bbAlterarClick();
    EXPECT_EQ(e.etiqueta().state(), db::DatasetState::Edit);
    // The change is still pending in the dataset, so the read from ETIQUETAS below finds it only
    // if the screen's save posts the layout too.
    campo(e.etiqueta(), "DESCRICAO").setAsString(QStringLiteral("PRATELEIRA"));
    tela->cxGravarClick(); // the settings screen's save saves the layout too
    EXPECT_EQ(valor(QStringLiteral("select DESCRICAO from ETIQUETAS")).toString(), QStringLiteral("PRATELEIRA"));
}

TEST(EtiquetasPortas, PortBoxOffersFixedNamesSerialPortsAndPrintQueues)
{
    // The second argument is a folder that does not exist, and /dev/ttyUSB0 is offered all the
    // same. The print queue passed in comes last, with "RAW:" before its name.
    const QStringList p = core::ConfigEtiquetas::portas({QStringLiteral("ZEBRA-GK420")}, QStringLiteral("/nao/existe"));
    EXPECT_EQ(p.first(), QStringLiteral("LPT1"));
    EXPECT_TRUE(p.contains(QStringLiteral("\\\\localhost\\ZEBRA")));
    EXPECT_TRUE(p.contains(QStringLiteral("Digite a porta")));
    EXPECT_TRUE(p.contains(QStringLiteral("/dev/ttyUSB0")));
    EXPECT_EQ(p.last(), QStringLiteral("RAW:ZEBRA-GK420"));
}

} // namespace configtest
