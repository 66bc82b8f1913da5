/*
 * Reads and writes zip archives through libzip, turning the failures it detects into base::Error.
 * Opening an archive copies its directory into a list in libzip's own order and keeps the handle
 * open, so extract can later use a position in that list as the libzip index. Writing is separate
 * from the class: it builds the archive under a temporary name and renames it once libzip has
 * closed it.
 */
#include "platform/base/ZipArchive.h"

#include "platform/base/Error.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <sys/stat.h>

namespace base {

// Owns the open archive. Discarding closes it without writing, and since the handle is a complete
// member before the constructor body runs, this also happens when that body throws.
struct ZipArchive::Handle {
    zip_t *zip = nullptr;
    ~Handle()
    {
        if (zip)
            zip_discard(zip);
    }
};

ZipArchive::ZipArchive(const QString &path) : m_handle(std::make_unique<Handle>()), m_path(path)
{
    int codigo = 0;
    m_handle->zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!m_handle->zip) {
        // A failed open leaves no archive to ask for its error, so the text is built from the code
        // alone.
        zip_error_t erro;
        zip_error_init_with_code(&erro, codigo);
        const QString motivo = QString::fromLocal8Bit(zip_error_strerror(&erro));
        zip_error_fini(&erro);
        throw Error(QStringLiteral("%1 não é um arquivo zip válido (%2).").arg(path, motivo));
    }
    zip_t *z = m_handle->zip;
    const zip_int64_t total = zip_get_num_entries(z, 0);
    // The count is -1 on error; unclamped, it would become a huge unsigned size.
    m_entries.reserve(std::size_t(std::max<zip_int64_t>(total, 0)));
    // Unnamed entries are stored too: skipping one would shift the later indexes extract depends
    // on.
    for (zip_int64_t k = 0; k < total; ++k) {
        const char *bruto = zip_get_name(z, zip_uint64_t(k), ZIP_FL_ENC_GUESS);
        Entry e;
        e.name = bruto ? QString::fromUtf8(bruto) : QString();
        // Must precede the directory test, so that "dir\" is recognised as a directory.
        e.name.replace(u'\\', u'/');
        e.isDir = e.name.endsWith(u'/');
        zip_uint8_t sistema = 0;
        zip_uint32_t atributos = 0;
        if (zip_file_get_external_attributes(z, zip_uint64_t(k), 0, &sistema, &atributos) == 0 &&
            sistema == ZIP_OPSYS_UNIX) {
            // The high 16 bits hold the Unix mode: 0100644 is a regular file with permissions
            // 0644.
            const quint32 modo = atributos >> 16;
            e.isSymlink = S_ISLNK(modo);
            e.unixMode = modo & 0777;
        }
        m_entries.push_back(e);
    }
}

ZipArchive::~ZipArchive() = default;

void writeZip(const QString &path, const QStringList &files)
{
    if (files.isEmpty())
        throw Error(QStringLiteral("Nenhum arquivo para compactar em %1.").arg(path));
    const QString temporario = path + QStringLiteral(".parcial");
    QFile::remove(temporario);
    int codigo = 0;
    zip_t *z = zip_open(QFile::encodeName(temporario).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z)
        throw Error(QStringLiteral("Não foi possível criar o arquivo %1.").arg(path));
    const auto falha = [&](const QString &motivo) {
        zip_discard(z);
        QFile::remove(temporario);
        return Error(QStringLiteral("Não foi possível compactar %1: %2").arg(path, motivo));
    };
    for (const QString &arquivo : files) {
        zip_source_t *fonte = zip_source_file(z, QFile::encodeName(arquivo).constData(), 0, -1);
        if (!fonte)
            throw falha(QStringLiteral("%1 não pôde ser lido.").arg(arquivo));
        const QByteArray nome = QFileInfo(arquivo).fileName().toUtf8();
        // Names lose their folder, so a second file of the same name replaces the first entry. On
        // success the archive owns the source; on failure it must be freed here.
        const zip_int64_t indice = zip_file_add(z, nome.constData(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (indice < 0) {
            zip_source_free(fonte);
            throw falha(QString::fromLocal8Bit(zip_strerror(z)));
        }
        zip_set_file_compression(z, zip_uint64_t(indice), ZIP_CM_DEFLATE, 0);
    }
    // The file contents are read and compressed here. A failed close leaves the archive open, so
    // it still has to be discarded, after its error text is copied.
    if (zip_close(z) != 0) {
        const QString motivo = QString::fromLocal8Bit(zip_strerror(z));
        zip_discard(z);
        QFile::remove(temporario);
        throw Error(QStringLiteral("Não foi possível compactar %1: %2").arg(path, motivo));
    }
    // QFile::rename does not overwrite an existing file.
    QFile::remove(path);
    if (!QFile::rename(temporario, path)) {
        QFile::remove(temporario);
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
    }
}

void ZipArchive::extract(std::size_t index, const QString &target) const
{
    const QString nome = index < m_entries.size() ? m_entries[index].name : QString::number(index);
    zip_file_t *entrada = index < m_entries.size() ? zip_fopen_index(m_handle->zip, zip_uint64_t(index), 0) : nullptr;
    if (!entrada)
        throw Error(QStringLiteral("Não foi possível ler %1 de %2.").arg(nome, m_path));
    QFile saida(target);
    bool ok = saida.open(QIODevice::WriteOnly | QIODevice::Truncate);
    char bloco[65536];
    zip_int64_t lidos = 0;
    while (ok && (lidos = zip_fread(entrada, bloco, sizeof bloco)) > 0)
        ok = saida.write(bloco, lidos) == lidos;
    zip_fclose(entrada);
    // A negative count covers read and CRC errors; the flush brings out write errors still hidden
    // in the buffer.
    if (!ok || lidos < 0 || !saida.flush())
        throw Error(QStringLiteral("Não foi possível extrair %1 de %2 para %3.").arg(nome, m_path, target));
}

} // namespace base
