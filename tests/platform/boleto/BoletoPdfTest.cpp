// The slip PDF read back by outside tools: pdftoppm at 300 dpi and zbarimg decode the Interleaved
// 2 of 5 barcode into the 44 digits, pdftotext shows the digitable line; and its mail over SMTP.
#include "BoletoFixtures.h"

#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/LeituraPdf.h"
#include "support/RecordingReport.h"
#include "support/SmtpTestServer.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using namespace boletotest;
using boleto::TipoCobranca;

namespace {

using testsupport::codigosDaPagina;

// Gives one string per page. pdftotext ends each page with a form feed, so two pages split into
// three pieces, the last one empty; that piece is dropped so that the size is the page count. A
// single trailing piece is removed, so a page that is really blank still counts.
QStringList paginasTexto(const QString &pdf)
{
    QStringList paginas = testsupport::textoPdf(pdf).split(u'\f');
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

// Gives every title its own number, due date and value, so a slip printed on the wrong page is
// noticed. With i = 0 the title is 75896452, due 10/03/2025, of 100,10; with i = 1 it is 75896453,
// due 10/04/2025, of 101,11.
boleto::Cobranca cobrancaComTitulos(TipoCobranca tipo, const QString &carteira, int quantos)
{
    boleto::Cobranca c = cobrancaPara(tipo);
    for (int i = 0; i < quantos; ++i)
        c.CriarTituloNaLista() = titulo(QString::number(75896452 + i), QDate(2025, 3, 10).addMonths(i),
                                        QStringLiteral("%1,%2").arg(100 + i).arg(10 + i), carteira);
    return c;
}

struct PdfCaso {
    const char *nome;
    TipoCobranca tipo;
    const char *carteira;
};
// gtest finds this by argument-dependent lookup and prints the bank's name in failures instead of
// the raw bytes of the struct.
void PrintTo(const PdfCaso &c, std::ostream *os) { *os << c.nome; }

// Carries the parameter for TEST_P. The plain TESTs below share its name but not this class; the
// parameterised ones are listed under the prefix Bancos/.
class BoletoPdf : public testing::TestWithParam<PdfCaso> {};

TEST_P(BoletoPdf, OneSlipPerPageWithReadableBarcodeAndLine)
{
    const PdfCaso &caso = GetParam();
    testsupport::TempDir dir;
    boleto::Cobranca c = cobrancaComTitulos(caso.tipo, QString::fromLatin1(caso.carteira), 2);
    // GerarPDF returns the path of the file it wrote, which the outside tools then read.
    const QString pdf = c.GerarPDF(dir.file(QStringLiteral("boletos.pdf")));
    testsupport::guardaArquivoArtefato(QStringLiteral("boleto/boletos-%1.pdf").arg(QLatin1String(caso.nome)), pdf);
    const QStringList paginas = paginasTexto(pdf);
    // ASSERT, since the loop below indexes both pages.
    ASSERT_EQ(paginas.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const boleto::Titulo &t = c.ListadeBoletos()[size_t(i)];
        // The expected line and barcode come from the component itself: this test proves that they
        // reach the paper readable, while CodigoBarrasTest.cpp checks their digits.
        EXPECT_TRUE(paginas[i].contains(c.MontarLinhaDigitavel(t))) << paginas[i].toStdString();
        EXPECT_TRUE(paginas[i].contains(c.MontarCampoNossoNumero(t)));
        EXPECT_TRUE(paginas[i].contains(QStringLiteral("José da Conceição Araújo")));
        EXPECT_TRUE(paginas[i].contains(QStringLiteral("Não receber após 30 dias do vencimento")));
        // Comparing whole lists also demands that the page has exactly one barcode. "I2/5:" is the
        // symbology prefix zbarimg puts before the data. Pages are numbered from 1 here, so slip i
        // is on page i + 1.
        EXPECT_EQ(codigosDaPagina(pdf, i + 1, dir.path()), QStringList{QStringLiteral("I2/5:") + c.MontarCodigoBarras(t)});
    }
}

// The wallet goes with the bank, as each has its own codes. The lambda turns the case name into
// the test name, so names must be unique and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Bancos, BoletoPdf, testing::Values(
    PdfCaso{"Bradesco", TipoCobranca::cobBradesco, "09"}, PdfCaso{"Itau", TipoCobranca::cobItau, "110"},
    PdfCaso{"BancoDoBrasil", TipoCobranca::cobBancoDoBrasil, "17"}, PdfCaso{"Caixa", TipoCobranca::cobCaixaEconomica, "1"}),
    [](const testing::TestParamInfo<PdfCaso> &info) { return std::string(info.param.nome); });

