// The BR Code payload: field layout, CRC-16, amounts, limits, and its QR image read back by a decoder.
#include "PspSimulado.h"
#include "pix/QrCode.h"
#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace pix;
using base::Currency;
using pixtest::erro;

namespace {

TQrCode exemploEstatico()
{
    TQrCode qr;
    qr.PixKey = QStringLiteral("123e4567-e12b-12d1-a456-426655440000");
    qr.MerchantName = QStringLiteral("Fulano de Tal");
    qr.MerchantCity = QStringLiteral("BRASILIA");
    qr.TxId = QStringLiteral("***");
    return qr;
}

} // namespace

TEST(CRC16CCITT, CheckValueOfTheStandardTestString)
{
    // CRC-16/CCITT-FALSE catalogue check value.
    EXPECT_EQ(CRC16CCITT(QStringLiteral("123456789")), 0x29B1);
    EXPECT_EQ(CRC16CCITT(QString()), 0xFFFF);
}

TEST(TQrCode, ReproducesTheCentralBankStaticExample)
{
    // Static BR Code example published by the Banco Central do Brasil ("Manual de Padrões
    // para Iniciação do Pix", example of a static QR with a random key, no amount).
    const QString manual = QStringLiteral("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-426655440000"
                                          "5204000053039865802BR5913Fulano de Tal6008BRASILIA62070503***63041D3D");
    EXPECT_EQ(exemploEstatico().PayLoad(), manual);
    testsupport::guardaArtefato(QStringLiteral("pix/copia-e-cola-exemplo-estatico.txt"), exemploEstatico().PayLoad().toUtf8());
    // The quoted CRC agrees with the CRC computed over everything before it.
    EXPECT_EQ(CRC16CCITT(manual.left(manual.size() - 4)), 0x1D3D);
}

TEST(TQrCode, StaticPayloadWithAmountDescriptionAndSinglePayment)
{
    TQrCode qr = exemploEstatico();
    qr.Description = QStringLiteral("Venda 57");
    qr.setAmount(Currency::fromString(QStringLiteral("10.5")));
    qr.UniquePayment = true;
    // Expected text built field by field: id, two-digit length, value.
    const QString account = QStringLiteral("0014br.gov.bcb.pix") + QStringLiteral("0136") + qr.PixKey +
                            QStringLiteral("0208Venda 57");
    const QString semCrc = QStringLiteral("000201") + QStringLiteral("010212") + QStringLiteral("26%1").arg(account.size()) +
                           account + QStringLiteral("52040000") + QStringLiteral("5303986") +
                           QStringLiteral("540510.50") + QStringLiteral("5802BR") + QStringLiteral("5913Fulano de Tal") +
                           QStringLiteral("6008BRASILIA") + QStringLiteral("62070503***") + QStringLiteral("6304");
    const QString payload = qr.PayLoad();
    testsupport::guardaArtefato(QStringLiteral("pix/copia-e-cola-estatico-com-valor.txt"), payload.toUtf8());
    ASSERT_EQ(payload.left(payload.size() - 4), semCrc);
    EXPECT_EQ(payload.right(4), QStringLiteral("%1").arg(CRC16CCITT(semCrc), 4, 16, QChar(u'0')).toUpper());
}

TEST(TQrCode, WithoutSinglePaymentTheAccountFieldFollowsTheFormatIndicator)
{
    EXPECT_TRUE(exemploEstatico().PayLoad().startsWith(QStringLiteral("00020126")));
}

TEST(TQrCode, CrcIsStableAndChangesWithAnyCharacter)
{
    const QString payload = exemploEstatico().PayLoad();
    EXPECT_EQ(exemploEstatico().PayLoad(), payload);
    TQrCode outro = exemploEstatico();
    outro.MerchantCity = QStringLiteral("BRASILIB");
    EXPECT_NE(outro.PayLoad().right(4), payload.right(4));
}

