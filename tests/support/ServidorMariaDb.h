// A real MariaDB server for the tests of the web-app database: a data folder of its own under
// the temporary folder, 127.0.0.1 on a free port, the web app's tables in the database
// "forcavendas" and the user "app" (password "senhaapp") that the back office signs in with.
// It stops with the object; a server that cannot start fails the test.
#pragma once

#include "platform/db/Driver.h"

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

class ServidorMariaDb {
public:
    ServidorMariaDb();
    ~ServidorMariaDb();
    ServidorMariaDb(const ServidorMariaDb &) = delete;
    ServidorMariaDb &operator=(const ServidorMariaDb &) = delete;

    static QString baseDeDados() { return QStringLiteral("forcavendas"); }
    static QString usuario() { return QStringLiteral("app"); }
    static QString senha() { return QStringLiteral("senhaapp"); }

    unsigned porta() const { return m_porta; }
    // "127.0.0.1:<port>", as SERVIDOR_APP holds it.
    QString endereco() const;
    // The parameters of the app user on the web database.
    db::ConnectionParams parametros() const;
    // The server process ends (the data folder stays): the next connection is refused.
    void para();
    // Runs statements as the server's administrator on the web database, each committed.
    void executa(const QStringList &comandos);

private:
    void inicia();
    void administra(const QString &base, const QStringList &comandos);

    QTemporaryDir m_pasta;
    QProcess m_servidor;
    unsigned m_porta = 0;
};

} // namespace testsupport
