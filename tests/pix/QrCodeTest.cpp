// The BR Code payload: field layout, CRC-16, amounts, limits, and its QR image read back by a decoder.
#include "PspSimulado.h"
#include "pix/QrCode.h"
#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace pix;
using base::Currency;
using pixtest::erro;

namespace {

// Builds static payloads from one valid example and changes a field or two per test, so a refusal
// or a difference can be traced to that change. Expected values come from literal text, from
// fields assembled by hand, or from a CRC and a field reader written here apart from the product
// code. The image tests go one step further: they save the QR code as PNG, run the external
// zbarimg program on it and compare its output with the payload, so they need that program
// installed.
TQrCode exemploEstatico()
{
    TQrCode qr;
    qr.PixKey = QStringLiteral("123e4567-e12b-12d1-a456-426655440000");
    qr.MerchantName = QStringLiteral("Fulano de Tal");
    qr.MerchantCity = QStringLiteral("BRASILIA");
    qr.TxId = QStringLiteral("***");
    return qr;
}

// CRC-16/CCITT-FALSE (polynomial 0x1021, initial value 0xFFFF, no reflection, no final XOR) over
// bytes, written here apart from the product to check its payloads.
quint16 crcIndependente(const QByteArray &bytes)
{
    // Each byte is folded into the high half, then eight shifts push it out, applying the
    // polynomial whenever a set bit leaves. For a first byte '0' (0x30), 0xFFFF becomes 0xCFFF;
    // its top bit is set, so the first shift gives 0x9FFE and the XOR 0x8FDF. Empty input returns
    // the initial 0xFFFF.
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= quint16(quint8(c)) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

// The top-level fields of a payload read by their byte lengths, as an app reads them; empty when
// a length does not fit the bytes.
QMap<QByteArray, QByteArray> camposPorBytes(const QByteArray &payload)
{
    QMap<QByteArray, QByteArray> campos;
    qsizetype i = 0;
    // A field needs at least its two-byte id and two-byte length. For "000201" the id is "00", the
    // length 2 and the value "01", and the next field starts at 6. If an id repeats, the later
    // value replaces the earlier one.
    while (i + 4 <= payload.size()) {
        const int tamanho = payload.mid(i + 2, 2).toInt();
        // Checked before the value is cut out, because mid() would silently return a shorter value
        // at the end of the payload.
        if (i + 4 + tamanho > payload.size())
            return {};
        campos.insert(payload.mid(i, 2), payload.mid(i + 4, tamanho));
        i += 4 + tamanho;
    }
    // One to three leftover bytes cannot form a field header; they end the loop with i short of
    // the size, and the whole payload counts as malformed.
    return i == payload.size() ? campos : QMap<QByteArray, QByteArray>();
}

// The text a QR image decodes to, by zbarimg.
QByteArray decodificaQr(const TQrCode &qr, const QString &nome)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // A missing decoder is a test failure, not a skip. The empty result then also fails the
    // caller's comparison with the payload.
    if (zbarimg.isEmpty()) {
        ADD_FAILURE() << "zbarimg missing: run scripts/install-deps";
        return {};
    }
    testsupport::TempDir dir;
    const QString png = dir.file(QStringLiteral("QrCode.png"));
    if (!qr.QrCode().save(png, "PNG")) {
        ADD_FAILURE() << "PNG not saved";
        return {};
    }
    // Kept before decoding, so the image is at hand when zbarimg cannot read it.
    testsupport::guardaArquivoArtefato(QStringLiteral("pix/%1.png").arg(nome), png);
    QProcess zbar;
    // With --raw the program prints the decoded text without the symbology name in front, and -q
    // leaves out its statistics.
    zbar.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    // The exit code means something only once the process has finished, so the wait, of at most 20
    // seconds, is evaluated first.
    if (!zbar.waitForFinished(20000) || zbar.exitCode() != 0) {
        ADD_FAILURE() << zbar.readAllStandardError().toStdString();
        return {};
    }
    // Trimming drops the line break zbarimg prints after the text, which is not part of the
    // payload.
    return zbar.readAllStandardOutput().trimmed();
}

} // namespace

