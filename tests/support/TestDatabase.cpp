// A fresh copy of the template database for each test suite.
#include "support/TestDatabase.h"

#include <QFile>
#include <QProcess>

namespace testsupport {

namespace {
// Gives a test suite a private database file with an open connection, and a way to look at such a
// file through an outside tool. The suite's setup creates the single shared instance, its tests
// reach it through database(), and the teardown destroys it. Changes made by one test therefore
// remain for the next tests of the same suite.
std::unique_ptr<TestDatabase> g_database;
}

TestDatabase::TestDatabase() : m_dir(QDir::tempPath() + QStringLiteral("/rida-db-XXXXXX"))
{
    if (!m_dir.isValid())
        throw base::Error(QStringLiteral("Não foi possível criar a pasta temporária do banco de teste."));
    // Set before any call of params(), which reads it.
    m_path = m_dir.filePath(QStringLiteral("test.fdb"));
    const QString templ = qEnvironmentVariable("RIDA_TEMPLATE_DB");
    if (templ.isEmpty()) {
        db::Connection::createDatabase(params(), 16384, false);
    } else if (!QFile::copy(templ, m_path)) {
        throw base::Error(QStringLiteral("Banco modelo %1 não encontrado: rode o teste template_db_setup (ctest).").arg(templ));
    }
    // QFile::copy carries over the template's permissions, so a read-only template would otherwise
    // give a database that cannot be written.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    m_connection = std::make_unique<db::Connection>();
    m_connection->setParams(params());
    m_connection->connect();
}

TestDatabase::~TestDatabase()
{
    // The connection must close before its file is removed.
    m_connection.reset();
    QFile::remove(m_path);
}

db::ConnectionParams TestDatabase::params() const
{
    db::ConnectionParams p;
    p.database = m_path;
    return p;
}

void DatabaseTest::SetUpTestSuite()
{
    g_database = std::make_unique<TestDatabase>();
}

void DatabaseTest::TearDownTestSuite()
{
    g_database.reset();
}

TestDatabase &DatabaseTest::database()
{
    // Covers calls made while no suite setup has created the instance.
    if (!g_database)
        g_database = std::make_unique<TestDatabase>();
    return *g_database;
}

QStringList isql(const QString &caminhoBanco, const QString &sql)
{
    QProcess p;
    QStringList argumentos{QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")};
    if (!caminhoBanco.isEmpty())
        argumentos << caminhoBanco;
    p.start(QStringLiteral("isql-fb"), argumentos);
    p.write((QStringLiteral("set heading off;\n") + sql).toUtf8());
    // End of input is what makes the tool finish; without it the wait below would run its full 60
    // seconds.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QStringList linhas;
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (!l.trimmed().isEmpty())
            linhas << l.simplified();
    }
    return linhas;
}

} // namespace testsupport
