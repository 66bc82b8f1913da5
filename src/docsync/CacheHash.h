// The hashes of the files a run has read, so that the next runs read again only what changed.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace docsync {

// A file counts as unchanged while it is the same file (device and inode) with the same size,
// modification time and status-change time, to the nanosecond. Every write changes the
// status-change time, which no program can set back, so changed content is always read again.
// Used by one run at a time.
class CacheHash {
public:
    // The file's SHA-1. Read (into `conteudo`, with `lido` true) unless the cache holds it for the
    // file as it is now. Throws ErroArquivo when the file cannot be examined or read.
    QString hash(const QString &caminho, QByteArray &conteudo, bool &lido);

    // A run begins / has ended: files the run did not come to are forgotten at its end.
    void iniciarExecucao();
    void terminarExecucao();
    qsizetype size() const { return m_atual.size(); }

private:
    struct Assinatura {
        quint64 dev = 0, ino = 0;
        qint64 size = 0, mtime = 0, ctime = 0;
        bool operator==(const Assinatura &) const = default;
    };
    struct Entrada {
        Assinatura assinatura;
        QString hash;
        quint64 execucao = 0; // the last run that came to the file
    };
    QHash<QString, Entrada> m_atual;
    quint64 m_execucao = 0;
};

} // namespace docsync
