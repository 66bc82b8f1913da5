// The sync log: one file per start of the program in the LOG folder, older files cleaned up.
#pragma once

#include "platform/base/Log.h"

#include <QMutex>
#include <QString>
#include <QStringList>

namespace docsync {

// The folders of the program.
class TDiretory {
public:
    // <program folder>/LOG, created when missing; throws base::Error when it cannot be made.
    static QString getLOCALLOG();
};

// Lines read "dd/mm/yyyy hh:nn:ss-INFO-Class: <class>-mensagem: <message>". The file is named
// after the moment the logger was made ("ddmmyyyyhhnnss.txt") and opened and closed per line, so
// it can be read or deleted between lines; a deleted file comes back with the next line. The
// files are readable by their owner only (0600).
class TLog {
public:
    // Older logs kept beside the file of this run.
    static constexpr int kLogsAntigos = 29;

    // Creates `pasta` when missing (throws base::Error when it cannot) and removes the oldest
    // logs beyond kLogsAntigos.
    explicit TLog(const QString &pasta);
    // The program's logger over TDiretory::getLOCALLOG(), made by the first call.
    static TLog &GetInstance();

    // Never throw: a line that cannot be written is lost, the work goes on.
    void INFO(const QString &classe, const QString &messagem);
    void ERRO(const QString &classe, const QString &messagem);
    void debug(const QString &classe, const QString &messagem);

    // A value that must never reach the file (the service key, the store's password): masked
    // wherever it appears in a line, in every form (see net::maskSecrets).
    void addSecret(const QString &value);
    // The text as a line of the log would show it: secrets masked, no user information in URLs.
    // For what the window shows of the same events.
    QString mascarar(const QString &texto) const;

    const QString &Filename() const { return m_filename; }
    const QString &pasta() const { return m_pasta; }
    QString arquivo() const;

    // Deletes the oldest "*.txt" files of `pasta` (names starting with "." are not logs) until at
    // most `manter` remain. Oldest by last change, then by the moment in the name; a file that
    // cannot be deleted stays.
    static void LimparLogsAntigos(const QString &pasta, int manter = kLogsAntigos);

private:
    void escrever(const QString &nivel, const QString &classe, const QString &messagem);
    QString mascararSemTrava(const QString &texto) const;

    QString m_pasta;
    QString m_filename;
    base::Log m_log;
    QStringList m_secrets;
    mutable QMutex m_mutex;
};

} // namespace docsync
