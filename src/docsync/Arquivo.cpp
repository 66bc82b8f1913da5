// One XML file of a run: its bytes, its SHA-1 and whether it parses.
#include "docsync/Arquivo.h"

#include <QFile>

#include <libxml/parser.h>
#include <openssl/evp.h>

#include <climits>

namespace docsync {

QByteArray lerArquivo(const QString &caminho, qint64 limite)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, f.errorString()));
    // The size is asked of the open file, and the read stops one byte past the limit: a file
    // that grows in between is caught too.
    const auto grandeDemais = [&] {
        return ErroArquivo(QStringLiteral("O arquivo %1 tem mais de %2 bytes e não será enviado.")
                               .arg(caminho).arg(limite));
    };
    if (f.size() > limite)
        throw grandeDemais();
    QByteArray bytes = f.read(limite + 1);
    if (bytes.size() > limite)
        throw grandeDemais();
    if (f.error() != QFileDevice::NoError)
        throw ErroArquivo(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, f.errorString()));
    return bytes;
}

QString HashArquivo(const QByteArray &conteudo)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(conteudo.constData(), size_t(conteudo.size()), digest, &size, EVP_sha1(), nullptr) != 1)
        throw base::Error(QStringLiteral("Falha ao calcular o SHA-1 do arquivo."));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex().toUpper());
}

bool ValidarXML(const QByteArray &conteudo)
{
    static const bool iniciado = [] {
        xmlInitParser();
        return true;
    }();
    (void)iniciado;
    if (conteudo.isEmpty() || conteudo.size() > INT_MAX)
        return false;
    xmlDocPtr doc = xmlReadMemory(conteudo.constData(), int(conteudo.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return false;
    xmlFreeDoc(doc);
    return true;
}

bool ehArquivoXml(const QString &nome)
{
    return nome.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
}

} // namespace docsync
