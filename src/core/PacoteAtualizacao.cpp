// Checking, unpacking and installing the updater's zip package.
#include "core/PacoteAtualizacao.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/base/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace core {

namespace {

// Vets an update zip, unpacks it into a staging folder and moves its files over the program's
// folder with an undo list. The constructor refuses bad entries and records the rest in archive
// order; extrai reopens the same archive and uses those positions as entry indexes, so the file
// must not change in between. instala works on what extrai left in the staging folder, and runs
// verificaDestino before its first move.
QString normaliza(const QString &nome)
{
    QString n = nome;
    n.replace(u'\\', u'/'); // names written by Windows tools may use backslashes
    return n;
}

// rwxr-xr-x or rw-r--r--, whatever the package recorded.
QFileDevice::Permissions permissoes(bool executavel)
{
    // The set is built from nothing, so group and others never get a write bit.
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::WriteOwner |
                                 QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (executavel)
        p |= QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    return p;
}

bool ehElf(const QString &arquivo)
{
    QFile f(arquivo);
    // The literal is split because "\x7fELF" would read the E as a third hex digit. A file that
    // cannot be opened or is shorter than four bytes gives false.
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArrayLiteral("\x7f" "ELF");
}

QString recusa(const QString &texto, const QString &nome)
{
    return QStringLiteral("Pacote de atualização recusado: \"%1\" ").arg(nome) + texto;
}

base::ZipArchive abre(const QString &arquivo)
{
    try {
        return base::ZipArchive(arquivo);
    } catch (const base::Error &e) {
        throw base::Error(QStringLiteral("O pacote de atualização não pôde ser lido: ") + e.message());
    }
}

} // namespace

bool PacoteAtualizacao::nomeSeguro(const QString &nome)
{
    const QString n = normaliza(nome);
    // The colon test stops drive names such as "C:/x"; backslashes are already slashes here, so a
    // leading one is caught as well.
    if (n.isEmpty() || n.startsWith(u'/') || n.contains(u':') || n.contains(QChar(0)))
        return false;
    // Whole parts are compared: "a/../b" is refused although it would clean up to "b", while
    // "a..b" passes.
    for (const QString &parte : n.split(u'/', Qt::SkipEmptyParts)) {
        if (parte == QStringLiteral(".."))
            return false;
    }
    // A name such as "./" cleans up to ".", the target folder itself, and is refused.
    return !QDir::cleanPath(n).isEmpty() && QDir::cleanPath(n) != QStringLiteral(".");
}

PacoteAtualizacao::PacoteAtualizacao(const QString &arquivo, const QStringList &programas)
    : m_arquivo(arquivo), m_programas(programas)
{
    if (!QFileInfo::exists(arquivo))
        throw base::Error(QStringLiteral("Não encontrei: ") + arquivo);
    const base::ZipArchive zip = abre(arquivo);
    for (const base::ZipArchive::Entry &entrada : zip.entries()) {
        if (entrada.isSymlink)
            throw base::Error(QStringLiteral("Pacote de atualização recusado: \"%1\" é um link simbólico.").arg(entrada.name));
        if (!nomeSeguro(entrada.name))
            throw base::Error(
                QStringLiteral("Pacote de atualização recusado: \"%1\" ficaria fora da pasta do sistema.").arg(entrada.name));
        Entrada e;
        e.pasta = entrada.isDir;
        e.modo = entrada.unixMode;
        // Later lookups in m_programas and in instala's list compare this cleaned form exactly;
        // "bin//app" is kept as "bin/app".
        e.nome = QDir::cleanPath(entrada.name);
        if (!e.pasta)
            m_arquivos << e.nome;
        // Folders are stored too: leaving one out would shift the positions that extrai passes to
        // the archive.
        m_entradas.push_back(e);
    }
    // A package holding nothing but folders counts as empty.
    if (m_arquivos.isEmpty())
        throw base::Error(QStringLiteral("O pacote de atualização está vazio: ") + arquivo);
}

