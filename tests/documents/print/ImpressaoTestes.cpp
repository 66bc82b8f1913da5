// Readers and builders of the print tests.
#include "ImpressaoTestes.h"

#include "documents/model/NFeR.h"
#include "documents/model/UtilNFe.h"
#include "platform/base/Error.h"
#include "platform/devices/CodePage.h"
#include "platform/report/Render.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace dfe;

namespace impressaotestes {

using namespace docfiscal;

// Builds the documents that the print tests print and catches what comes out. The input is an NF-e
// parsed from a sample XML or an NFC-e assembled in memory. ImpressorasDoPrograma turns engine
// jobs into PDF files, while BobinaCapturada lets an ESC/POS printer write to a file. PDF files
// are read back with pdftotext, pdftoppm and pdfinfo, which must be installed where a bare program
// name finds them. When a tool fails, the helper records a test failure and still returns, so the
// caller's later checks run on empty or missing output.
QStringList amostrasNFe()
{
    return QDir(QStringLiteral(PRINT_SAMPLES "/nfe")).entryList({QStringLiteral("*-nfe.xml")}, QDir::Files, QDir::Name);
}

// The reader works on a reference to nfe, so LerXml fills the object returned here. A file that
// cannot be opened marks the test as failed but does not stop it, because gtest's ASSERT macros
// cannot be used in a function that returns a value.
TNFe lerNFe(const QString &arquivo)
{
    TNFe nfe;
    TNFeR leitor(nfe);
    QFile f(QStringLiteral(PRINT_SAMPLES "/nfe/") + arquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
    leitor.Leitor.Arquivo = QString::fromUtf8(f.readAll());
    leitor.LerXml();
    return nfe;
}

namespace {

// Amounts come in as decimal text, so a value such as 0.66 does not pass through a binary double.
Currency moeda(const char *texto)
{
    return Currency::fromString(QString::fromLatin1(texto));
}

// Appends one item. The total is passed in rather than computed, so the caller does the rounding:
// 0.750 x 14.90 = 11.175, given as 11.18.
void item(TNFe &nfe, const char *codigo, const char *ean, const char *nome, const char *qtd, double unitario,
          const char *total)
{
    TDetCollectionItem &det = *nfe.Det.New();
    // Read after New(), so the count already includes this item and numbering starts at 1.
    det.Prod.nItem = nfe.Det.Count();
    det.Prod.cProd = QString::fromLatin1(codigo);
    det.Prod.cEAN = QString::fromLatin1(ean);
    det.Prod.xProd = QString::fromUtf8(nome);
    det.Prod.NCM = QStringLiteral("19053100");
    det.Prod.CFOP = QStringLiteral("5102");
    det.Prod.uCom = QStringLiteral("UN");
    det.Prod.qCom = moeda(qtd);
    det.Prod.vUnCom = unitario;
    det.Prod.vProd = moeda(total);
    det.Imposto.ICMS.CSOSN = csosn102;
}

} // namespace

TNFe nfceDeTeste()
{
    TNFe nfe;
    nfe.infNFe.Versao = 4.0;
    TIde &ide = nfe.Ide;
    ide.cUF = 35;
    ide.modelo = 65;
    ide.serie = 1;
    ide.nNF = 1234;
    ide.cNF = 20481632;
    ide.dEmi = QDateTime(QDate(2026, 12, 10), QTime(15, 42, 7));
    ide.tpNF = tnSaida;
    ide.tpImp = tiNFCe;
    ide.tpEmis = teNormal;
    ide.tpAmb = taProducao;
    ide.natOp = QStringLiteral("VENDA");
    // State, model, series, number and CNPJ are repeated here as literals; a change to ide or Emit
    // must be made here too. The same key then goes into the ID, the QR code and the protocol,
    // which keeps the document consistent.
    const QString chave = MontarChaveAcesso(35, ide.dEmi, QStringLiteral("11222333000181"), 65, 1, 1234, 1, ide.cNF);
    nfe.infNFe.ID = QStringLiteral("NFe") + chave;
    nfe.Emit.CNPJCPF = QStringLiteral("11222333000181");
    nfe.Emit.xNome = QStringLiteral("MERCADINHO BOA VISTA LTDA");
    nfe.Emit.xFant = QStringLiteral("MERCADINHO BOA VISTA");
    nfe.Emit.IE = QStringLiteral("110042490114");
    nfe.Emit.CRT = crtSimplesNacional;
    nfe.Emit.EnderEmit.xLgr = QStringLiteral("RUA DAS PALMEIRAS");
    nfe.Emit.EnderEmit.nro = QStringLiteral("120");
    nfe.Emit.EnderEmit.xBairro = QStringLiteral("CENTRO");
    nfe.Emit.EnderEmit.xMun = QStringLiteral("SAO PAULO");
    nfe.Emit.EnderEmit.UF = QStringLiteral("SP");
    nfe.Emit.EnderEmit.CEP = 1001000;
    nfe.Dest.CNPJCPF = QStringLiteral("12345678909");
    nfe.Dest.xNome = QStringLiteral("MARIA DA SILVA");
    item(nfe, "1001", "7891000315507", "PÃO FRANCÊS KG", "0.750", 14.9, "11.18");
    item(nfe, "2002", "7894900011517", "REFRIGERANTE COLA 2L", "2", 8.99, "17.98");
    item(nfe, "3003", "SEM GTIN", "BISCOITO RECHEADO CHOCOLATE 140G", "3", 2.5, "7.50");
    // The amounts agree with each other: 11.18 + 17.98 + 7.50 = 36.66, less 0.66 gives 36.00. The
    // two payments make 40.00, hence the change of 4.00.
    nfe.Total.ICMSTot.vProd = moeda("36.66");
    nfe.Total.ICMSTot.vDesc = moeda("0.66");
    nfe.Total.ICMSTot.vNF = moeda("36.00");
    nfe.Total.ICMSTot.vTotTrib = moeda("9.87");
    TpagCollectionItem &dinheiro = *nfe.pag.New();
    dinheiro.tPag = fpDinheiro;
    dinheiro.vPag = moeda("20.00");
    TpagCollectionItem &cartao = *nfe.pag.New();
    cartao.tPag = fpCartaoDebito;
    cartao.vPag = moeda("20.00");
    nfe.pag.vTroco = moeda("4.00");
    nfe.infNFeSupl.qrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + chave +
                            QStringLiteral("|2|1|1|3A5D1F0B2C4E6A8B9C0D1E2F3A4B5C6D7E8F9A0B");
    nfe.infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
    nfe.procNFe.nProt = QStringLiteral("135260001234567");
    nfe.procNFe.dhRecbto = QDateTime(QDate(2026, 12, 10), QTime(15, 42, 9));
    // Status 100 is the tax authority's code for an authorised document.
    nfe.procNFe.cStat = 100;
    nfe.procNFe.chNFe = chave;
    return nfe;
}

namespace {

// Holds a plain pointer to its ImpressorasDoPrograma, which must outlive it because print() uses
// both its folder and its job list.
struct ImpressoraEmArquivo : report::Printer {
    explicit ImpressoraEmArquivo(ImpressorasDoPrograma *dono) : m_dono(dono) {}
    void print(const report::PreparedReport &paginas, int copias) override
    {
        // The number is the count of jobs before this one is added, so the first file is job0.pdf
        // and the next job1.pdf. Appending to the list earlier would shift the names.
        const QString pdf = m_dono->pasta.file(QStringLiteral("job%1.pdf").arg(m_dono->trabalhos.size()));
        report::writePdf(paginas, pdf);
        m_dono->trabalhos << QStringLiteral("%1 %2").arg(copias).arg(pdf);
    }
    ImpressorasDoPrograma *m_dono;
};

} // namespace

// Replaces the engine's global printer handler and keeps the previous one for the destructor. The
// handler captures this, so the object has to stay at its address while installed. A name other
// than the one accepted, compared exactly, raises base::Error.
ImpressorasDoPrograma::ImpressorasDoPrograma()
{
    m_anterior = report::setPrinterHandler([this](const QString &nome) -> std::unique_ptr<report::Printer> {
        if (nome != QStringLiteral("Impressora da loja"))
            throw base::Error(QStringLiteral("Impressora não encontrada: %1").arg(nome));
        return std::make_unique<ImpressoraEmArquivo>(this);
    });
}

// Puts the earlier handler back, so nested objects must be destroyed in reverse order of creation.
ImpressorasDoPrograma::~ImpressorasDoPrograma()
{
    report::setPrinterHandler(m_anterior);
}

// Model and port are set before Ativar, so the printer is activated on the file that bytes()
// reads.
BobinaCapturada::BobinaCapturada()
{
    impressora.setModelo(devices::PosPrinterModel::ppEscPosEpson);
    impressora.setPorta(m_pasta.file(QStringLiteral("bobina.prn")));
    impressora.Ativar();
}

// Reads the file from its start on each call, so the result holds what has been written so far,
// not just what is new since the last call.
QByteArray BobinaCapturada::bytes() const
{
    QFile f(m_pasta.file(QStringLiteral("bobina.prn")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "a impressora não recebeu nada";
    return f.readAll();
}

QString BobinaCapturada::texto() const
{
    return devices::decodeFromPrinter(bytes(), impressora.PaginaDeCodigo());
}

namespace {

// A program that cannot start, runs past 120 seconds or exits with a non-zero code counts as a
// test failure and gives an empty array. The exit code is looked at only once the process has
// finished.
QByteArray executar(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << programa.toStdString() << " falhou: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

} // namespace

// Takes its own copy and edits that. For example, "VALOR DESC." becomes "VALORDESC.".
QString semEspacos(QString texto)
{
    static const QRegularExpression espacos(QStringLiteral("\\s+"));
    return texto.remove(espacos);
}

// Page 0, the default, adds no range and reads the whole document; another page is given as both
// first and last. The final "-" sends the text to standard output, where executar collects it.
QString textoCorrido(const QString &pdf, int pagina)
{
    QStringList args{QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (pagina > 0)
        args << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
    args << pdf << QStringLiteral("-");
    return semEspacos(QString::fromUtf8(executar(QStringLiteral("pdftotext"), args)));
}

// With -singlefile pdftoppm adds no page number of its own, so the name is known beforehand: page
// 1 of x.pdf becomes x.pdf-p1.png. The path is returned even if the tool failed.
QString pngDaPagina(const QString &pdf, int pagina, int dpi)
{
    const QString raiz = pdf + QStringLiteral("-p%1").arg(pagina);
    executar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                          QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
                                          QString::number(pagina), QStringLiteral("-singlefile"), pdf, raiz});
    return raiz + QStringLiteral(".png");
}

// Gives -1 when there is no "Pages:" line, as with the empty output of a failed pdfinfo.
int paginasDoPdf(const QString &pdf)
{
    const QString info = QString::fromUtf8(executar(QStringLiteral("pdfinfo"), {pdf}));
    static const QRegularExpression paginas(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = paginas.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// An empty part counts as 0, since QString::count would otherwise find it at each position.
// Overlapping matches are counted: "AA" occurs twice in "AAA".
int ocorrencias(const QString &texto, const QString &parte)
{
    return parte.isEmpty() ? 0 : int(texto.count(parte));
}

} // namespace impressaotestes
