// The multi-charge PIX dialog against the simulated provider: partial charges and their PIX rows,
// amounts refused, the hour's expiry on the program clock, failed queries logged, the QR image.
#include "PixDialogoFixture.h"

#include "pix/GeradorMultiPix.h"
#include "pix/RegistroPix.h"
#include "pix/ui/PixForms.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "platform/base/Paths.h"
#include "support/Artifacts.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace pixtest;
using pix::TfrmGeradorMultiPix;
using testsupport::ScriptedDialogs;

namespace {

class GeradorMultiPixTest : public PixDialogoTest {
protected:
    std::unique_ptr<TfrmGeradorMultiPix> abre(const char *total = "100.00")
    {
        auto f = std::make_unique<TfrmGeradorMultiPix>(*dados);
        f->Pix1.BaseURLToken = psp->url() + QStringLiteral("/oauth/token");
        f->Pix1.BaseURLApi = psp->url();
        f->rValorTotalPix = dinheiro(total);
        f->iCodVenda = kVenda;
        f->sDescricao = QStringLiteral("Referente a Venda Num: 57");
        f->FormShow();
        return f;
    }
    // One second on the program clock and the window's poll.
    void segundo(TfrmGeradorMultiPix &f)
    {
        relogio->advance(1000);
        f.tique();
    }
};

TEST_F(GeradorMultiPixTest, TwoPartialChargesGiveTwoRowsWithTheirOwnTxids)
{
    ScriptedDialogs dialogos;
    auto f = abre();
    EXPECT_EQ(f->lblTotPix, QStringLiteral("R$ 100,00"));
    EXPECT_EQ(f->edtValorPix, QStringLiteral("100,00"));
    EXPECT_EQ(f->progressoTexto, QStringLiteral("NÃO GERADO"));

    f->edtValorPix = QStringLiteral("60,00");
    f->btnGerarPixClick();
    const QString primeiro = f->sIDPix;
    EXPECT_TRUE(primeiro.startsWith(QStringLiteral("QZRT") + kCnpjRecebedor + QStringLiteral("57")));
    EXPECT_EQ(f->progressoTexto, QStringLiteral("ATIVA PENDENTE"));
    EXPECT_EQ(f->edtValorPix, QStringLiteral("0,00"));
    EXPECT_TRUE(f->btnImpQrCodeHabilitado);
    EXPECT_EQ(f->progressoPosicao, TfrmGeradorMultiPix::kPassos - 1);
    // The operator types over the edit meanwhile: what is paid is still the charge's amount.
    f->edtValorPix = QStringLiteral("1,00");
    psp->statusConsulta(QStringLiteral("CONCLUIDA"));
    dialogos.expectInformation(QStringLiteral("PAGAMENTO DE PIX NO VALOR DE R$ 60,00 ,FEITO COM SUCESSO!"));
    dialogos.expectWarning(QStringLiteral("Erro ao imprimir!")); // this terminal has no receipt printer
    dialogos.expectInformation(QStringLiteral("GERE O RESTANTE DO VALOR DO PIX."));
    segundo(*f);
    EXPECT_EQ(f->rValorRestante, dinheiro("40.00"));
    EXPECT_EQ(f->edtValorPix, QStringLiteral("40,00"));
    EXPECT_EQ(f->lblRestantePix, QStringLiteral("R$ 40,00"));
    EXPECT_TRUE(f->sIDPix.isEmpty());
    EXPECT_FALSE(f->bAprovado);
    EXPECT_FALSE(f->fechar);

    f->btnGerarPixClick();
    const QString segundoTxid = f->sIDPix;
    EXPECT_NE(segundoTxid, primeiro);
    psp->statusConsulta(QStringLiteral("EM_PROCESSAMENTO"));
    segundo(*f);
    EXPECT_EQ(f->progressoTexto, QStringLiteral("LIQUIDAÇÃO EM PROCESSAMENTO"));
    psp->statusConsulta(QStringLiteral("CONCLUIDA"));
    dialogos.expectInformation(QStringLiteral("R$ 40,00"));
    dialogos.expectWarning(QStringLiteral("Erro ao imprimir!"));
    segundo(*f);
    EXPECT_TRUE(f->bAprovado);
    EXPECT_TRUE(f->fechar);

    // Each charge went to the provider under its own txid; each row links the sale's PIX row.
    const auto puts = psp->pedidos("PUT", "/cob/");
    ASSERT_EQ(puts.size(), 2);
    EXPECT_TRUE(puts[0].path().endsWith(primeiro.toUtf8()));
    EXPECT_TRUE(puts[0].body.contains(R"("original":"60.00")"));
    EXPECT_TRUE(puts[1].body.contains(R"("original":"40.00")"));
    EXPECT_EQ(puts[0].header("Authorization").left(10), "Bearer tok");
    EXPECT_TRUE(puts[0].query().contains("gw-dev-app-key=chave-dev-123"));
    EXPECT_FALSE(puts[0].body.contains("devedor")); // an anonymous sale sends no payer
    const QList<QPair<int, QString>> esperado{{kLinhaPix, primeiro}, {kLinhaPix, segundoTxid}};
    EXPECT_EQ(linhasPix(), esperado);
    // The company's Basic credential reached the token request only.
    EXPECT_EQ(psp->pedidos("POST", "/token").value(0).header("Authorization"), "Basic aWQ6c2VncmVkbw==");
}

TEST_F(GeradorMultiPixTest, AmountsAboveTheRemainingOrNotPositiveAreRefused)
{
    ScriptedDialogs dialogos;
    auto f = abre("10.00");
    const struct {
        const char *valor;
        QString mensagem;  // empty: accepted
    } casos[] = {
        {"11,00", QStringLiteral("Valor não pode ser maior que o valor restante.")},
        {"10,01", QStringLiteral("Valor não pode ser maior que o valor restante.")},
        {"0,00", QStringLiteral("Valor não pode ser Negativo ou Zero.")},
        {"9,00", QString()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        f->edtValorPix = QString::fromLatin1(c.valor);
        if (!c.mensagem.isEmpty())
            dialogos.expectError(c.mensagem);
        f->btnGerarPixClick();
        EXPECT_EQ(dialogos.pending(), 0);
        EXPECT_EQ(f->sIDPix.isEmpty(), !c.mensagem.isEmpty());
    }
    EXPECT_EQ(psp->pedidos("PUT", "/cob/").size(), 1);

    auto semVenda = abre();
    semVenda->iCodVenda = 0;
    dialogos.expectError(QStringLiteral("Codigo da Venda Invalido!"));
    semVenda->btnGerarPixClick();
    EXPECT_EQ(dialogos.shown().last().caption, QStringLiteral("Falha"));
}

TEST_F(GeradorMultiPixTest, TheHourEndsWithTempoExpiradoAndANewChargeIsPossible)
{
    ScriptedDialogs dialogos;
    auto f = abre();
    f->btnGerarPixClick();
    const QString txid = f->sIDPix;
    ASSERT_FALSE(txid.isEmpty());
    ASSERT_TRUE(QFile::exists(f->sDirQrCodePNG));
    for (int tique = 1; tique < TfrmGeradorMultiPix::kPassos; ++tique) {
        segundo(*f);
        ASSERT_EQ(f->progressoTexto, QStringLiteral("ATIVA PENDENTE")) << "tick " << tique;
    }
    EXPECT_EQ(f->progressoPosicao, 0);
    // The status timer does not fire before its second has passed.
    relogio->advance(999);
    f->tique();
    EXPECT_EQ(f->sIDPix, txid);
    relogio->advance(1);
    f->tique(); // the 3,600th tick
    EXPECT_EQ(f->progressoTexto, QStringLiteral("TEMPO EXPIRADO"));
    EXPECT_TRUE(f->sIDPix.isEmpty());
    EXPECT_TRUE(f->lblCodPIX.isEmpty());
    EXPECT_TRUE(f->memChaveCopiaeCola.isEmpty());
    EXPECT_TRUE(f->imgQrCode.isNull());
    EXPECT_FALSE(QFile::exists(f->sDirQrCodePNG));
    EXPECT_FALSE(f->tmrStatus.ativo());
    EXPECT_EQ(psp->pedidos("GET", "/cob/").size(), TfrmGeradorMultiPix::kPassos);

    f->edtValorPix = QStringLiteral("100,00");
    f->btnGerarPixClick();
    EXPECT_FALSE(f->sIDPix.isEmpty());
    EXPECT_NE(f->sIDPix, txid);
    EXPECT_EQ(f->progressoPosicao, TfrmGeradorMultiPix::kPassos - 1);
    EXPECT_TRUE(linhasPix().isEmpty());
}

TEST_F(GeradorMultiPixTest, AFailedStatusQueryIsLoggedAndPollingGoesOn)
{
    ScriptedDialogs dialogos;
    auto f = abre();
    f->btnGerarPixClick();
    psp->statusConsulta(QStringLiteral("ERRO"));
    segundo(*f);
    EXPECT_EQ(f->progressoTexto, QStringLiteral("FALHA"));
    EXPECT_TRUE(f->tmrStatus.ativo());
    const QStringList log = logPix();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("503"))) << log[0].toStdString();
    // No secret of the company reaches the log.
    EXPECT_FALSE(log[0].contains(QStringLiteral("chave-dev-123")));
    segundo(*f);
    EXPECT_EQ(f->progressoTexto, QStringLiteral("ATIVA PENDENTE"));
    psp->statusConsulta(QStringLiteral("CONCLUIDA"));
    dialogos.expectInformation(QStringLiteral("R$ 100,00"));
    dialogos.expectWarning(QStringLiteral("Erro ao imprimir!"));
    segundo(*f);
    EXPECT_TRUE(f->bAprovado);
}