TEST(CRC16CCITT, CheckValueOfTheStandardTestString)
{
    // CRC-16/CCITT-FALSE catalogue check value.
    EXPECT_EQ(CRC16CCITT(QStringLiteral("123456789")), 0x29B1);
    // With no bytes to process, the initial value comes back unchanged.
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
    // The account text has 18 + 40 + 12 = 70 characters, so this field starts with "2670". The
    // "010212" before it is the mark of a single payment, and "540510.50" is id 54, length 05 and
    // the five characters of the amount.
    const QString semCrc = QStringLiteral("000201") + QStringLiteral("010212") + QStringLiteral("26%1").arg(account.size()) +
                           account + QStringLiteral("52040000") + QStringLiteral("5303986") +
                           QStringLiteral("540510.50") + QStringLiteral("5802BR") + QStringLiteral("5913Fulano de Tal") +
                           QStringLiteral("6008BRASILIA") + QStringLiteral("62070503***") + QStringLiteral("6304");
    const QString payload = qr.PayLoad();
    testsupport::guardaArtefato(QStringLiteral("pix/copia-e-cola-estatico-com-valor.txt"), payload.toUtf8());
    // Only the four CRC digits are cut off. The CRC field's own id and length, "6304", stay in the
    // compared text because the CRC covers them too.
    ASSERT_EQ(payload.left(payload.size() - 4), semCrc);
    // Padded to four digits, since a CRC such as 0x00A3 must be written "00A3" to match the
    // declared length 04. arg() writes hexadecimal letters in lower case, hence toUpper().
    EXPECT_EQ(payload.right(4), QStringLiteral("%1").arg(CRC16CCITT(semCrc), 4, 16, QChar(u'0')).toUpper());
}

TEST(TQrCode, WithoutSinglePaymentTheAccountFieldFollowsTheFormatIndicator)
{
    // "000201" is directly followed by id 26: without a single payment, field 01 is left out
    // altogether.
    EXPECT_TRUE(exemploEstatico().PayLoad().startsWith(QStringLiteral("00020126")));
}

TEST(TQrCode, CrcIsStableAndChangesWithAnyCharacter)
{
    const QString payload = exemploEstatico().PayLoad();
    EXPECT_EQ(exemploEstatico().PayLoad(), payload);
    TQrCode outro = exemploEstatico();
    // Same length as the original city, so only one character differs before the CRC. A CRC-16
    // detects every change confined to 16 consecutive bits, so the two codes cannot coincide.
    outro.MerchantCity = QStringLiteral("BRASILIB");
    EXPECT_NE(outro.PayLoad().right(4), payload.right(4));
}

TEST(TQrCode, AmountIsRoundedToTheEvenCent)
{
    // Exact halves go to the even cent: 10.125 gives 10.12 and 10.135 gives 10.14. Anything past
    // the half goes up, so 10.1251 gives 10.13 even though 10.125 goes down.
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
    // 0,005 and 0,0049 round to 0.00: the payer would be asked for nothing.
    for (const char *valor : {"0", "-1", "0.005", "0.0049", "-0.0051"}) {
        SCOPED_TRACE(valor);
        EXPECT_EQ(erro([&] { qr.setAmount(Currency::fromString(QString::fromLatin1(valor))); }),
                  QStringLiteral("Valor inválido para PIX."));
    }
    // The refused calls all used this same object, so a zero here shows that none of them stored
    // its value before raising the error.
    EXPECT_EQ(qr.Amount(), Currency(0));
    // Just past the half cent, so it rounds up to 0.01 and is accepted, where 0.005 was refused.
    qr.setAmount(Currency::fromString(QStringLiteral("0.0051")));
    EXPECT_EQ(TextoValorEMV(qr.Amount()), QStringLiteral("0.01"));
}

TEST(TQrCode, ShortValuesAreWrittenUnchanged)
{
    TQrCode qr = exemploEstatico();
    qr.MerchantCity = QStringLiteral("X");
    // Id 62 must come right after the X: a one-character value gets the length "01" and is neither
    // padded nor repeated.
    EXPECT_TRUE(qr.PayLoad().contains(QStringLiteral("5802BR5913Fulano de Tal6001X6207")));
    EXPECT_EQ(FormataCampoEMV(QStringLiteral("60"), QStringLiteral("X")), QStringLiteral("6001X"));
}

TEST(TQrCode, MerchantNameAndCityAreRequiredAndLimited)
{
    // A name made of blanks counts as missing. The long values have 26 and 16 characters, one
    // above each limit, so the limits themselves are pinned together with the accepted case after
    // the loop.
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
        // Each row starts again from the valid example, so only its own name or city can cause the
        // error.
        TQrCode qr = exemploEstatico();
        qr.MerchantName = c.nome;
        qr.MerchantCity = c.cidade;
        EXPECT_EQ(erro([&] { qr.PayLoad(); }), c.mensagem);
    }
    TQrCode limite = exemploEstatico();
    // Exactly at both limits. The expected text also shows that the city field follows the name
    // field with nothing between them.
    limite.MerchantName = QString(25, u'N');
    limite.MerchantCity = QString(15, u'C');
    EXPECT_TRUE(limite.PayLoad().contains(QStringLiteral("5925") + QString(25, u'N') + QStringLiteral("6015")));
}

