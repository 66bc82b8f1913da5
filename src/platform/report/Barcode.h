// Our small barcode encoders (Code 128, EAN-13, Interleaved 2 of 5) and QR codes through libqrencode, as module grids.
#pragma once

#include "platform/report/Prepared.h"

#include <memory>

namespace report {

// Code 128 with code sets B and C (digit runs packed in pairs), start, checksum, stop and
// ten-module quiet zones; null when the text has characters outside printable ASCII.
std::shared_ptr<BarPattern> encodeCode128(const QString &text);
// EAN-13 from 12 digits (the check digit is added) or 13 (the check digit must match); null otherwise.
std::shared_ptr<BarPattern> encodeEan13(const QString &text);
// Interleaved 2 of 5 of an even number of digits (the bank slips' 44), narrow bars of one module
// and wide of three, ten-module quiet zones; null for an odd count or anything but digits.
std::shared_ptr<BarPattern> encodeInterleaved2of5(const QString &text);
// QR code of the UTF-8 text, error correction level M, four-module quiet zone; null on failure.
std::shared_ptr<BarPattern> encodeQr(const QString &text);

} // namespace report
