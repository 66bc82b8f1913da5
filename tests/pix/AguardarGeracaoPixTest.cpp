// The static-QR PIX dialog and the charge-kind prompt: the payload of sale 57 (transaction id,
// additional information, CRC), its files and picture, the manual confirmation and the print.
#include "PixDialogoFixture.h"

#include "pix/AguardarGeracaoPix.h"
#include "pix/QrCode.h"
#include "pix/ui/PixForms.h"
#include "support/Screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/base/Paths.h"
#include "platform/report/Report.h"
#include "support/Artifacts.h"
#include "support/RecordingReport.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace pixtest;
using pix::TfrmAguardarGeracaoPix;
using testsupport::ScriptedDialogs;

namespace {

class AguardarGeracaoPixTest : public PixDialogoTest {
protected:
    std::unique_ptr<TfrmAguardarGeracaoPix> abre()
    {
        auto f = std::make_unique<TfrmAguardarGeracaoPix>(*dados);
        f->rValorTotalPix = dinheiro("30.00");
        f->iCodVenda = QString::number(kVenda);
        f->nVenda = QStringLiteral("PV") + QString::number(kVenda);
        f->FormShow();
        return f;
    }
    static QString lerArquivo(const QString &caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(AguardarGeracaoPixTest, Sale57GivesAStaticPayloadWithItsTxidAndAValidCrc)
{
    ScriptedDialogs dialogos;
    auto f = abre();
    const QString p = f->edtFluxoCopiaECola;
    ASSERT_FALSE(p.isEmpty());
    testsupport::guardaArtefato(QStringLiteral("pix/estatico-venda57.txt"), p.toUtf8());
    EXPECT_TRUE(p.startsWith(QStringLiteral("000201")));
    EXPECT_FALSE(p.contains(QStringLiteral("010212"))); // a static code can be paid again
    EXPECT_TRUE(p.contains(QStringLiteral("0014br.gov.bcb.pix0114") + kCnpjRecebedor + QStringLiteral("0204PV57")));
    EXPECT_TRUE(p.contains(QStringLiteral("540530.00")));
    EXPECT_TRUE(p.contains(QStringLiteral("6600TERESINA").mid(3)) || p.contains(QStringLiteral("6008TERESINA")));
    EXPECT_TRUE(p.contains(QStringLiteral("62060502576304"))) << p.toStdString();
    const QString crc = QStringLiteral("%1").arg(pix::CRC16CCITT(p.left(p.size() - 4)), 4, 16, QLatin1Char('0')).toUpper();
    EXPECT_EQ(p.right(4), crc);
    EXPECT_EQ(f->vCHAVECC, p);
    EXPECT_EQ(f->vCOD_PIX, kCnpjRecebedor);
    EXPECT_EQ(f->vRAZAO, QStringLiteral("MERCADINHO BOA VISTA LTDA"));
    EXPECT_EQ(lerArquivo(base::pathJoin(base::programFolder(), QStringLiteral("logs/pixgerado.txt"))).trimmed(), p);
    EXPECT_EQ(f->imgQrCode.size(), QSize(300, 300));
    EXPECT_EQ(f->sDirQrCodePNG, base::pathJoin(base::programFolder(), QStringLiteral("img/QrCode.png")));
    ASSERT_TRUE(QFile::exists(f->sDirQrCodePNG));
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    ASSERT_FALSE(zbar.isEmpty());
    QProcess z;
    z.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), f->sDirQrCodePNG});
    ASSERT_TRUE(z.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(z.readAllStandardOutput()).trimmed(), p);

    // Enter approves; Esc does not.
    f->btnSaprovadoClick();
    EXPECT_TRUE(f->bAprovado);
    EXPECT_TRUE(f->fechar);
    f->btnNaprovadoClick();
    EXPECT_FALSE(f->bAprovado);
}

TEST_F(AguardarGeracaoPixTest, ACompanyWithoutCnpjRowStillOpensWithTheMessage)
{
    executa(QStringLiteral("update EMPRESA set CNPJ = null"));
    ScriptedDialogs dialogos;
    dialogos.expectWarning(QStringLiteral("Erro na configuração do pix!"));
    auto f = abre();
    EXPECT_TRUE(f->edtFluxoCopiaECola.isEmpty());
    EXPECT_TRUE(f->vRAZAO.isEmpty());
}