TEST(TQrCode, FieldsLongerThan99AreRefused)
{
    // The length is written with two digits, so 99 is the largest value it can express.
    EXPECT_EQ(FormataCampoEMV(QStringLiteral("02"), QString(99, u'd')).left(4), QStringLiteral("0299"));
    EXPECT_EQ(erro([] { FormataCampoEMV(QStringLiteral("02"), QString(100, u'd')); }),
              QStringLiteral("Campo 02 do PIX excede 99 caracteres."));
    // The key and the description together must fit the account field's 99 characters.
    TQrCode qr = exemploEstatico();
    // The account field would hold 18 characters for the identifier, 40 for the key and 54 for
    // this description with its id and length: 112 in all. With this 36-character key, at most 37
    // characters of description fit.
    qr.Description = QString(50, u'd');
    EXPECT_EQ(erro([&] { qr.PayLoad(); }), QStringLiteral("Campo 26 do PIX excede 99 caracteres."));
}

TEST(TQrCode, WrittenPayloadIsUsedAsIs)
{
    TQrCode qr;
    // This text has no CRC and the object has neither name nor city; getting it back shows that a
    // payload written from outside is not parsed, checked or rebuilt.
    qr.setPayLoad(QStringLiteral("000201payload-do-psp"));
    EXPECT_EQ(qr.PayLoad(), QStringLiteral("000201payload-do-psp"));
    // After clear() the written text is gone and PayLoad() builds from the fields again, which
    // stops at the empty name.
    qr.clear();
    EXPECT_EQ(erro([&] { qr.PayLoad(); }), QStringLiteral("Nome do recebedor do PIX deve ser informado."));
}

TEST(TQrCode, BitmapHasOnePixelPerModuleAndAQuietZone)
{
    const QImage bitmap = exemploEstatico().QrCodeBitmap();
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_EQ(bitmap.width(), bitmap.height());
    // The 8 stands for the quiet zone, four modules on each side. A width of 41, for example,
    // leaves 33 modules, which is 21 + 4 * 3.
    EXPECT_EQ((bitmap.width() - 8 - 21) % 4, 0);  // version sizes are 21 + 4k modules
    // Index 3 is the last quiet row and column before the symbol, whose first module is at (4, 4).
    for (int i = 0; i < bitmap.width(); ++i) {
        EXPECT_EQ(bitmap.pixel(i, 3), qRgb(255, 255, 255));
        EXPECT_EQ(bitmap.pixel(3, i), qRgb(255, 255, 255));
    }
    EXPECT_EQ(bitmap.pixel(4, 4), qRgb(0, 0, 0));  // corner of the finder pattern
    // Unlike the bitmap, this image has a fixed size, whatever number of modules the payload
    // needs.
    const QImage image = exemploEstatico().QrCode();
    EXPECT_EQ(image.size(), QSize(200, 200));
}

TEST(TQrCode, ImageDecodesBackToThePayload)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // An assertion rather than an expectation, because nothing below can run without the program.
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
    // Must succeed before the exit code and the output are read, as both are complete only when
    // the process has ended.
    ASSERT_TRUE(zbar.waitForFinished(20000));
    EXPECT_EQ(zbar.exitCode(), 0) << zbar.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(), payload);
}

