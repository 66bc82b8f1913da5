// The NFC-e's DANFE: the graphic layout on 80 and 58 mm rolls and on A4, whose QR code read back
// with zbarimg is infNFeSupl/qrCode byte for byte; the ESC/POS layout's bytes as the receipt
// printer receives them (captured in a file port); the refusal of its PDF; copies and marks.
#include "ImpressaoTestes.h"
#include "support/relatorio/ReportFixtures.h"

#include "support/Artifacts.h"
#include "support/TempDir.h"
#include "documents/model/UtilNFe.h"
#include "documents/print/DAZuNFeDANFCeFortes.h"
#include "documents/print/DAZuNFeDANFeESCPOS.h"
#include "platform/base/Error.h"
#include "platform/devices/CodePage.h"
#include "platform/devices/PosPrinter.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace dfe;

using namespace docfiscal;
using namespace docprint;
using namespace impressaotestes;

namespace {

// Shared by the graphic and the ESC/POS tests. The first compares without spaces, but the second
// looks for each text as it stands here, so a text added to this list must come out unbroken on
// the receipt. The list is built on the first call and then reused.
const QStringList &textosEsperados()
{
    static const QStringList textos{QStringLiteral("PÃO FRANCÊS KG"),
                                    QStringLiteral("REFRIGERANTE COLA 2L"),
                                    QStringLiteral("BISCOITO RECHEADO CHOCOLATE 140G"),
                                    QStringLiteral("CPF 123.456.789-09"),
                                    QStringLiteral("Valor a Pagar R$"),
                                    QStringLiteral("36,00"),
                                    QStringLiteral("Troco R$"),
                                    QStringLiteral("135260001234567"),
                                    QStringLiteral("Via Consumidor"),
                                    QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta")};
    return textos;
}

// `largura` is applied only to the rolls; `paginaLargura` is the page width in millimetres that
// the layout must report.
struct CasoGrafico {
    const char *nome;
    bool a4;
    int largura;
    double paginaLargura;
};

class DANFCeGrafico : public ::testing::TestWithParam<CasoGrafico> {};

TEST_P(DANFCeGrafico, QrCodeDecodesToTheDocumentsQrCodeAndTheTextsArePrinted)
{
    const TNFe nfe = nfceDeTeste();
    // The A4 layout is held through the roll's type, so the rest of the test is the same for all
    // three cases.
    std::unique_ptr<TDAZuNFeDANFCeFortes> danfe = GetParam().a4 ? std::make_unique<TDAZuNFeDANFCeFortesA4>()
                                                                : std::make_unique<TDAZuNFeDANFCeFortes>();
    if (!GetParam().a4)
        danfe->LarguraBobina = GetParam().largura;
    // Separate taxes make the layout print one amount for each level of government. The amounts
    // are given with a decimal point and must be printed with a comma, 4.10 as "4,10".
    danfe->ImprimeTributos = trbSeparadamente;
    danfe->vTribFed = Currency::fromString(QStringLiteral("4.10"));
    danfe->vTribEst = Currency::fromString(QStringLiteral("5.20"));
    danfe->vTribMun = Currency::fromString(QStringLiteral("0.57"));
    testsupport::TempDir pasta;
    danfe->PathPDF = pasta.path();
    const QString pdf = danfe->ImprimirPDF(nfe);
    testsupport::guardaArquivoArtefato(QStringLiteral("print/nfce-%1.pdf").arg(QLatin1String(GetParam().nome)), pdf);

    // The laid-out pages are requested directly, because the page width is checked on them and not
    // in the PDF. The count is asserted first since pages[0] needs a page.
    const auto paginas = danfe->Paginas(nfe);
    ASSERT_EQ(paginas->pageCount(), 1);
    EXPECT_DOUBLE_EQ(paginas->pages[0].widthMm, GetParam().paginaLargura);
    const QString corrido = textoCorrido(pdf);
    for (const QString &t : textosEsperados())
        EXPECT_TRUE(corrido.contains(semEspacos(t))) << t.toStdString();
    EXPECT_TRUE(corrido.contains(semEspacos(FormatarChaveEmGrupos(ChaveNFe(nfe)))));
    // One search for all three amounts, so their labels and order are checked too.
    EXPECT_TRUE(corrido.contains(semEspacos(QStringLiteral("Federal R$ 4,10 Estadual R$ 5,20 Municipal R$ 0,57"))));

    const QStringList lidos = reporttest::decodeBarcodes(pngDaPagina(pdf, 1, 300));
    // The receipt must hold a single readable code. The assertion also protects first() on an
    // empty list.
    ASSERT_EQ(lidos.size(), 1) << lidos.join(u',').toStdString();
    EXPECT_EQ(lidos.first().toUtf8(), nfe.infNFeSupl.qrCode.toUtf8());
}

INSTANTIATE_TEST_SUITE_P(Layouts, DANFCeGrafico,
                         ::testing::Values(CasoGrafico{"Bobina80mm", false, 80, 80},
                                           CasoGrafico{"Bobina58mm", false, 58, 58},
                                           CasoGrafico{"A4", true, 210, 210}),
                         [](const auto &info) { return std::string(info.param.nome); });

// Despite the same suite name this does not mix with the parameterized cases, which GoogleTest
// registers under the Layouts/ prefix.
TEST(DANFCeGrafico, MarksAndTheEstablishmentsCopy)
{
    TNFe nfe = nfceDeTeste();
    // One receipt gets every mark at once: test environment, offline emission and cancellation
    // have to appear together without one replacing another.
    nfe.Ide.tpAmb = taHomologacao;
    nfe.Ide.tpEmis = teOffLine;
    TDAZuNFeDANFCeFortes danfe;
    // Turning this off swaps the copy's caption, so the consumer's caption must be gone, as
    // checked at the end.
    danfe.ViaConsumidor = false;
    danfe.NFeCancelada = true;
    testsupport::TempDir pasta;
    danfe.PathPDF = pasta.path();
    const QString pdf = danfe.ImprimirPDF(nfe);
    testsupport::guardaArquivoArtefato(QStringLiteral("print/nfce-marcas.pdf"), pdf);
    const QString corrido = textoCorrido(pdf);
    // The literals hold accented letters, so they are converted with fromUtf8 before the
    // comparison.
    for (const char *t : {"EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", "EMITIDA EM CONTINGÊNCIA",
                          "Pendente de autorização", "Via Estabelecimento", "NFC-e CANCELADA"})
        EXPECT_TRUE(corrido.contains(semEspacos(QString::fromUtf8(t)))) << t;
    EXPECT_FALSE(corrido.contains(QStringLiteral("ViaConsumidor")));
}

class DANFeBobinaESCPOS : public ::testing::Test {
protected:
    // danfe keeps only a pointer to the captured printer. `bobina` is declared first and therefore
    // destroyed last, so the pointer stays valid for the whole life of danfe.
    void SetUp() override { danfe.PosPrinter = &bobina.impressora; }

    BobinaCapturada bobina;
    testsupport::TempDir pasta;
    TDAZuNFeDANFeESCPOS danfe;
};

TEST_F(DANFeBobinaESCPOS, PrinterReceivesTheSameTextsAndTheQrCode)
{
    const TNFe nfe = nfceDeTeste();
    danfe.Imprimir(nfe);
    // The raw bytes serve for the printer commands and the QR code data, the decoded text for the
    // accented words.
    const QByteArray bytes = bobina.bytes();
    testsupport::guardaArtefato(QStringLiteral("print/nfce-escpos.prn"), bytes);
    const QString texto = bobina.texto();
    for (const QString &t : textosEsperados())
        EXPECT_TRUE(texto.contains(t)) << t.toStdString();
    EXPECT_TRUE(texto.contains(FormatarChaveEmGrupos(ChaveNFe(nfe))));
    // The QR code's data goes to the printer as it is, inside its store command.
    EXPECT_TRUE(bytes.contains(nfe.infNFeSupl.qrCode.toLatin1()));
    // The paper cut is GS V. The length is given as 2, and the hexadecimal escape ends before V
    // because V is not a hexadecimal digit.
    EXPECT_TRUE(bytes.contains(QByteArray("\x1dV", 2))) << "corte do papel";
}

TEST_F(DANFeBobinaESCPOS, PdfIsRefusedWithItsMessageAndNothingIsWritten)
{
    const TNFe nfe = nfceDeTeste();
    // A valid folder is set, so the refusal cannot be put down to a missing path.
    danfe.PathPDF = pasta.path();
    try {
        danfe.ImprimirPDF(nfe);
        // FAIL leaves the test at once, so the checks below run only after the refusal.
        FAIL() << "o layout ESC/POS gravou PDF";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), MensagemPDFNaoSuportado());
    }
    // Neither the property nor the folder may show a trace of the refused PDF; the name tested is
    // the key followed by "-nfe.pdf".
    EXPECT_TRUE(danfe.ArquivoPDF.isEmpty());
    EXPECT_FALSE(QFile::exists(pasta.file(ChaveNFe(nfe) + QStringLiteral("-nfe.pdf"))));
}

TEST_F(DANFeBobinaESCPOS, CopiesAreRepeatedAndTheCancelledMarkPrinted)
{
    const TNFe nfe = nfceDeTeste();
    danfe.NumCopias = 2;
    danfe.NFeCancelada = true;
    danfe.Imprimir(nfe);
    const QString texto = bobina.texto();
    // Two copies mean each text exactly twice: the item proves that the whole receipt is repeated,
    // and the mark that the second copy is stamped as well.
    EXPECT_EQ(texto.count(QStringLiteral("REFRIGERANTE COLA 2L")), 2);
    EXPECT_EQ(texto.count(QStringLiteral("NFC-e CANCELADA")), 2);
}

} // namespace
