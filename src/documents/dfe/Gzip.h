// The gzip member the authorities exchange: a zipped batch going out, a docZip coming in. One
// pair for every document kind.
#pragma once

#include <QByteArray>

namespace dfe {

// RFC 1952 with modification time 0 and operating system 255 (unknown), as the authorities
// expect of a zipped message; throws base::Error when zlib fails.
QByteArray comprimirGzip(const QByteArray &dados);
// The gzip member unpacked; throws base::Error when the bytes are no complete gzip data.
QByteArray descompactarGzip(const QByteArray &dados);

} // namespace dfe