// Names, cities and descriptions with accents, as shops type them: the payload is plain ASCII,
// each length counts the bytes an app reads, the CRC is the one computed over those bytes, and
// the QR image carries exactly them.
TEST(TQrCode, AccentedTextIsWrittenAsPlainAscii)
{
    // membro selects which text field of the QR code receives texto, and campo is the top-level id
    // where escrito must appear. The last row covers signs as well as letters: curly quotes become
    // straight ones, the ordinal sign an "o", the en dash a hyphen and the euro sign an "E".
    const struct {
        const char *nome;
        const char *campo;
        QString TQrCode::*membro;
        const char *texto;
        const char *escrito;
    } casos[] = {
        {"recebedor", "59", &TQrCode::MerchantName, "José da Conceição", "Jose da Conceicao"},
        {"cidade", "60", &TQrCode::MerchantCity, "São Paulo", "Sao Paulo"},
        {"descricao", "26", &TQrCode::Description, "Pagamento de café", "Pagamento de cafe"},
        {"pedido", "26", &TQrCode::Description, "pedido-ação “nº 7” – 10€", "pedido-acao \"no 7\" - 10E"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        TQrCode qr = exemploEstatico();
        qr.*c.membro = QString::fromUtf8(c.texto);
        qr.setAmount(Currency::fromString(QStringLiteral("15.9")));
        qr.UniquePayment = true;
        // Checked as UTF-8 bytes because an accented letter left in the text takes two of them; a
        // length counted in characters would then be too short and the following fields would be
        // read from the wrong place.
        const QByteArray payload = qr.PayLoad().toUtf8();
        testsupport::guardaArtefato(QStringLiteral("pix/copia-e-cola-acentos-%1.txt").arg(c.nome), payload);
        // Bytes from 0x80 up fail with either kind of char: as negative numbers they miss the
        // lower bound, as positive ones the upper.
        for (char byte : payload)
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << payload.toStdString();
        const QMap<QByteArray, QByteArray> campos = camposPorBytes(payload);
        ASSERT_FALSE(campos.isEmpty()) << payload.toStdString();
        // Compared at the end because field 26 holds the identifier and the key before the
        // description. Fields 59 and 60 contain only the text itself.
        EXPECT_TRUE(campos.value(c.campo).endsWith(c.escrito)) << payload.toStdString();
        EXPECT_EQ(campos.value("63"), QByteArray::number(crcIndependente(payload.chopped(4)), 16).rightJustified(4, '0').toUpper());
        EXPECT_EQ(decodificaQr(qr, QStringLiteral("qrcode-acentos-%1").arg(c.nome)), payload);
    }
}

// The static payload's transaction id: up to 25 letters and digits, or "***"; anything else is
// refused with a message instead of a payload apps would reject.
TEST(TQrCode, TxIdIsLettersAndDigitsUpTo25OrNone)
{
    // An empty id is accepted and written as "***", and 25 characters is the longest id allowed.
    const QString aceitos[] = {QString(), QStringLiteral("***"), QStringLiteral("Pedido42"), QString(25, u'A')};
    for (const QString &txid : aceitos) {
        SCOPED_TRACE(txid.toStdString());
        TQrCode qr = exemploEstatico();
        qr.TxId = txid;
        // Field 62 wraps the id in subfield 05, so "Pedido42" is expected as "0508Pedido42" and an
        // empty id as "0503***".
        const QByteArray esperado = txid.isEmpty() ? QByteArray("***") : txid.toUtf8();
        EXPECT_EQ(camposPorBytes(qr.PayLoad().toUtf8()).value("62"),
                  "05" + QByteArray::number(esperado.size()).rightJustified(2, '0') + esperado);
    }
    // The first is one character too long; the others contain a hyphen, blank, slash or accent.
    // Accents are refused here, not replaced as in names and descriptions. The last value has no
    // hyphen, so its accents alone must cause the refusal.
    const QString recusados[] = {QString(26, u'A'), QStringLiteral("123e4567-e12b-12d1-a456-426655440000"),
                                 QStringLiteral("pedido 42"), QStringLiteral("pedido/42"),
                                 QString::fromUtf8("pedido-ação"), QString::fromUtf8("pedidoação")};
    for (const QString &txid : recusados) {
        SCOPED_TRACE(txid.toStdString());
        TQrCode qr = exemploEstatico();
        qr.TxId = txid;
        EXPECT_EQ(erro([&] { qr.PayLoad(); }),
                  QStringLiteral("Identificador da transação (txid) do PIX inválido: \"%1\". Use até 25 letras e "
                                 "números, sem acentos, espaços ou sinais, ou \"***\".").arg(txid));
    }
}

TEST(TQrCode, KeyWithBlanksOrCharactersOutsideAsciiIsRefused)
{
    for (const QString &chave : {QString::fromUtf8("joão@loja.com.br"), QStringLiteral("pix @loja.com.br"),
                                 QStringLiteral("+5541\t99998888")}) {
        SCOPED_TRACE(chave.toStdString());
        TQrCode qr = exemploEstatico();
        qr.PixKey = chave;
        EXPECT_EQ(erro([&] { qr.PayLoad(); }),
                  QStringLiteral("Chave PIX \"%1\" contém caracteres não permitidos: somente letras sem acento, "
                                 "números e os sinais de e-mail e telefone.").arg(chave));
    }
}
