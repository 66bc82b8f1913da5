// The CF-e extract: its QR code read back with zbarimg carries the key, the emission time stamp,
// the total, the consumer and the device's QR signature joined by "|", as the tax authority's SAT
// requirements define the extract's QR code; both halves of the key read as Code 128; the
// receipt printer receives the same texts; the cancellation extract shows both documents.
#include "ImpressaoTestes.h"
#include "support/relatorio/ReportFixtures.h"

#include "../model/CFeTestes.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"
#include "documents/model/UtilNFe.h"
#include "documents/print/DAZuNFeDANFeESCPOS.h"
#include "documents/print/DAZuSATExtrato.h"
#include "platform/base/Error.h"
#include "platform/devices/CodePage.h"
#include "platform/devices/PosPrinter.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace docfiscal;
using namespace docprint;
using namespace impressaotestes;

namespace {

// Sends a filled-in sale, and a cancellation derived from it, through two extract printers: one
// writes a PDF, the other sends bytes to a captured ESC/POS port. The PDF is checked as text
// squeezed of whitespace and as a 300 dpi picture of page 1 whose barcodes are decoded. The
// captured bytes are searched for QR data and for the key's barcode commands. Expected QR texts
// join fixed key, time, total and consumer fields to the signature of the document printed, so the
// sale's values and those literals must change together.
TCFe venda()
{
    TCFe cfe;
    // Runs first because the lines below replace parts of the filled document. The key, time stamp
    // and total it leaves in place are repeated as literals in kQrVenda.
    cfetestes::preencherCompleto(cfe);
    cfe.Dest.CNPJCPF = QStringLiteral("12345678909");
    cfe.Dest.xNome = QStringLiteral("JOSÉ DOS SANTOS");
    cfe.InfAdic.infCpl = QStringLiteral("Obrigado pela preferência");
    // A signature of the length the device gives, in base64 letters the QR code must carry as they are.
    cfe.ide.assinaturaQRCODE = QStringLiteral("Qm9hIHZpc3RhIG1lcmNhZG8+/=") + QString(318, u'A');
    return cfe;
}

// The device's cancellation CF-e: its own key, time, device number and QR signature.
TCFe cancelamento()
{
    // Starting from the sale keeps its total and consumer, which is why the QR text expected for
    // the cancellation also reads 25.00 and 12345678909.
    TCFe c = venda();
    c.infCFe.ID = QStringLiteral("35170611222333000181590009000012310000028765");
    c.ide.nCFe = 2;
    c.ide.setEmissao(QDateTime(QDate(2017, 6, 12), QTime(14, 41, 30)));
    // 16 literal characters plus 328 give 344, the length of the sale's signature (26 plus 318).
    // The filler B instead of A keeps the two signatures apart when both codes are on one extract.
    c.ide.assinaturaQRCODE = QStringLiteral("Q2FuY2VsYW1lbnRv") + QString(328, u'B');
    return c;
}

// Ends with the bar so that a test only appends the signature. The time stamp is 12/06/2017
// 14:30:05 written as yyyyMMddHHmmss, and the total uses a decimal point although the printed text
// shows 25,00.
const QString kQrVenda = QStringLiteral("35170611222333000181590009000012310000011234|20170612143005|25.00|12345678909|");

// Covers the returned path, the printed texts and the barcodes of one sale. The 44-digit key is
// printed as two barcodes of 22 digits, so left(22) and mid(22) must both be among the decoded
// texts, in whatever order the decoder lists them.
TEST(ExtratoCFe, GraphicExtractsQrCodeAndKeyHalvesDecode)
{
    const TCFe cfe = venda();
    TDAZuSATExtratoFortes extrato;
    testsupport::TempDir pasta;
    extrato.PathPDF = pasta.path();
    const QString pdf = extrato.ImprimirExtratoPDF(cfe);
    EXPECT_EQ(pdf, pasta.path() + QStringLiteral("/AD") + cfe.infCFe.ID + QStringLiteral(".pdf"));
    testsupport::guardaArquivoArtefato(QStringLiteral("print/cfe-extrato.pdf"), pdf);

    // Whitespace is gone from this text, so each expected string is squeezed the same way before
    // the search; a line wrapped by the layout still matches.
    const QString corrido = textoCorrido(pdf);
    for (const char *t : {"Extrato No. 000001", "CUPOM FISCAL ELETRÔNICO - SAT", "= T E S T E =",
                          "CPF/CNPJ do Consumidor: 123.456.789-09", "ARROZ TIPO 1 5KG", "TOTAL R$", "25,00",
                          "Troco R$", "SAT No. 900.001.231", "12/06/2017 - 14:30:05", "Obrigado pela preferência",
                          "Valor aproximado dos tributos deste cupom R$ 3,35", "De olho na nota"})
        EXPECT_TRUE(corrido.contains(semEspacos(QString::fromUtf8(t)))) << t;
    EXPECT_TRUE(corrido.contains(semEspacos(FormatarChaveEmGrupos(cfe.infCFe.ID))));

    const QStringList lidos = reporttest::decodeBarcodes(pngDaPagina(pdf, 1, 300));
    EXPECT_TRUE(lidos.contains(kQrVenda + cfe.ide.assinaturaQRCODE)) << lidos.join(u'\n').toStdString();
    EXPECT_TRUE(lidos.contains(cfe.infCFe.ID.left(22)));
    EXPECT_TRUE(lidos.contains(cfe.infCFe.ID.mid(22)));
}

// The file name takes the prefix ADC and the key of the cancellation, not that of the sale. Both
// QR codes must decode from page 1, each ending in its own signature.
TEST(ExtratoCFe, CancellationExtractShowsTheCancelledSaleAndTheCancellation)
{
    const TCFe cfe = venda();
    const TCFe canc = cancelamento();
    TDAZuSATExtratoFortes extrato;
    testsupport::TempDir pasta;
    extrato.PathPDF = pasta.path();
    const QString pdf = extrato.ImprimirExtratoCancelamentoPDF(cfe, canc);
    EXPECT_EQ(pdf, pasta.path() + QStringLiteral("/ADC") + canc.infCFe.ID + QStringLiteral(".pdf"));
    testsupport::guardaArquivoArtefato(QStringLiteral("print/cfe-cancelamento.pdf"), pdf);
    const QString corrido = textoCorrido(pdf);
    for (const char *t : {"CANCELAMENTO", "DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO",
                          "DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO", "12/06/2017 - 14:41:30"})
        EXPECT_TRUE(corrido.contains(semEspacos(QString::fromUtf8(t)))) << t;
    const QStringList lidos = reporttest::decodeBarcodes(pngDaPagina(pdf, 1, 300));
    EXPECT_TRUE(lidos.contains(kQrVenda + cfe.ide.assinaturaQRCODE));
    EXPECT_TRUE(lidos.contains(canc.infCFe.ID + QStringLiteral("|20170612144130|25.00|12345678909|") +
                               canc.ide.assinaturaQRCODE));
}

// The cancellation as the device returns it (the cancellation model, not a sale carrying its
// fields) prints the same extract.
TEST(ExtratoCFe, CancellationModelPrintsTheSameExtract)
{
    const TCFe cfe = venda();
    const TCFe comoVenda = cancelamento();
    TCFeCanc canc;
    // No line below sets the consumer, yet the QR text expected further on carries its CPF, so
    // that value has to come from the sale.
    canc.PreencherDaVenda(cfe);
    canc.infCFe.ID = comoVenda.infCFe.ID;
    canc.ide.setEmissao(comoVenda.ide.Emissao());
    canc.ide.nserieSAT = comoVenda.ide.nserieSAT;
    canc.ide.assinaturaQRCODE = comoVenda.ide.assinaturaQRCODE;
    canc.Total.vCFe = comoVenda.Total.vCFe;
    TDAZuSATExtratoFortes extrato;
    testsupport::TempDir pasta;
    extrato.PathPDF = pasta.path();
    const QString pdf = extrato.ImprimirExtratoCancelamentoPDF(cfe, canc);
    EXPECT_EQ(pdf, pasta.path() + QStringLiteral("/ADC") + canc.infCFe.ID + QStringLiteral(".pdf"));
    EXPECT_TRUE(textoCorrido(pdf).contains(semEspacos(QStringLiteral("12/06/2017 - 14:41:30"))));
    const QStringList lidos = reporttest::decodeBarcodes(pngDaPagina(pdf, 1, 300));
    EXPECT_TRUE(lidos.contains(canc.infCFe.ID + QStringLiteral("|20170612144130|25.00|12345678909|") +
                               canc.ide.assinaturaQRCODE))
        << lidos.join(u'\n').toStdString();

    BobinaCapturada bobina;
    TDAZuSATExtratoESCPOS rolo;
    rolo.PosPrinter = &bobina.impressora;
    rolo.ImprimirExtratoCancelamento(cfe, canc);
    // Compared only up to the last bar, so the signature is not part of this check on the receipt
    // bytes.
    EXPECT_TRUE(bobina.bytes().contains((canc.infCFe.ID + QStringLiteral("|20170612144130|25.00|12345678909|")).toLatin1()));
}

// Both extracts go to one roll before it is read, so a text may come from either. Texts are
// matched with their spaces here, so each must reach the printer unbroken. In the barcode command
// the count byte 0x18 is 24: the two bytes {B plus the 22 digits of half a key.
TEST(ExtratoCFe, ReceiptPrinterGetsTheSameTextsQrAndKeyHalves)
{
    const TCFe cfe = venda();
    BobinaCapturada bobina;
    TDAZuSATExtratoESCPOS extrato;
    extrato.PosPrinter = &bobina.impressora;
    extrato.ImprimirExtrato(cfe);
    extrato.ImprimirExtratoCancelamento(cfe, cancelamento());
    const QByteArray bytes = bobina.bytes();
    testsupport::guardaArtefato(QStringLiteral("print/cfe-escpos.prn"), bytes);
    const QString texto = bobina.texto();
    for (const char *t : {"Extrato No. 000001", "CUPOM FISCAL ELETRÔNICO - SAT", "CPF/CNPJ do Consumidor: 123.456.789-09",
                          "ARROZ TIPO 1 5KG", "SAT No. 900.001.231", "DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    // QR data is searched in the raw bytes, not in the decoded text; its characters are plain
    // ASCII, so toLatin1 gives one byte for each.
    EXPECT_TRUE(bytes.contains((kQrVenda + cfe.ide.assinaturaQRCODE).toLatin1()));
    // Each half of the key as a Code 128 (character set B) print command.
    for (const QString &metade : {cfe.infCFe.ID.left(22), cfe.infCFe.ID.mid(22)})
        EXPECT_TRUE(bytes.contains(QByteArray("\x1dkI\x18{B", 6) + metade.toLatin1())) << metade.toStdString();
    // The receipt variant has no PDF output and must say so with an error instead of returning a
    // path.
    EXPECT_THROW(extrato.ImprimirExtratoPDF(cfe), base::Error);
}

// PosPrinter is left unset on purpose: printing must throw base::Error rather than use a missing
// printer.
TEST(ExtratoCFe, WithoutReceiptPrinterTheExtractIsRefused)
{
    TDAZuSATExtratoESCPOS extrato;
    EXPECT_THROW(extrato.ImprimirExtrato(venda()), base::Error);
}

} // namespace