TEST_F(GeradorMultiPixTest, TheSavedQrImageDecodesToTheCopyAndPasteText)
{
    ScriptedDialogs dialogos;
    auto f = abre();
    f->btnGerarPixClick();
    ASSERT_FALSE(f->memChaveCopiaeCola.isEmpty());
    EXPECT_TRUE(f->memChaveCopiaeCola.contains(QStringLiteral("pix.psp.example/qr/v2/9d36b84fc70b478fb95c12729b90ca25")));
    QFile png(f->sDirQrCodePNG);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    testsupport::guardaArtefato(QStringLiteral("pix/multipix-qrcode.png"), png.readAll());
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    ASSERT_FALSE(zbar.isEmpty()) << "zbar-tools (scripts/install-deps)";
    QProcess p;
    p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), f->sDirQrCodePNG});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), f->memChaveCopiaeCola);

    QString copiado;
    f->copiaTexto = [&](const QString &t) { copiado = t; };
    dialogos.expectInformation(QStringLiteral("Chave copiada para Área de Transferencia."));
    f->btnCopiarChaveClick();
    EXPECT_EQ(copiado, f->memChaveCopiaeCola);
}

} // namespace

namespace {

// A PIX row that cannot be written is logged, shown to the operator and tried again on request.
TEST_F(PixDialogoTest, AFailedPixRowIsShownAndTriedAgain)
{
    executa(QStringLiteral("create sequence G_FALHA_PIX"));
    executa(QStringLiteral("create exception E_FALHA_PIX 'disco cheio'"));
    executa(QStringLiteral("create trigger T_FALHA_PIX for PIX before insert as begin "
                           "if (gen_id(G_FALHA_PIX, 1) = 1) then exception E_FALHA_PIX; end"));
    ScriptedDialogs dialogos;
    dialogos.expectQuestion(true, QStringLiteral("PAGAMENTO PIX RECEBIDO, MAS NÃO GRAVADO (TX1)"));
    EXPECT_TRUE(pix::GravarPix(*dados, kVenda, QStringLiteral("TX1")));
    EXPECT_EQ(linhasPix(), (QList<QPair<int, QString>>{{kLinhaPix, QStringLiteral("TX1")}}));
    ASSERT_EQ(logPix().size(), 1);
    EXPECT_TRUE(logPix()[0].contains(QStringLiteral("disco cheio")));

    executa(QStringLiteral("alter sequence G_FALHA_PIX restart with 0"));
    dialogos.expectQuestion(false, QStringLiteral("TX2"));
    EXPECT_FALSE(pix::GravarPix(*dados, kVenda, QStringLiteral("TX2")));
    EXPECT_EQ(linhasPix().size(), 1);
}

} // namespace

