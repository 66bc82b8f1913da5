// The PIX copy-and-paste payload (EMV BR Code with its CRC-16) and its QR image, drawn locally.
#pragma once

#include "platform/base/Currency.h"

#include <QImage>
#include <QString>

namespace pix {

class TQrCode {
public:
    // Limits of the payload's name (59) and city (60) fields.
    static constexpr int kMaxMerchantName = 25;
    static constexpr int kMaxMerchantCity = 15;

    bool QrCodeFromAPI = false;
    QString PixKey;
    QString Description;
    QString MerchantName;
    QString MerchantCity;
    QString TxId;  // up to 25 letters and digits; "***" (also when empty): no transaction id
    bool UniquePayment = false;
    QString Location;  // location of a dynamic charge, without scheme

    base::Currency Amount() const { return m_amount; }
    // Zero or less, or an amount that rounds to 0.00, is refused with "Valor inválido para PIX.".
    void setAmount(const base::Currency &amount);

    // The written payload when there is one, otherwise the one built from the fields.
    // Name, city and description are written in plain ASCII without accents, so that
    // every character is one byte for the lengths, the CRC and the UTF-8 apps read. Refuses an
    // empty or too long merchant name (25) or city (15), any field over 99 characters, a key with
    // blanks or characters outside ASCII, and a TxId other than "***" or 25 letters and digits.
    QString PayLoad() const;
    void setPayLoad(const QString &payload) { m_payload = payload; }

    // The payload as a QR image of 200 × 200 pixels, and with one pixel per module
    // (quiet zone of 4 modules); both drawn here, nothing leaves the computer.
    QImage QrCode() const;
    QImage QrCodeBitmap() const;

    // Back to an empty charge: no key, description, amount, location or written payload.
    void clear();

private:
    QString buildPayload() const;

    base::Currency m_amount;
    QString m_payload;
};

// id + two-digit length + value; the length counts the value's UTF-8 bytes (its characters, in
// ASCII); a value longer than 99 is refused.
QString FormataCampoEMV(const QString &id, const QString &value);
// CRC-16 of the text's UTF-8 bytes (in ASCII, one byte per character), most significant bit
// first, no final XOR.
quint16 CRC16CCITT(const QString &text, quint16 polynomial = 0x1021, quint16 initial = 0xFFFF);
// Cents as "12.34" ('.' as separator, always two decimals).
QString TextoCentavos(qint64 centavos);
// Amount of field 54: rounded to cents, halves to the even cent, '.' as separator ("10.50").
QString TextoValorEMV(const base::Currency &amount);

} // namespace pix