TEST_F(AguardarGeracaoPixTest, PrintingWithoutPreviewPrintsOnceOnTheTerminalPort)
{
    terminal();
    executa(QStringLiteral("update VENDAS_TERMINAIS set PORTA = 'ELGIN-I9', IMPRIME_PREVIEW = 'N'"));
    ScriptedDialogs dialogos;
    auto f = abre();
    testsupport::RecordingReports relatorios;
    f->btnImprimeQRClick();
    const auto &r = relatorios.last();
    EXPECT_EQ(r.actions.last(), QStringLiteral("print ELGIN-I9 1"));
    EXPECT_EQ(r.last().variable(QStringLiteral("VALOR")).toString(), QStringLiteral("R$ 30,00"));
    EXPECT_EQ(r.last().variable(QStringLiteral("CHAVECC")).toString(), f->vCHAVECC);
    EXPECT_EQ(r.last().variable(QStringLiteral("COD_PIX")).toString(), kCnpjRecebedor);
    EXPECT_TRUE(f->btnImprimeQRHabilitado);
}

// The template itself, laid out by the report engine: the company, the amount and the text.
TEST_F(AguardarGeracaoPixTest, TheQrReportShowsTheCompanyTheAmountAndTheText)
{
    ScriptedDialogs dialogos;
    auto f = abre();
    QDir().mkpath(base::pathJoin(base::programFolder(), QStringLiteral("Relatorio")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/RelQrCodePix.fr3"),
                            base::pathJoin(base::programFolder(), QStringLiteral("Relatorio/RelQrCodePix.fr3"))));
    auto r = report::createReport();
    ASSERT_TRUE(r->loadFromFile(QStringLiteral("\\Relatorio\\RelQrCodePix.fr3")));
    r->setVariable(QStringLiteral("EMPRESA"), f->vEMPRESA);
    r->setVariable(QStringLiteral("RAZAO"), f->vRAZAO);
    r->setVariable(QStringLiteral("CNPJ"), QStringLiteral("11.222.333/0001-81"));
    r->setVariable(QStringLiteral("COD_PIX"), f->vCOD_PIX);
    r->setVariable(QStringLiteral("CHAVECC"), f->vCHAVECC);
    r->setVariable(QStringLiteral("VALOR"), QStringLiteral("R$ 30,00"));
    r->setVariable(QStringLiteral("QRCODE"), f->sDirQrCodePNG);
    const QString pdf = base::pathJoin(base::programFolder(), QStringLiteral("qrcode.pdf"));
    r->exportPdf(pdf);
    QFile arquivo(pdf);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    testsupport::guardaArtefato(QStringLiteral("pix/RelQrCodePix.pdf"), arquivo.readAll());
    QProcess t;
    t.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(t.waitForFinished(30000));
    const QString texto = QString::fromUtf8(t.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(QStringLiteral("MERCADINHO BOA VISTA LTDA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("R$ 30,00")));
    EXPECT_TRUE(texto.contains(QStringLiteral("PIX Copia e Cola:")));
    EXPECT_TRUE(r->notice().isEmpty()) << r->notice().toStdString();
}

TEST(TfrmGerarPixNormalQrCode, EnterAlwaysAsksForTheQrCode)
{
    pix::TfrmGerarPixNormalQrCode f;
    EXPECT_EQ(f.vGerar, pix::TQRCode);
    f.vGerar = pix::TNormal;
    f.btnGerarQrCodeClick();
    EXPECT_EQ(f.vGerar, pix::TQRCode);
    EXPECT_TRUE(f.fechar);
}

} // namespace

namespace {

TEST_F(AguardarGeracaoPixTest, TheWindowShowsTheQrAndEnterApproves)
{
    ScriptedDialogs dialogos;
    TfrmAguardarGeracaoPix f(*dados);
    f.rValorTotalPix = dinheiro("30.00");
    f.iCodVenda = QStringLiteral("57");
    f.nVenda = QStringLiteral("PV57");
    pixui::AguardarGeracaoPixForm janela(f);
    janela.show();
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Aguardar Geração de Pix"));
    EXPECT_EQ(janela.edtFluxoCopiaECola->text(), f.vCHAVECC);
    EXPECT_EQ(janela.imgQrCode->pixmap().size(), QSize(300, 300));
    EXPECT_EQ(janela.btnFluxoCopiaECola->toolTip(), QStringLiteral("Copie a Chave Pix"));
    testsupport::screenshot(&janela, QStringLiteral("pix-AguardarGeracaoPix"));
    tecla(&janela, Qt::Key_Return);
    EXPECT_TRUE(f.bAprovado);
    EXPECT_FALSE(janela.isVisible());

    pix::TfrmGerarPixNormalQrCode escolha;
    pixui::GerarPixNormalQrCodeForm prompt(escolha);
    prompt.show();
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Gerar Pix Normal ou QRCode"));
    testsupport::screenshot(&prompt, QStringLiteral("pix-GerarPixNormalQrCode"));
    tecla(&prompt, Qt::Key_Return);
    EXPECT_EQ(escolha.vGerar, pix::TQRCode);
    EXPECT_FALSE(prompt.isVisible());
}

} // namespace