TEST(BoletoPdf, CarneHasThreeSlipsPerPage)
{
    testsupport::TempDir dir;
    boleto::Cobranca c = cobrancaComTitulos(TipoCobranca::cobSicred, "1", 4);
    c.LayOut = boleto::LayoutBoleto::lCarne;
    // Sets the output path through the property, so this test also covers GerarPDF called without
    // an argument.
    c.NomeArquivo = dir.file(QStringLiteral("carne.pdf"));
    const QString pdf = c.GerarPDF();
    testsupport::guardaArquivoArtefato(QStringLiteral("boleto/carne-Sicredi.pdf"), pdf);
    const QStringList paginas = paginasTexto(pdf);
    // Four slips at three to a page fill one page and leave one slip for the second.
    ASSERT_EQ(paginas.size(), 2);
    // Integer division gives the page: slips 0 to 2 are on page 0, slip 3 on page 1.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(paginas[i / 3].contains(c.MontarLinhaDigitavel(c.ListadeBoletos()[size_t(i)]))) << i;
    QStringList esperados;
    for (int i = 0; i < 3; ++i)
        esperados << QStringLiteral("I2/5:") + c.MontarCodigoBarras(c.ListadeBoletos()[size_t(i)]);
    QStringList lidos = codigosDaPagina(pdf, 1, dir.path());
    // The decoder may report the three codes in an order other than that of the slips, so both
    // lists are sorted before comparing.
    lidos.sort();
    esperados.sort();
    EXPECT_EQ(lidos, esperados);
    EXPECT_EQ(codigosDaPagina(pdf, 2, dir.path()), QStringList{QStringLiteral("I2/5:") + c.MontarCodigoBarras(c.ListadeBoletos()[3])});
}