namespace {

// The window over a live charge: amounts, QR image, copy-and-paste text and status, and its keys.
TEST_F(GeradorMultiPixTest, TheWindowShowsTheChargeAndTakesItsKeys)
{
    ScriptedDialogs dialogos;
    auto f = abre();
    pixui::GeradorMultiPixForm janela(*f);
    janela.show();
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Pagamento MultiPix"));
    EXPECT_EQ(janela.btnGerarPix->text(), QStringLiteral("F2 | Gerar PIX"));
    EXPECT_FALSE(janela.btnImpQrCode->isEnabled());
    janela.edtValorPix->setText(QStringLiteral("60,00"));
    f->edtValorPix = janela.edtValorPix->text();
    f->btnGerarPixClick();
    janela.atualiza();
    EXPECT_EQ(janela.cxProgressBar->format(), QStringLiteral("ATIVA PENDENTE"));
    EXPECT_EQ(janela.memChaveCopiaeCola->toPlainText(), f->memChaveCopiaeCola);
    EXPECT_TRUE(janela.btnImpQrCode->isEnabled());
    EXPECT_FALSE(janela.imgQrCode->pixmap().isNull());
    testsupport::screenshot(&janela, QStringLiteral("pix-GeradorMultiPix"));
    dialogos.expectInformation(QStringLiteral("Chave copiada para Área de Transferencia."));
    tecla(&janela, Qt::Key_F4); // the copy (the offscreen platform keeps no clipboard) and its message
    tecla(&janela, Qt::Key_Escape);
    EXPECT_FALSE(janela.isVisible());
}

} // namespace

