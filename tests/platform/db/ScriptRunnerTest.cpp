// The script runner: splitting, SET TERM, procedural bodies, error modes, and the schema tool.
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "support/Consultas.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QProcess>

namespace {

// Checks how a script is cut into statements, how the runner executes one in its stop and skip
// modes, and how the create-database program builds a file from a folder of scripts. The splitting
// test needs no database. The ScriptRunnerTest cases share the fixture's connection, so each uses
// tables of its own name, and two of them end with a rollback. The last test starts the real
// program in a temporary folder and reads its result through isql-fb, so both programs must be
// available to it.
QString str(const char *s) { return QString::fromUtf8(s); }

TEST(ScriptSplit, TerminatorsInsideStringsCommentsAndBodiesDoNotSplit)
{
    const std::vector<db::ScriptStatement> s = db::ScriptRunner::split(str(
        "-- leading comment; with a semicolon\n"
        "INSERT INTO T VALUES ('a;b', \"x;y\"); /* c; */\n"
        "CREATE PROCEDURE P AS\n"
        "DECLARE VARIABLE X INTEGER;\n"
        "BEGIN\n"
        "  X = CASE WHEN 1 = 1 THEN 1 ELSE 2 END;\n"
        "  IF (X = 1) THEN BEGIN X = 2; END\n"
        "END;\n"
        "ALTER TRIGGER TR INACTIVE;\n"
        "SET TERM ^ ;\n"
        "EXECUTE BLOCK AS BEGIN END^\n"
        "SET TERM ; ^\n"
        "COMMIT;"));
    // Thirteen lines give five statements. The two SET TERM lines only change the terminator and
    // yield none of their own.
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].text, str("INSERT INTO T VALUES ('a;b', \"x;y\")"));
    EXPECT_EQ(s[0].line, 2);
    EXPECT_TRUE(s[1].text.startsWith(str("CREATE PROCEDURE P AS")));
    // Of the END words in the body, one closes the CASE, one the inner BEGIN, and only the last
    // closes the procedure. Ending at an earlier one would cut the text before this final pair.
    EXPECT_TRUE(s[1].text.endsWith(str("END\nEND")));
    EXPECT_EQ(s[1].line, 3);
    // ALTER TRIGGER without a body must end at its first semicolon; waiting for an END here would
    // swallow the statements after it.
    EXPECT_EQ(s[2].text, str("ALTER TRIGGER TR INACTIVE"));
    EXPECT_EQ(s[3].text, str("EXECUTE BLOCK AS BEGIN END"));
    EXPECT_EQ(s[3].line, 11);
    EXPECT_EQ(s[4].text, str("COMMIT"));
}

class ScriptRunnerTest : public testsupport::DatabaseTest {};

TEST_F(ScriptRunnerTest, RunsAScriptWithSetTermAndATrigger)
{
    db::ScriptRunner runner(connection());
    // Firebird lets a statement use a new table only after the CREATE is committed, so the trigger
    // and the inserts depend on this.
    runner.setCommitEach(true);
    const db::ScriptResult r = runner.run(str(
        "CREATE TABLE T_LOG (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), NOME_UP VARCHAR(20));\n"
        "CREATE SEQUENCE GEN_T_LOG;\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_LOG_BI FOR T_LOG ACTIVE BEFORE INSERT AS\n"
        "BEGIN\n"
        "  IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR GEN_T_LOG;\n"
        "  NEW.NOME_UP = UPPER(NEW.NOME);\n"
        "END^\n"
        "SET TERM ; ^\n"
        "INSERT INTO T_LOG (NOME) VALUES ('ação');\n"
        "INSERT INTO T_LOG (NOME) VALUES ('b');\n"));
    EXPECT_TRUE(r.ok());
    // Table, sequence, trigger and two inserts; the SET TERM lines are not counted.
    EXPECT_EQ(r.executed, 5);
    db::Query q(connection());
    q.setSql(str("SELECT ID, NOME_UP FROM T_LOG ORDER BY ID"));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    // The server can only turn ç and ã into capitals if the script reached it as characters in the
    // right encoding, so this checks the text in both directions.
    EXPECT_EQ(q.fieldByName(str("NOME_UP")).asString(), str("AÇÃO"));
    q.last();
    EXPECT_EQ(q.fieldByName(str("ID")).asInteger(), 2);

    // A row appended through a dataset gets the trigger's values back.
    q.setSql(str("SELECT * FROM T_LOG"));
    q.open();
    q.fieldByName(str("ID")).setRequired(false); // filled by the trigger
    q.append();
    q.fieldByName(str("NOME")).setAsString(str("c"));
    q.post();
    // The two script inserts took 1 and 2 from the sequence, so the trigger gives this row 3.
    EXPECT_EQ(q.fieldByName(str("ID")).asInteger(), 3);
    EXPECT_EQ(q.fieldByName(str("NOME_UP")).asString(), str("C"));
    // Ends the transaction that the appended row is in, so the next test finds nothing pending on
    // the shared connection.
    connection().rollback();
}