TEST(BoletoPdf, LogoFileOfTheBankIsUsedWhenPresent)
{
    testsupport::TempDir dir;
    QImage logo(200, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkRed);
    // The file is named after the bank's number, 237, the same three digits that open Bradesco's
    // barcode.
    ASSERT_TRUE(logo.save(dir.file(QStringLiteral("237.png"))));
    boleto::Cobranca c = cobrancaComTitulos(TipoCobranca::cobBradesco, "09", 1);
    c.DirLogo = dir.path();
    const QString pdf = c.GerarPDF(dir.file(QStringLiteral("com-logo.pdf")));
    const QString imagens = testsupport::saidaDoPrograma(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // pdfimages -list prints two heading lines before its rows, hence the subtraction; what is
    // left is one row per image drawn.
    EXPECT_EQ(imagens.split(u'\n', Qt::SkipEmptyParts).size() - 2, 2) << "the logo in the receipt and in the slip";
    EXPECT_FALSE(paginasTexto(pdf).value(0).contains(QStringLiteral("BRADESCO"))) << "the logo stands for the name";
    // This folder is not created, so the lookup finds no logo and the name must come back.
    c.DirLogo = dir.file(QStringLiteral("sem-logos"));
    EXPECT_TRUE(paginasTexto(c.GerarPDF(dir.file(QStringLiteral("sem-logo.pdf")))).value(0).contains(QStringLiteral("BRADESCO")))
        << "without a logo file the bank's name fills its place";
}

// What the invoice layouts add to a slip: its detail lines, the company's logo and a back page
// with the payer's address, each found in the PDF; a slip that asks for none prints as before.
TEST(BoletoPdf, DetailLinesCompanyLogoAndBackPageArePrinted)
{
    testsupport::TempDir dir;
    QImage logo(240, 60, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(dir.file(QStringLiteral("dazu_logo.jpg"))));
    boleto::Cobranca c = cobrancaComTitulos(TipoCobranca::cobItau, "110", 2);
    // Keeps bank logos out of the PDF, so the image counts below are about the company's logo.
    c.DirLogo.clear();
    // Iterates by reference: the titles in the component's own list must change, since GerarPDF
    // prints from it.
    for (boleto::Titulo &t : c.ListadeBoletos()) {
        t.Detalhamento = QStringList{QStringLiteral("Parcela 1 ........ Valor: R$ 25,00"), QStringLiteral("Parcela 2 ........ Valor: R$ 25,00"),
                                     QString(), QStringLiteral("Desconto ........ Valor: R$ 0,00")};
        t.ArquivoLogoEmp = dir.file(QStringLiteral("dazu_logo.jpg"));
        t.Verso = true;
    }
    const QString pdf = c.GerarPDF(dir.file(QStringLiteral("fatura.pdf")));
    testsupport::guardaArquivoArtefato(QStringLiteral("boleto/fatura-detalhada-com-verso.pdf"), pdf);
    const QStringList paginas = paginasTexto(pdf);
    ASSERT_EQ(paginas.size(), 4) << "each slip and its back page";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Fronts and backs alternate: slip 0 takes pages 0 and 1, slip 1 takes pages 2 and 3.
        const QString &frente = paginas[2 * i], &verso = paginas[2 * i + 1];
        EXPECT_TRUE(frente.contains(QStringLiteral("Detalhamento")));
        EXPECT_TRUE(frente.contains(QStringLiteral("Parcela 2 ........ Valor: R$ 25,00")));
        EXPECT_TRUE(frente.contains(c.MontarLinhaDigitavel(c.ListadeBoletos()[size_t(i)])));
        EXPECT_TRUE(verso.contains(QStringLiteral("Destinatário")));
        EXPECT_TRUE(verso.contains(QStringLiteral("José da Conceição Araújo")));
        EXPECT_TRUE(verso.contains(QStringLiteral("Remetente")));
        EXPECT_FALSE(verso.contains(c.MontarLinhaDigitavel(c.ListadeBoletos()[size_t(i)])));
        // The front of slip i is page 2i + 1 when counting from 1, so pages 1 and 3 are decoded.
        EXPECT_EQ(codigosDaPagina(pdf, 2 * i + 1, dir.path()),
                  QStringList{QStringLiteral("I2/5:") + c.MontarCodigoBarras(c.ListadeBoletos()[size_t(i)])});
    }
    const QString imagens = testsupport::saidaDoPrograma(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // One image per slip, unlike the bank's logo, which is drawn twice.
    EXPECT_EQ(imagens.split(u'\n', Qt::SkipEmptyParts).size() - 2, 2) << "the company's logo on each slip";

    // The carnê: the detail lines under the instructions and the logo beside them, three to a page.
    c.LayOut = boleto::LayoutBoleto::lCarne;
    const QString carne = c.GerarPDF(dir.file(QStringLiteral("carne.pdf")));
    testsupport::guardaArquivoArtefato(QStringLiteral("boleto/carne-detalhado.pdf"), carne);
    const QStringList folhas = paginasTexto(carne);
    // Verso is still true on both titles, yet one sheet is expected: the carnê prints no back
    // pages, and two slips fit in its three places.
    ASSERT_EQ(folhas.size(), 1);
    EXPECT_EQ(folhas[0].count(QStringLiteral("Parcela 2 ........ Valor: R$ 25,00")), 2);
    EXPECT_EQ(testsupport::saidaDoPrograma(QStringLiteral("pdfimages"), {QStringLiteral("-list"), carne}).split(u'\n', Qt::SkipEmptyParts).size() - 2, 2);

    // Nothing asked: no detail box, no back page, no image.
    boleto::Cobranca simples = cobrancaComTitulos(TipoCobranca::cobItau, "110", 1);
    // A fresh component, because the titles of c still carry the details, logo and back page set
    // above.
    simples.DirLogo.clear();
    const QString so = simples.GerarPDF(dir.file(QStringLiteral("simples.pdf")));
    ASSERT_EQ(paginasTexto(so).size(), 1);
    EXPECT_FALSE(paginasTexto(so)[0].contains(QStringLiteral("Detalhamento")));
    EXPECT_EQ(testsupport::saidaDoPrograma(QStringLiteral("pdfimages"), {QStringLiteral("-list"), so}).split(u'\n', Qt::SkipEmptyParts).size() - 2, 0);
}

TEST(BoletoPdf, MailCarriesThePdf)
{
    // Takes the message locally, so nothing leaves the machine; its port is read at run time and
    // handed to the mail settings.
    testsupport::SmtpTestServer servidor;
    net::Mail mail;
    mail.settings().host = QStringLiteral("127.0.0.1");
    mail.settings().port = servidor.port();
    boleto::Cobranca c = cobrancaComTitulos(TipoCobranca::cobItau, "110", 2);
    // GerarPDF isn't called first: EnviarEmail produces the slips it attaches from the titles in
    // the list.
    c.EnviarEmail(mail, net::MailAddress(QStringLiteral("cobranca@loja.com.br"), QStringLiteral("José Cliente")),
                  QStringLiteral("Cliente@Exemplo.COM.br"), QStringLiteral("Boleto -José da Conceição"),
                  QStringLiteral("SEGUE EM ANEXO BOLETO DE COBRANÇA"), {}, true);
    const QList<testsupport::ReceivedMail> recebidas = servidor.messages();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(recebidas[0].rcptTo, (QList<QByteArray>{"cliente@exemplo.com.br"}));
    EXPECT_EQ(recebidas[0].mailFrom, QByteArray("cobranca@loja.com.br"));
    const QByteArray &dados = recebidas[0].data;
    EXPECT_TRUE(dados.contains("Content-Type: application/pdf"));
    EXPECT_TRUE(dados.contains("Boleto.pdf"));
    EXPECT_TRUE(dados.contains("Disposition-Notification-To"));
    // The attachment decoded is the slips' PDF: two pages with both digitable lines.
    const qsizetype inicio = dados.indexOf("\r\n\r\n", dados.indexOf("Content-Type: application/pdf")) + 4;
    const qsizetype fim = dados.indexOf("\r\n--", inicio);
    // The part's body runs from the blank line after its headers to the next MIME boundary.
    // fromBase64 skips the line breaks inside it by default.
    const QByteArray pdfBytes = QByteArray::fromBase64(dados.mid(inicio, fim - inicio));
    ASSERT_TRUE(pdfBytes.startsWith("%PDF"));
    testsupport::TempDir dir;
    testsupport::guardaArtefato(QStringLiteral("boleto/anexo-do-email.pdf"), pdfBytes);
    QFile f(dir.file(QStringLiteral("anexo.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdfBytes);
    f.close();
    // Text is extracted from a file on disk, so the decoded bytes were written out and closed
    // first.
    const QStringList paginas = paginasTexto(f.fileName());
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(paginas[1].contains(c.MontarLinhaDigitavel(c.ListadeBoletos()[1])));
}

TEST(BoletoPdf, PrintingSendsTheSlipsToThePrinterNamed)
{
    // Must exist before Imprimir runs, so that the print job is recorded and can be examined.
    testsupport::RecordingReports relatorios;
    boleto::Cobranca c = cobrancaComTitulos(TipoCobranca::cobBancoDoBrasil, "17", 2);
    c.Imprimir(QStringLiteral("Balcao"), 2);
    const testsupport::ReportRecord &r = relatorios.last();
    // The recorded action holds the printer's name and the second argument of Imprimir.
    EXPECT_TRUE(r.actions.contains(QStringLiteral("print Balcao 2"))) << r.actions.join(u',').toStdString();
    const report::Table *boletos = r.last().dataset(QStringLiteral("frxDBBoleto"));
    ASSERT_TRUE(boletos);
    // One row per title, in list order, which lets row i be compared with title i below.
    ASSERT_EQ(boletos->rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const boleto::Titulo &t = c.ListadeBoletos()[size_t(i)];
        EXPECT_EQ(boletos->value(i, QStringLiteral("CODIGO")).toString(), c.MontarCodigoBarras(t));
        EXPECT_EQ(boletos->value(i, QStringLiteral("LINHA")).toString(), c.MontarLinhaDigitavel(t));
        EXPECT_EQ(boletos->value(i, QStringLiteral("BANCO")).toString(), QStringLiteral("001-9"));
    }
    // The first title's value from cobrancaComTitulos, already formatted with a decimal comma for
    // the report.
    EXPECT_EQ(boletos->value(0, QStringLiteral("VALOR")).toString(), QStringLiteral("100,10"));

    // cobrancaPara adds no titles, so printing must stop with a message rather than send an empty
    // job.
    boleto::Cobranca vazia = cobrancaPara(TipoCobranca::cobBancoDoBrasil);
    try {
        vazia.Imprimir(QStringLiteral("Balcao"));
        ADD_FAILURE() << "no error";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nenhum título na lista para imprimir."));
    }
}

} // namespace