TEST(TQrCode, AmountIsRoundedToTheEvenCent)
{
    const struct {
        const char *valor;
        const char *texto;
    } casos[] = {{"12", "12.00"},     {"12.5", "12.50"},  {"10.125", "10.12"}, {"10.135", "10.14"},
                 {"10.1251", "10.13"}, {"0.005", "0.00"}, {"0.0051", "0.01"},  {"1234.5678", "1234.57"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(TextoValorEMV(Currency::fromString(QString::fromLatin1(c.valor))), QString::fromLatin1(c.texto));
    }
}

TEST(TQrCode, AmountOfZeroOrLessIsRefused)
{
    TQrCode qr;
    for (const Currency &valor : {Currency(0), Currency::fromString(QStringLiteral("-1"))})
        EXPECT_EQ(erro([&] { qr.setAmount(valor); }), QStringLiteral("Valor inválido para PIX."));
    EXPECT_EQ(qr.Amount(), Currency(0));
}

TEST(TQrCode, ShortValuesAreWrittenUnchanged)
{
    TQrCode qr = exemploEstatico();
    qr.MerchantCity = QStringLiteral("X");
    EXPECT_TRUE(qr.PayLoad().contains(QStringLiteral("5802BR5913Fulano de Tal6001X6207")));
    EXPECT_EQ(FormataCampoEMV(QStringLiteral("60"), QStringLiteral("X")), QStringLiteral("6001X"));
}

TEST(TQrCode, MerchantNameAndCityAreRequiredAndLimited)
{
    const struct {
        QString nome;
        QString cidade;
        QString mensagem;
    } casos[] = {
        {QString(), QStringLiteral("BRASILIA"), QStringLiteral("Nome do recebedor do PIX deve ser informado.")},
        {QStringLiteral("   "), QStringLiteral("BRASILIA"), QStringLiteral("Nome do recebedor do PIX deve ser informado.")},
        {QStringLiteral("Fulano"), QString(), QStringLiteral("Cidade do recebedor do PIX deve ser informada.")},
        {QString(26, u'N'), QStringLiteral("BRASILIA"),
         QStringLiteral("Nome do recebedor do PIX deve ter no máximo 25 caracteres.")},
        {QStringLiteral("Fulano"), QString(16, u'C'),
         QStringLiteral("Cidade do recebedor do PIX deve ter no máximo 15 caracteres.")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        TQrCode qr = exemploEstatico();
        qr.MerchantName = c.nome;
        qr.MerchantCity = c.cidade;
        EXPECT_EQ(erro([&] { qr.PayLoad(); }), c.mensagem);
    }
    TQrCode limite = exemploEstatico();
    limite.MerchantName = QString(25, u'N');
    limite.MerchantCity = QString(15, u'C');
    EXPECT_TRUE(limite.PayLoad().contains(QStringLiteral("5925") + QString(25, u'N') + QStringLiteral("6015")));
}

TEST(TQrCode, FieldsLongerThan99AreRefused)
{
    EXPECT_EQ(FormataCampoEMV(QStringLiteral("02"), QString(99, u'd')).left(4), QStringLiteral("0299"));
    EXPECT_EQ(erro([] { FormataCampoEMV(QStringLiteral("02"), QString(100, u'd')); }),
              QStringLiteral("Campo 02 do PIX excede 99 caracteres."));
    // The key and the description together must fit the account field's 99 characters.
    TQrCode qr = exemploEstatico();
    qr.Description = QString(50, u'd');
    EXPECT_EQ(erro([&] { qr.PayLoad(); }), QStringLiteral("Campo 26 do PIX excede 99 caracteres."));
}

TEST(TQrCode, WrittenPayloadIsUsedAsIs)
{
    TQrCode qr;
    qr.setPayLoad(QStringLiteral("000201payload-do-psp"));
    EXPECT_EQ(qr.PayLoad(), QStringLiteral("000201payload-do-psp"));
    qr.clear();
    EXPECT_EQ(erro([&] { qr.PayLoad(); }), QStringLiteral("Nome do recebedor do PIX deve ser informado."));
}

TEST(TQrCode, BitmapHasOnePixelPerModuleAndAQuietZone)
{
    const QImage bitmap = exemploEstatico().QrCodeBitmap();
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_EQ(bitmap.width(), bitmap.height());
    EXPECT_EQ((bitmap.width() - 8 - 21) % 4, 0);  // version sizes are 21 + 4k modules
    for (int i = 0; i < bitmap.width(); ++i) {
        EXPECT_EQ(bitmap.pixel(i, 3), qRgb(255, 255, 255));
        EXPECT_EQ(bitmap.pixel(3, i), qRgb(255, 255, 255));
    }
    EXPECT_EQ(bitmap.pixel(4, 4), qRgb(0, 0, 0));  // corner of the finder pattern
    const QImage image = exemploEstatico().QrCode();
    EXPECT_EQ(image.size(), QSize(200, 200));
}

TEST(TQrCode, ImageDecodesBackToThePayload)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    ASSERT_FALSE(zbarimg.isEmpty()) << "zbarimg missing: run scripts/install-deps";
    testsupport::TempDir dir;
    TQrCode qr = exemploEstatico();
    qr.Description = QStringLiteral("Pedido 42");
    qr.setAmount(Currency::fromString(QStringLiteral("1234.56")));
    qr.UniquePayment = true;
    const QString payload = qr.PayLoad();
    const QString png = dir.file(QStringLiteral("QrCode.png"));
    ASSERT_TRUE(qr.QrCode().save(png, "PNG"));
    testsupport::guardaArquivoArtefato(QStringLiteral("pix/qrcode-pedido-42.png"), png);
    testsupport::guardaArtefato(QStringLiteral("pix/qrcode-pedido-42.txt"), payload.toUtf8());

    QProcess zbar;
    zbar.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    ASSERT_TRUE(zbar.waitForFinished(20000));
    EXPECT_EQ(zbar.exitCode(), 0) << zbar.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(), payload);
}