TEST_F(ScriptRunnerTest, SkipModeReportsTheFailingStatementAndGoesOn)
{
    db::ScriptRunner runner(connection());
    runner.setErrorMode(db::ScriptRunner::ErrorMode::SkipAndContinue);
    runner.setCommitEach(true);
    const db::ScriptResult r = runner.run(str("CREATE TABLE T_SKIP (A INTEGER);\n"
                                              "INSERT INTO T_NAO_EXISTE VALUES (1);\n"
                                              "INSERT INTO T_SKIP VALUES (1);\n"
                                              "INSERT INTO T_SKIP (B) VALUES (2);\n"
                                              "INSERT INTO T_SKIP VALUES (3);\n"));
    // Statements 1, 3 and 5 succeed; 2 names an unknown table and 4 an unknown column.
    EXPECT_EQ(r.executed, 3);
    ASSERT_EQ(r.failures.size(), 2u);
    // The index counts statements from 1, failed ones included.
    EXPECT_EQ(r.failures[0].index, 2);
    EXPECT_EQ(r.failures[0].line, 2);
    EXPECT_EQ(r.failures[0].statement, str("INSERT INTO T_NAO_EXISTE VALUES (1)"));
    EXPECT_TRUE(r.failures[0].message.contains(str("T_NAO_EXISTE")));
    EXPECT_EQ(r.failures[1].index, 4);
    // The rows 1 and 3 add up to 4, which shows that neither failure undid its neighbours.
    EXPECT_EQ(testsupport::escalar(connection(), str("SELECT SUM(A) FROM T_SKIP")).toInt(), 4);
}

TEST_F(ScriptRunnerTest, StopModeThrowsAtTheFirstErrorWithItsStatement)
{
    // No error mode is set, so this also fixes stopping as the default.
    db::ScriptRunner runner(connection());
    try {
        runner.run(str("CREATE TABLE T_STOP (A INTEGER);\n\nSELECT X FROM T_STOP;\nCREATE TABLE T_STOP2 (A INTEGER);"));
        FAIL() << "no error";
    } catch (const db::ScriptError &e) {
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(e.statement(), str("SELECT X FROM T_STOP"));
        EXPECT_TRUE(e.isColumnUnknown()) << e.message().toStdString();
    }
    connection().rollback();
}

TEST(CreateDatabase, AppliesTheFolderInOrderAndAFailedBuildLeavesTheOldDatabase)
{
    testsupport::TempDir dir;
    QDir().mkpath(dir.file(str("sql")));
    // Opening with WriteOnly truncates, so writing the same name again replaces a script. The file
    // closes when the lambda returns, before the tool reads it. A failed ASSERT leaves only the
    // lambda, not the test.
    auto write = [&](const char *name, const char *text) {
        QFile f(dir.file(str("sql/") + str(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // What isql-fb, a second program, reads from a database.
    auto isql = [](const QString &file, const char *sql) {
        QProcess p;
        p.start(str("isql-fb"), {str("-q"), str("-user"), str("SYSDBA"), file});
        p.write(sql);
        // Closing the input is what lets isql end; otherwise the wait below would run to its
        // limit.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    };
    auto run = [&](QProcess &tool, QStringList args) {
        tool.start(str(RIDA_CREATE_DATABASE), args << dir.file(str("sql")));
        EXPECT_TRUE(tool.waitForFinished(60000));
        return tool.exitCode();
    };
    // Written in reverse order on purpose: the insert works only if the tool sorts by name and
    // creates T_A first.
    write("02-b.sql", "INSERT INTO T_A VALUES (1);\n");
    write("01-a.sql", "CREATE TABLE T_A (A INTEGER);\n");
    const QString target = dir.file(str("novo.fdb"));
    QProcess tool;
    EXPECT_EQ(run(tool, {target}), 0) << tool.readAllStandardError().toStdString();
    const QString out = isql(target, "SELECT COUNT(*) FROM T_A; SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE;\n");
    EXPECT_TRUE(out.contains(str("UTF8"))) << out.toStdString();
    EXPECT_FALSE(QFile::exists(target + str(".tmp")));

    EXPECT_NE(run(tool, {target}), 0); // exists and no --force

    // A broken script: the replacement fails and the old database stays, whole and openable.
    write("03-c.sql", "INSERT INTO T_A VALUES ('x');\n");
    EXPECT_NE(run(tool, {str("--force"), target}), 0);
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_TRUE(err.contains(str("03-c.sql"))) << err.toStdString();
    EXPECT_TRUE(err.contains(str("INSERT INTO T_A VALUES ('x')"))) << err.toStdString();
    EXPECT_TRUE(err.contains(str("conversion error"))) << err.toStdString();
    // The prefix ties the digit to the count, since a bare 1 could match other output.
    const QString rows1 = isql(target, "SELECT 'linhas=' || COUNT(*) FROM T_A;\n");
    EXPECT_TRUE(rows1.contains(str("linhas=1"))) << rows1.toStdString();
    EXPECT_FALSE(QFile::exists(target + str(".tmp")));

    // A new file that fails leaves nothing behind.
    const QString other = dir.file(str("outro.fdb"));
    EXPECT_NE(run(tool, {other}), 0);
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_FALSE(QFile::exists(other + str(".tmp")));

    // A temporary file left by a killed build is replaced; the new database takes the target's place.
    {
        QFile leftover(target + str(".tmp"));
        // Plain text, not a database, so the build cannot succeed by opening what it finds there.
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write("meio arquivo");
    }
    // Replaces the broken script with a valid one; with the row from 02-b.sql the new database
    // holds two.
    write("03-c.sql", "INSERT INTO T_A VALUES (2);\n");
    EXPECT_EQ(run(tool, {str("--force"), target}), 0) << tool.readAllStandardError().toStdString();
    const QString rows2 = isql(target, "SELECT 'linhas=' || COUNT(*) FROM T_A;\n");
    EXPECT_TRUE(rows2.contains(str("linhas=2"))) << rows2.toStdString();
    EXPECT_FALSE(QFile::exists(target + str(".tmp")));
}

} // namespace
