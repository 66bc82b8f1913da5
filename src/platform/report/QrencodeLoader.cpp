// libqrencode is opened on the first QR code drawn (BibliotecaAdiada.h), not when a program
// starts. These are the functions the reports and the PIX payloads call.
#include "platform/base/BibliotecaAdiada.h"

#include <qrencode.h>

namespace {

const base::BibliotecaAdiada &libqrencode()
{
    static const base::BibliotecaAdiada biblioteca("libqrencode.so.4");
    return biblioteca;
}

} // namespace

extern "C" {

RIDA_REPASSA(libqrencode, QRcode *, QRcode_encodeString, nullptr,
             (const char *text, int version, QRecLevel level, QRencodeMode hint, int caseSensitive),
             (text, version, level, hint, caseSensitive))
RIDA_REPASSA(libqrencode, QRcode *, QRcode_encodeData, nullptr, (int size, const unsigned char *data, int version, QRecLevel level),
             (size, data, version, level))
RIDA_REPASSA(libqrencode, void, QRcode_free, void(), (QRcode * code), (code))

} // extern "C"
