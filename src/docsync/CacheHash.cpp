// The hashes of the files a run has read, so that the next runs read again only what changed.
#include "docsync/CacheHash.h"

#include "docsync/Arquivo.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace docsync {

QString CacheHash::hash(const QString &caminho, QByteArray &conteudo, bool &lido)
{
    struct stat st {};
    // Examined before reading: a write during the read leaves a signature older than the
    // content, and the next run reads the file again.
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0)
        throw ErroArquivo(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                              .arg(caminho, QString::fromLocal8Bit(std::strerror(errno))));
    const Assinatura agora{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                           qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                           qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
    const auto it = m_atual.find(caminho);
    if (it != m_atual.end() && it->assinatura == agora) {
        lido = false;
        it->execucao = m_execucao;
        return it->hash;
    }
    conteudo = lerArquivo(caminho);
    lido = true;
    const QString hash = HashArquivo(conteudo);
    m_atual.insert(caminho, Entrada{agora, hash, m_execucao});
    return hash;
}

void CacheHash::iniciarExecucao()
{
    ++m_execucao;
}

void CacheHash::terminarExecucao()
{
    m_atual.removeIf([this](const auto &item) { return item.value().execucao != m_execucao; });
}

} // namespace docsync
