// The PIX copy-and-paste payload (EMV BR Code with its CRC-16) and its QR image, drawn locally.
#include "pix/QrCode.h"

#include "platform/base/Encoding.h"
#include "platform/base/Error.h"

#include <QPainter>
#include <qrencode.h>

#include <memory>

namespace pix {

namespace {

constexpr int kQuietZone = 4;
constexpr int kImageSize = 200;

constexpr int kMaxTxId = 25;

// Free text as the payload carries it: plain ASCII, accents removed ("São Paulo" -> "Sao Paulo").
// Apps read the payload as UTF-8 and check its lengths and CRC over those bytes; in ASCII a
// character is one byte, so the lengths and the CRC written here are the ones they compute.
QString textoEMV(const QString &value)
{
    return base::toPlainText(value, base::PlainCharset::Ascii);
}

QString checkMerchant(const QString &value, int max, const QString &emptyText, const QString &longText)
{
    const QString texto = textoEMV(value);
    if (texto.trimmed().isEmpty())
        throw base::Error(emptyText);
    if (texto.size() > max)
        throw base::Error(longText.arg(max));
    return texto;
}

// A key is an e-mail, a phone "+55...", a CPF, a CNPJ or a random key: visible ASCII, no blanks.
void checkPixKey(const QString &key)
{
    for (QChar ch : key)
        if (ch.unicode() <= 0x20 || ch.unicode() >= 0x7F)
            throw base::Error(QStringLiteral("Chave PIX \"%1\" contém caracteres não permitidos: somente letras sem "
                                             "acento, números e os sinais de e-mail e telefone.").arg(key));
}

// The static payload's transaction id: up to 25 letters and digits, or "***" for none.
QString checkTxId(const QString &txid)
{
    if (txid.isEmpty() || txid == u"***")
        return QStringLiteral("***");
    bool valido = txid.size() <= kMaxTxId;
    for (QChar ch : txid)
        valido = valido && ((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'));
    if (!valido)
        throw base::Error(QStringLiteral("Identificador da transação (txid) do PIX inválido: \"%1\". Use até %2 letras "
                                         "e números, sem acentos, espaços ou sinais, ou \"***\".").arg(txid).arg(kMaxTxId));
    return txid;
}

} // namespace

QString FormataCampoEMV(const QString &id, const QString &value)
{
    // The length apps check is in bytes of UTF-8; in ASCII that is the character count.
    const qsizetype size = value.toUtf8().size();
    // Two length digits are all the format has room for.
    if (size > 99)
        throw base::Error(QStringLiteral("Campo %1 do PIX excede 99 caracteres.").arg(id));
    return id + QStringLiteral("%1").arg(size, 2, 10, QChar(u'0')) + value;
}

quint16 CRC16CCITT(const QString &text, quint16 polynomial, quint16 initial)
{
    quint16 crc = initial;
    for (char byte : text.toUtf8()) {
        crc ^= quint16(quint8(byte) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ polynomial) : quint16(crc << 1);
    }
    return crc;
}

QString TextoCentavos(qint64 centavos)
{
    const qint64 abs = centavos < 0 ? -centavos : centavos;
    return QStringLiteral("%1%2.%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(abs / 100)
        .arg(abs % 100, 2, 10, QChar(u'0'));
}

QString TextoValorEMV(const base::Currency &amount)
{
    const qint64 raw = amount.raw();  // ten-thousandths
    const qint64 sign = raw < 0 ? -1 : 1;
    qint64 cents = sign * raw / 100;
    const qint64 rest = sign * raw % 100;
    if (rest > 50 || (rest == 50 && cents % 2 == 1))
        ++cents;
    return TextoCentavos(sign * cents);
}

void TQrCode::setAmount(const base::Currency &amount)
{
    // Field 54 carries cents: an amount that rounds to 0.00 would ask the payer for nothing.
    if (amount <= base::Currency(0) || TextoValorEMV(amount) == u"0.00")
        throw base::Error(QStringLiteral("Valor inválido para PIX."));
    m_amount = amount;
}

void TQrCode::clear()
{
    PixKey.clear();
    Description.clear();
    Location.clear();
    m_amount = base::Currency();
    m_payload.clear();
}

QString TQrCode::PayLoad() const { return m_payload.isEmpty() ? buildPayload() : m_payload; }

QString TQrCode::buildPayload() const
{
    const QString name = checkMerchant(MerchantName, TQrCode::kMaxMerchantName,
                                       QStringLiteral("Nome do recebedor do PIX deve ser informado."),
                                       QStringLiteral("Nome do recebedor do PIX deve ter no máximo %1 caracteres."));
    const QString city = checkMerchant(MerchantCity, TQrCode::kMaxMerchantCity,
                                       QStringLiteral("Cidade do recebedor do PIX deve ser informada."),
                                       QStringLiteral("Cidade do recebedor do PIX deve ter no máximo %1 caracteres."));
    checkPixKey(PixKey);
    const QString txid = checkTxId(TxId);

    QString account = FormataCampoEMV(QStringLiteral("00"), QStringLiteral("br.gov.bcb.pix"));
    if (!PixKey.isEmpty())
        account += FormataCampoEMV(QStringLiteral("01"), PixKey);
    if (!Description.isEmpty())
        account += FormataCampoEMV(QStringLiteral("02"), textoEMV(Description));
    if (!Location.isEmpty())
        account += FormataCampoEMV(QStringLiteral("25"), Location);

    QString text = FormataCampoEMV(QStringLiteral("00"), QStringLiteral("01"));
    if (UniquePayment)
        text += FormataCampoEMV(QStringLiteral("01"), QStringLiteral("12"));
    text += FormataCampoEMV(QStringLiteral("26"), account);
    text += FormataCampoEMV(QStringLiteral("52"), QStringLiteral("0000"));
    text += FormataCampoEMV(QStringLiteral("53"), QStringLiteral("986"));
    if (m_amount > base::Currency(0))
        text += FormataCampoEMV(QStringLiteral("54"), TextoValorEMV(m_amount));
    text += FormataCampoEMV(QStringLiteral("58"), QStringLiteral("BR"));
    text += FormataCampoEMV(QStringLiteral("59"), name);
    text += FormataCampoEMV(QStringLiteral("60"), city);
    text += FormataCampoEMV(QStringLiteral("62"), FormataCampoEMV(QStringLiteral("05"), txid));
    text += QStringLiteral("6304");
    return text + QStringLiteral("%1").arg(CRC16CCITT(text), 4, 16, QChar(u'0')).toUpper();
}

QImage TQrCode::QrCodeBitmap() const
{
    // The bytes apps read and check the lengths and CRC over: UTF-8, as they were computed.
    const QByteArray data = PayLoad().toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(data.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        throw base::Error(QStringLiteral("Não foi possível gerar o QR Code do PIX."));
    const int modules = code->width;
    QImage image(modules + 2 * kQuietZone, modules + 2 * kQuietZone, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1)
                image.setPixel(x + kQuietZone, y + kQuietZone, qRgb(0, 0, 0));
    return image;
}

QImage TQrCode::QrCode() const
{
    // Whole pixels per module keep every module the same size; the rest is white margin.
    const QImage modules = QrCodeBitmap();
    const int scale = qMax(1, kImageSize / modules.width());
    const QImage scaled = modules.scaled(modules.width() * scale, modules.height() * scale, Qt::IgnoreAspectRatio,
                                         Qt::FastTransformation);
    const int size = qMax(kImageSize, scaled.width());
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return image;
}

} // namespace pix