void PacoteAtualizacao::extrai(const QString &pasta) const
{
    const base::ZipArchive zip = abre(m_arquivo);
    for (size_t k = 0; k < m_entradas.size(); ++k) {
        const Entrada &e = m_entradas[k];
        const QString destino = base::pathJoin(pasta, e.nome);
        if (e.pasta) {
            QDir().mkpath(destino);
            continue;
        }
        // An archive may list a file without an entry for its folder, so the folder is made here
        // too.
        QDir().mkpath(QFileInfo(destino).absolutePath());
        zip.extract(k, destino);
        // This has to follow the extraction, because executavel may read the first bytes of the
        // extracted file.
        if (!QFile::setPermissions(destino, permissoes(executavel(e, destino))))
            throw base::Error(QStringLiteral("Não foi possível ajustar as permissões de %1.").arg(destino));
    }
}

bool PacoteAtualizacao::executavel(const Entrada &e, const QString &extraido) const
{
    // 0111 matches an execute bit of owner, group or others: 0755 passes, 0644 does not. With no
    // recorded mode the value is 0, and the name or the ELF header decides.
    return m_programas.contains(e.nome) || (e.modo & 0111) != 0 || ehElf(extraido);
}

void PacoteAtualizacao::verificaDestino(const QString &programa) const
{
    for (const Entrada &e : m_entradas) {
        const QFileInfo alvo(base::pathJoin(programa, e.nome));
        if (!e.pasta && alvo.isDir())
            throw base::Error(recusa(QStringLiteral("é um arquivo no pacote, mas uma pasta na pasta do sistema."), e.nome));
        // Every folder on the entry's way must be a folder (or not exist yet).
        QString caminho = e.pasta ? e.nome : QFileInfo(e.nome).path();
        // For the file "a/b/c.txt" this checks "a/b", then "a", and ends at "."; a folder entry
        // starts with itself.
        for (; !caminho.isEmpty() && caminho != QStringLiteral("."); caminho = QFileInfo(caminho).path()) {
            const QFileInfo pasta(base::pathJoin(programa, caminho));
            if (pasta.exists() && !pasta.isDir())
                throw base::Error(
                    recusa(QStringLiteral("é uma pasta no pacote, mas um arquivo na pasta do sistema."), caminho));
        }
    }
}

void PacoteAtualizacao::instala(const QString &preparada, const QString &programa, const QStringList &executaveis,
                                const QString &reserva) const
{
    verificaDestino(programa);
    // Every move made so far, to be undone in reverse order when one fails.
    std::vector<std::pair<QString, QString>> feitos;
    auto move = [&](const QString &de, const QString &para) {
        QDir().mkpath(QFileInfo(para).absolutePath());
        if (!QFile::rename(de, para))
            throw base::Error(QStringLiteral("Não foi possível substituir %1.").arg(para));
        // Recorded only after the rename worked, so the undo never touches a move that did not
        // happen.
        feitos.emplace_back(de, para);
    };
    try {
        for (const QString &exe : executaveis) {
            const QString atual = base::pathJoin(programa, exe);
            if (!m_arquivos.contains(exe) || !QFileInfo::exists(atual))
                continue; // an executable the package does not bring stays where it is
            // QFile::rename does not overwrite an existing file, so an older "(a)" copy would make
            // the move fail.
            QFile::remove(atual + QStringLiteral("(a)"));
            move(atual, atual + QStringLiteral("(a)"));
        }
        for (const QString &arquivo : m_arquivos) {
            const QString alvo = base::pathJoin(programa, arquivo);
            // An executable renamed above no longer exists under its own name, so it skips the
            // reserve folder.
            if (QFileInfo::exists(alvo))
                move(alvo, base::pathJoin(reserva, arquivo));
            move(base::pathJoin(preparada, arquivo), alvo);
        }
    } catch (const base::Error &) {
        // Reverse order frees each name first: the new file goes back to staging before the old
        // one returns from the reserve.
        for (auto it = feitos.rbegin(); it != feitos.rend(); ++it)
            QFile::rename(it->second, it->first);
        throw;
    }
}

} // namespace core