namespace {

// The receipt of a concluded charge is headed by the system's title of the settings.
TEST_F(GeradorMultiPixTest, TheReceiptIsHeadedByTheSystemTitle)
{
    executa(QStringLiteral("delete from CONFIG"));
    executa(QStringLiteral("insert into CONFIG (VERSAO, TITULO_SISTEMA) values ('1', 'LOJA DO BAIRRO')"));
    ScriptedDialogs dialogos;
    auto f = abre();
    f->btnGerarPixClick();
    const QStringList l = f->linhasComprovante(dinheiro("100.00"));
    ASSERT_EQ(l.size(), 12);
    EXPECT_EQ(l[0], QStringLiteral("<n>LOJA DO BAIRRO</n>"));
    EXPECT_EQ(l[2], QStringLiteral("<n><ce>COMPRA QR CODE PIX</ce></n>"));
    EXPECT_EQ(l[3], QStringLiteral("05/03/2025 14:07:09"));
    EXPECT_EQ(l[4], QStringLiteral("Valor pago:<ad><n>R$ 100,00</n></ad>"));
    EXPECT_EQ(l[7], QStringLiteral("MERCADINHO BOA VISTA LTDA"));
    EXPECT_EQ(l[9], QStringLiteral("CNPJ: 11.222.333/0001-81"));
    EXPECT_EQ(l[11], QStringLiteral("ID de Transação: ") + f->sIDPix);
    dialogos.expectWarning(QStringLiteral("Erro ao imprimir!"));
    f->ImprimeComprovante(dinheiro("100.00"));
    EXPECT_FALSE(QFile::exists(base::pathJoin(base::programFolder(), QStringLiteral("ComprovantePIX.txt"))));
}

} // namespace
