// The NF-e data module's printing: the receipt printer's make and settings from the terminal row,
// the terminal's printer kinds, the DANFE of an authorised or cancelled NF-e read back from its
// PDF, the NFC-e on the ESC/POS roll sent to a file port, and a logo file that went missing.
#include "NFeFiscalFixture.h"

#include "support/sefazlocal/ProgramaTeste.h"

#include "platform/devices/PosDialect.h"
#include "platform/devices/Port.h"
#include "support/Artifacts.h"

#include <QDir>
#include <QFile>
#include <QImage>

using namespace fiscaltest;

namespace {

// The macro must expand to a plain string literal, because it is joined to the file name while
// compiling. The file name starts with the same 44 digits as kChaveAmostra, and the protocol below
// belongs to the same document, so a new sample means changing all three constants together.
const QString kAmostra =
    QStringLiteral(RIDA_AMOSTRAS_NFE "/35180834128745000152550010000474491454651420-nfe.xml");
const QString kChaveAmostra = u"35180834128745000152550010000474491454651420"_s;
const QString kProtocoloAmostra = u"135180531287041"_s;

class ImprimirNFe : public NFeFiscal {
protected:
    // A method that returns a value cannot use ASSERT, so a sample that does not open marks the
    // test as failed and still hands back an empty text, which the caller goes on to print.
    QString amostra() const
    {
        QFile f(kAmostra);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
    // The text of a PDF as pdftotext reads it, blanks removed so grouped digits read as one.
    QString textoDoPdf(const QString &pdf) const
    {
        // The "-" makes pdftotext write to standard output, which ends up in saida. The text comes
        // back as it was read, blanks included: callers looking for digits pass it through
        // semBrancos, those looking for a phrase such as "NF-e CANCELADA" must not.
        QString saida;
        EXPECT_EQ(testenfe::executa(u"pdftotext"_s, {pdf, u"-"_s}, saida), 0) << saida.toStdString();
        return saida;
    }
    // Takes a copy, so the caller's text stays whole. "3518 0834" becomes "35180834"; the form
    // feed is what pdftotext puts at the end of a page. Tabs are kept.
    static QString semBrancos(QString texto) { return texto.remove(u' ').remove(u'\n').remove(u'\f'); }
    // The same path serves as the terminal's PORTA and as the file read back, so both sides must
    // get it from here.
    QString rolo() const { return pasta.file(u"rolo.prn"_s); }
    // Read as raw bytes, since printer commands are mixed with the text. A roll that was never
    // written gives an empty array, and the searches in it then fail by themselves.
    QByteArray conteudoDoRolo() const
    {
        QFile f(rolo());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ImprimirNFe, PrinterMakeAndRollSettingsComeFromTheTerminalRow)
{
    struct Caso {
        const char *modelo;
        devices::PosPrinterModel esperado;
    };
    // The make is matched as a whole and by case: "EPSON" selects the Epson dialect but "epson"
    // falls to plain text, and "ELGIN I9" does too although "ELGIN" alone is known. An empty make
    // is also plain text.
    const Caso casos[] = {{"ELGIN", devices::PosPrinterModel::ppEscPosEpson},
                          {"EPSON", devices::PosPrinterModel::ppEscPosEpson},
                          {"epson", devices::PosPrinterModel::ppTexto},
                          {"BEMATECH", devices::PosPrinterModel::ppEscBematech},
                          {"DARUMA", devices::PosPrinterModel::ppEscDaruma},
                          {"DIEBOLD", devices::PosPrinterModel::ppEscDiebold},
                          {"VOX", devices::PosPrinterModel::ppEscVox},
                          {"POSSTAR", devices::PosPrinterModel::ppEscPosStar},
                          {"JIANG", devices::PosPrinterModel::ppEscZJiang},
                          {"GPRINTER", devices::PosPrinterModel::ppEscGPrinter},
                          {"EPSONP2", devices::PosPrinterModel::ppEscEpsonP2},
                          {"ELGIN I9", devices::PosPrinterModel::ppTexto},
                          {"", devices::PosPrinterModel::ppTexto}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.modelo);
        // The columns set to NULL show the fallback values and the filled ones show that the row
        // is read; only the make changes from pass to pass. From the second pass on, the set-up
        // runs on a printer the previous pass left active.
        terminal(u"MODELO = :M, PORTA = :P, COLUNAS = NULL, L1 = NULL, L2 = 40, L3 = NULL, L4 = 2, "
                 "PAGINA_CODIGO = 'PC850', ESPACO_ENTRE_LINHAS = '3', LINHAS_ENTRE_CUPOM = NULL, LARGURA_BOBINA = 58"_s,
                 {{u"M"_s, QString::fromLatin1(c.modelo)}, {u"P"_s, u"COM1"_s}});
        nfe->ImpressoraBobina();
        EXPECT_EQ(nfe->DAZuPosPrinter1.Modelo(), c.esperado);
        EXPECT_TRUE(nfe->DAZuPosPrinter1.Ativo());
    }
    // These checks read what the last pass left. COLUNAS, L1 and L3 were NULL and come out as 42,
    // 32 and 1, while L2 = 40 and L4 = 2 arrive as stored.
    devices::PosPrinter &p = nfe->DAZuPosPrinter1;
    EXPECT_EQ(p.ColunasFonteNormal(), 42);
    EXPECT_EQ(p.ConfigLogo().keyCode1, 32);
    EXPECT_EQ(p.ConfigLogo().keyCode2, 40);
    EXPECT_EQ(p.ConfigLogo().factorX, 1);
    EXPECT_EQ(p.ConfigLogo().factorY, 2);
    EXPECT_EQ(p.PaginaDeCodigo(), devices::CodePage::pc850);
    EXPECT_EQ(p.EspacoEntreLinhas(), 3);
    EXPECT_TRUE(devices::samePortName(p.Porta(), u"com1"_s));
    EXPECT_EQ(nfe->DAZuNFeDANFeESCPOS1.LarguraBobina, 58);
    // Compares addresses: the chosen layout must be the module's own ESC/POS component, not an
    // equal one.
    EXPECT_EQ(&nfe->LayoutAtual(), &nfe->DAZuNFeDANFeESCPOS1);

    // A spacing that is no number stops the set-up with the printer left off.
    terminal(u"ESPACO_ENTRE_LINHAS = 'x'"_s);
    // The loop left the printer active, so finding it off afterwards proves that the failed set-up
    // switched it off.
    EXPECT_THROW(nfe->ImpressoraBobina(), base::Error);
    EXPECT_FALSE(nfe->DAZuPosPrinter1.Ativo());
}

TEST_F(ImprimirNFe, CodePageNamesAndPrinterKinds)
{
    // Unlike the printer make, the code page name is matched without regard to case: "pc437" and
    // "PCUTF8" are both found.
    EXPECT_EQ(fiscal::TdmNFe::StrToPaginaCodigo(u"pc437"_s), devices::CodePage::pc437);
    EXPECT_EQ(fiscal::TdmNFe::StrToPaginaCodigo(u"PCUTF8"_s), devices::CodePage::pcUTF8);
    EXPECT_EQ(fiscal::TdmNFe::StrToPaginaCodigo(u"pcNone"_s), devices::CodePage::pcNone);
    // A name outside the list keeps the design value.
    EXPECT_EQ(fiscal::TdmNFe::StrToPaginaCodigo(u"cp1250"_s), devices::CodePage::pc860);

    // Only "1" and "3" stand for themselves. A number out of range, a letter and an empty text all
    // become 2, the kind that writes no PDF.
    const std::pair<const char *, int> tipos[] = {{"1", 1}, {"3", 3}, {"2", 2}, {"0", 2}, {"9", 2}, {"x", 2}, {"", 2}};
    for (const auto &[texto, tipo] : tipos) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(fiscal::TdmNFe::TipoImpressoraNFCe(QLatin1String(texto)), tipo);
    }
    EXPECT_TRUE(fiscal::TdmNFe::TipoImpressoraGravaPDF(1));
    EXPECT_TRUE(fiscal::TdmNFe::TipoImpressoraGravaPDF(3));
    EXPECT_FALSE(fiscal::TdmNFe::TipoImpressoraGravaPDF(2));
}

TEST_F(ImprimirNFe, AuthorisedNFeGetsItsPdfWithKeyAndProtocolAndACancelledOneTheStamp)
{
    nfe->ConfiguraNFe(u"NFe"_s);
    // "2" is the status of an authorised NF-e and "3" below that of a cancelled one. The amounts
    // are the federal, municipal and state taxes, in that order.
    nfe->ImprimirNFe(amostra(), u"2"_s, u"NFe"_s, base::Currency(10), base::Currency(1), base::Currency(2));
    const QString pdf = pastaDe(u"nfe/pdf"_s) + u'/' + kChaveAmostra + u"-nfe.pdf"_s;
    ASSERT_TRUE(QFile::exists(pdf));
    const QString texto = semBrancos(textoDoPdf(pdf));
    EXPECT_TRUE(texto.contains(kChaveAmostra));
    EXPECT_TRUE(texto.contains(kProtocoloAmostra));
    EXPECT_FALSE(texto.contains(u"CANCELADA"_s));
    EXPECT_EQ(nfe->LayoutAtual().Sistema, u"SOFTWARE DA LOJA | (11)3333-4444 (11)99999-8888"_s);
    testsupport::guardaArquivoArtefato(u"fiscal-impressao/nfe-autorizada.pdf"_s, pdf);

    // Cancelled: printed with the stamp, and no PDF is written for it.
    QFile::remove(pdf);
    // The first print's PDF was removed just before, after its copy was kept; otherwise the next
    // check would find the old file and fail.
    nfe->ImprimirNFe(amostra(), u"3"_s, u"NFe"_s, {}, {}, {});
    EXPECT_FALSE(QFile::exists(pdf));
    // A cancelled note leaves nothing in the PDF folder, so the file that was drawn is found
    // through the layout's own path.
    const QString impresso = nfe->LayoutAtual().ArquivoPDF;
    ASSERT_TRUE(QFile::exists(impresso)) << impresso.toStdString();
    EXPECT_TRUE(textoDoPdf(impresso).contains(u"NF-e CANCELADA"_s));
    testsupport::guardaArquivoArtefato(u"fiscal-impressao/nfe-cancelada.pdf"_s, impresso);
}

TEST_F(ImprimirNFe, NFCeOnTheRollGoesToTheFilePortWithKeyAndQrCodeAndNoPdf)
{
    const QString xml = autoriza(701, 65);
    const QString chave = nfe->DAZuNFe.NotasFiscais()[0].NumID();
    const QString qrCode = nfe->DAZuNFe.NotasFiscais()[0].NFe().infNFeSupl.qrCode;
    // Needed before the search in the roll: every byte array contains the empty one, so an empty
    // QR text would let that check pass on any print.
    ASSERT_FALSE(qrCode.isEmpty());
    // 2 is the roll; 9 is no kind of the terminal screen and prints like 2, without a PDF error.
    for (const char *tipo : {"2", "9"}) {
        SCOPED_TRACE(tipo);
        // Without this the second pass could read the roll of the first and pass without printing
        // anything.
        QFile::remove(rolo());
        terminal(u"TIPOIMPRESSORA = :T, MODELO = 'EPSON', PORTA = :P, PAGINA_CODIGO = 'pc850'"_s,
                 {{u"T"_s, QLatin1String(tipo)}, {u"P"_s, rolo()}});
        // The taxes go in as federal, municipal, state, but the roll prints state before
        // municipal: 1, 0, 2 comes out as 1,00, 2,00 and 0,00.
        nfe->ImprimirNFe(xml, u"T"_s, u"NFCe"_s, base::Currency(1), base::Currency(0), base::Currency(2));
        const QByteArray bytes = conteudoDoRolo();
        // Latin-1 turns each byte into one character, so printer commands cannot upset the
        // decoding. Blanks go because the key may be printed in groups, while the QR text is
        // searched in the untouched bytes.
        EXPECT_TRUE(semBrancos(QString::fromLatin1(bytes)).contains(chave));
        EXPECT_TRUE(bytes.contains(qrCode.toLatin1())) << "o QR code leva o endereço de consulta com a chave";
        // The approximate taxes as given: federal 1, municipal 0, state 2.
        EXPECT_TRUE(bytes.contains("Federal R$ 1,00 Estadual R$ 2,00 Municipal R$ 0,00"));
        EXPECT_TRUE(QDir(pastaDe(u"nfce/pdf"_s)).isEmpty());
        testsupport::guardaArquivoArtefato(u"fiscal-impressao/nfce-rolo-tipo-"_s + QLatin1String(tipo) + u".prn"_s, rolo());
    }
    EXPECT_EQ(&nfe->LayoutAtual(), &nfe->DAZuNFeDANFeESCPOS1);

    // A port that cannot be opened is said, never taken for a print.
    terminal(u"TIPOIMPRESSORA = '2', PORTA = :P"_s, {{u"P"_s, pasta.file(u"sem-pasta/rolo.prn"_s)}});
    // Nothing creates the folder "sem-pasta", so the port's file cannot be opened and the error
    // has to reach the caller.
    EXPECT_THROW(nfe->ImprimirNFe(xml, u"T"_s, u"NFCe"_s, {}, {}, {}), base::Error);

    // A stored XML that does not load stops before anything prints.
    QFile::remove(rolo());
    EXPECT_THROW(nfe->ImprimirNFe(u"<NFe><infNFe>"_s, u"T"_s, u"NFCe"_s, {}, {}, {}), base::Error);
    EXPECT_FALSE(QFile::exists(rolo()));
}

TEST_F(ImprimirNFe, NFCeOnA4WritesThePdfUnlessCancelled)
{
    const QString xml = autoriza(702, 65);
    const QString chave = nfe->DAZuNFe.NotasFiscais()[0].NumID();
    terminal(u"TIPOIMPRESSORA = '1', IMPRIME_PREVIEW = 'N'"_s);
    const QString pdf = pastaDe(u"nfce/pdf"_s) + u'/' + chave + u"-nfe.pdf"_s;
    // The cancelled print comes first, while no PDF of this key exists yet, so its absence can be
    // checked without removing anything. NFC-e statuses are letters: "C" cancelled, "T"
    // authorised.
    nfe->ImprimirNFe(xml, u"C"_s, u"NFCe"_s, {}, {}, {});
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(textoDoPdf(nfe->LayoutAtual().ArquivoPDF).contains(u"NFC-e CANCELADA"_s));
    EXPECT_EQ(&nfe->LayoutAtual(), &nfe->DAZuNFeDANFCeFortesA41);

    // The XML is the same as in the cancelled print; the status passed in alone decides between
    // the stamp and the stored PDF.
    nfe->ImprimirNFe(xml, u"T"_s, u"NFCe"_s, {}, {}, {});
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(semBrancos(textoDoPdf(pdf)).contains(chave));
    testsupport::guardaArquivoArtefato(u"fiscal-impressao/nfce-a4.pdf"_s, pdf);

    terminal(u"TIPOIMPRESSORA = '3'"_s);
    nfe->ImprimirNFe(xml, u"T"_s, u"NFCe"_s, {}, {}, {});
    EXPECT_EQ(&nfe->LayoutAtual(), &nfe->DANFCeFortesBobina);

    // Only "S" shows the two drawn layouts on screen before they print, on the terminal's printer.
    for (const auto &[preview, mostra] : {std::pair{"S", true}, {"N", false}, {"s", false}, {"", false}}) {
        SCOPED_TRACE(preview);
        terminal(u"IMPRIME_PREVIEW = :P, IMPRESSORA_FORTESREPORT = 'Caixa 1'"_s, {{u"P"_s, QLatin1String(preview)}});
        // The set-up methods are called directly, so the preview flag can be read from each layout
        // without printing. Lower-case "s" counts as no.
        nfe->ImpressoraA4NFCe();
        EXPECT_EQ(nfe->DAZuNFeDANFCeFortesA41.MostraPreview, mostra);
        nfe->ImpressoraGraficoNFCe();
        EXPECT_EQ(nfe->DANFCeFortesBobina.MostraPreview, mostra);
        EXPECT_EQ(nfe->DANFCeFortesBobina.Impressora, u"Caixa 1"_s);
    }
}

TEST_F(ImprimirNFe, MissingLogoFileKeepsThePreviousLogo)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString arquivo = pasta.file(u"logo.png"_s);
    // The logo must exist on disk for the first set-up to take it, so a failed save ends the test
    // here.
    ASSERT_TRUE(logo.save(arquivo));
    parametros(u"LOGOMARCA = :L"_s, {{u"L"_s, arquivo}});
    nfe->ImpressoraA4NFe();
    EXPECT_EQ(nfe->DAZuNFeDANFeRL1.Logo, arquivo);

    // The row now names a file that was never made. Taking the name over would leave the layout
    // pointing at nothing, so Logo has to stay at the path the first set-up gave it.
    parametros(u"LOGOMARCA = :L"_s, {{u"L"_s, pasta.file(u"apagado.png"_s)}});
    nfe->ImpressoraA4NFe();
    EXPECT_EQ(nfe->DAZuNFeDANFeRL1.Logo, arquivo);
    EXPECT_EQ(nfe->DAZuNFeDANFeRL1.PathPDF, pastaDe(u"nfe/pdf"_s));
}

} // namespace
