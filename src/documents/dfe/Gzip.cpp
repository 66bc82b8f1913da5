/*
 * Packs bytes into one gzip member and unpacks one again, both through zlib in blocks of 16384
 * bytes. Packing has zlib make only the raw deflate data and adds header and trailer by hand,
 * while unpacking leaves both to zlib. The two functions share no state.
 */
#include "documents/dfe/Gzip.h"

#include "platform/base/Error.h"

#include <zlib.h>

namespace dfe {

using namespace Qt::StringLiterals;

QByteArray comprimirGzip(const QByteArray &dados)
{
    z_stream z{};
    // Negative window bits ask for raw deflate data, since the header below and the trailer are
    // written here.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw base::Error(u"Falha ao compactar o lote."_s);
    QByteArray saida("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    char bloco[16384];
    int r = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef *>(bloco);
        z.avail_out = sizeof bloco;
        // Under Z_FINISH, Z_OK only means the block filled up and more output follows.
        r = deflate(&z, Z_FINISH);
        saida.append(bloco, qsizetype(sizeof bloco - z.avail_out));
    } while (r == Z_OK);
    deflateEnd(&z);
    if (r != Z_STREAM_END)
        throw base::Error(u"Falha ao compactar o lote."_s);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(dados.constData()), uInt(dados.size()));
    const quint32 tamanho = quint32(dados.size());
    // The trailer holds CRC, then unpacked length, low byte first: 300 bytes (0x12C) give 2C 01 00
    // 00.
    for (quint32 v : {quint32(crc), tamanho})
        for (int i = 0; i < 4; ++i)
            saida.append(char((v >> (8 * i)) & 0xff));
    return saida;
}

QByteArray descompactarGzip(const QByteArray &dados)
{
    z_stream z{};
    // Adding 16 makes zlib demand a gzip header and check the trailer.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        throw base::Error(u"Falha ao iniciar a descompactação do docZip."_s);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    QByteArray saida;
    char bloco[16384];
    int r = Z_OK;
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(bloco);
        z.avail_out = sizeof bloco;
        r = inflate(&z, Z_NO_FLUSH);
        saida.append(bloco, qsizetype(sizeof bloco - z.avail_out));
        if (r == Z_BUF_ERROR && z.avail_in == 0)
            break; // the data ended before the gzip member did
    }
    inflateEnd(&z);
    if (r != Z_STREAM_END)
        throw base::Error(u"Conteúdo do docZip não é um arquivo gzip válido."_s);
    return saida;
}

} // namespace dfe
