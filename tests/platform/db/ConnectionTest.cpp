// Connection, transactions, errors, reconnection, batches and backups on a real embedded database.
#include "platform/db/Backup.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "support/Consultas.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QProcess>

namespace {

// Literals go through UTF-8 because some carry accents, such as 'José Ação' in the backup test.
QString str(const char *s) { return QString::fromUtf8(s); }

// T_CLI is created once for the suite, and rows that a test commits stay there for the tests after
// it. Each test therefore keeps to its own IDs, for example 20 to 23 for the guards and 1000
// upwards for the batches. A new test needs an unused range, or its inserts collide with the
// primary key and its counts come out wrong.
class ConnectionTest : public testsupport::DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        // This function hides the base one of the same name, so GoogleTest would not run the base
        // set-up by itself. It goes first because the next statement already uses connection().
        DatabaseTest::SetUpTestSuite();
        db::ScriptRunner(connection()).run(str("CREATE TABLE T_CLI (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30),"
                                               " VALOR NUMERIC(18,2));"));
    }

    // The connection is a parameter because the answer depends on who asks: the writer sees its
    // own uncommitted rows, another connection only committed ones. The condition is pasted into
    // the SQL as text, so it must be a valid Firebird expression; the default counts the whole
    // table.
    int count(db::Connection &c, const char *where = "1 = 1")
    {
        return testsupport::escalar(c, str("SELECT COUNT(*) FROM T_CLI WHERE ") + str(where)).toInt();
    }

    // Runs isql-fb on the test database with `sql` as its input; its standard output.
    QString isql(const QString &sql)
    {
        QProcess p;
        p.start(str("isql-fb"), {str("-q"), str("-user"), str("SYSDBA"), database().path()});
        p.write(sql.toUtf8());
        // Closing the channel gives isql its end of input. Without it the tool would wait for more
        // statements and the wait below would run into its 60 seconds.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(ConnectionTest, ErrorsTellKeyViolationMissingColumnAndMissingTableApart)
{
    // This row stays uncommitted. The first case collides with it inside the same transaction, and
    // the rollback at the end removes it.
    connection().execSQL(str("INSERT INTO T_CLI (ID) VALUES (1)"));
    // Exactly one flag is true in each case, so the checks also prove that the other two
    // predicates stay false for that error.
    const struct Case {
        const char *sql;
        bool key, column, table;
    } cases[] = {
        {"INSERT INTO T_CLI (ID) VALUES (1)", true, false, false},
        {"UPDATE T_CLI SET SOBRENOME = 'x'", false, true, false},
        {"SELECT NADA FROM T_CLI", false, true, false},
        {"SELECT * FROM T_NENHUMA", false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            connection().execSQL(str(c.sql));
            // ADD_FAILURE records the problem and lets the loop go on to the remaining cases,
            // where FAIL would leave the test.
            ADD_FAILURE() << "no error";
        } catch (const db::DatabaseError &e) {
            EXPECT_EQ(e.isKeyViolation(), c.key) << e.message().toStdString();
            EXPECT_EQ(e.isColumnUnknown(), c.column) << e.message().toStdString();
            EXPECT_EQ(e.isTableUnknown(), c.table) << e.message().toStdString();
            EXPECT_NE(e.gdsCode(), 0);
            // An SQLSTATE has five characters by the SQL standard.
            EXPECT_EQ(e.sqlState().size(), 5);
        }
    }
    try {
        connection().execSQL(str("INSERT INTO T_CLI (ID) VALUES (1)"));
    } catch (const db::DatabaseError &e) {
        // The text the programs look for when they retry a numbering collision.
        EXPECT_TRUE(e.message().contains(str("violation of PRIMARY or UNIQUE KEY constraint")));
    }
    connection().rollback();
}

TEST_F(ConnectionTest, TwoConnectionsSeeEachOthersCommittedRows)
{
    // The second connection has its own transaction, which is what makes uncommitted rows of the
    // first one invisible to it.
    db::Connection other;
    other.setParams(database().params());
    other.connect();
    connection().execSQL(str("INSERT INTO T_CLI (ID, NOME) VALUES (10, 'um')"));
    EXPECT_EQ(count(other, "ID = 10"), 0); // not committed yet
    connection().commit();
    // The test does not commit on the other connection between the two counts, so a repeated read
    // there has to pick up rows committed in the meantime.
    EXPECT_EQ(count(other, "ID = 10"), 1);
    other.execSQL(str("INSERT INTO T_CLI (ID, NOME) VALUES (11, 'dois')"));
    other.commit();
    EXPECT_EQ(count(connection(), "ID = 11"), 1);

    // A second process attaches to the same file while both connections are open.
    const QString out = isql(str("SELECT NOME FROM T_CLI WHERE ID = 11;\n"
                                 "INSERT INTO T_CLI (ID, NOME) VALUES (12, 'tres');\nCOMMIT;\n"));
    // isql is a separate attachment, so finding 'dois' shows that row 11 was really committed. Its
    // own insert needs the COMMIT in the script to be visible to the count below.
    EXPECT_TRUE(out.contains(str("dois"))) << out.toStdString();
    EXPECT_EQ(count(connection(), "ID = 12"), 1);
}

TEST_F(ConnectionTest, TransactionGuardRollsBackUnlessCommittedAndNests)
{
    // Ending whatever is pending lets the guard below own the transaction; over pending work it
    // would behave differently, as the later guard tests show.
    connection().commit();
    {
        // The guard leaves its block without commit(), so its destructor undoes row 20.
        db::Transaction t(connection());
        connection().execSQL(str("INSERT INTO T_CLI (ID) VALUES (20)"));
    }
    EXPECT_EQ(count(connection(), "ID = 20"), 0);
    {
        db::Transaction outer(connection());
        connection().execSQL(str("INSERT INTO T_CLI (ID) VALUES (21)"));
        {
            db::Transaction inner(connection());
            connection().execSQL(str("INSERT INTO T_CLI (ID) VALUES (22)"));
        } // only the inner work is undone
        {
            db::Transaction inner(connection());
            connection().execSQL(str("INSERT INTO T_CLI (ID) VALUES (23)"));
            // An inner commit only keeps row 23 within the outer unit of work. It becomes
            // permanent when the outer guard commits.
            inner.commit();
        }
        outer.commit();
    }
    db::Connection other;
    other.setParams(database().params());
    other.connect();
    // Counting from another connection proves a real commit, since the writer would see its
    // pending rows anyway. Rows 21 and 23 remain, and 22 went with the uncommitted inner guard.
    EXPECT_EQ(count(other, "ID IN (21, 22, 23)"), 2);
    EXPECT_EQ(count(other, "ID = 22"), 0);
}

TEST_F(ConnectionTest, BatchInsertRunsInOneTransactionAndRollsBackOnError)
{
    db::Query q(connection());
    q.setSql(str("INSERT INTO T_CLI (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)"));
    std::vector<QVariantList> rows;
    // IDs run from 1000 to 1499, so the condition ID >= 1000 counts exactly these 500 rows.
    for (int i = 0; i < 500; ++i)
        rows.push_back({1000 + i, str("cliente %1").arg(i), QVariant::fromValue(base::Currency::fromRaw(i * 100))});
    EXPECT_EQ(q.execBatch(rows), 500);
    EXPECT_EQ(count(connection(), "ID >= 1000"), 500);

    // The third row repeats ID 1000 from the first batch. Rows 2000 and 2001 go in before the
    // error, which gives the batch something to undo.
    rows = {{2000, str("a"), 1}, {2001, str("b"), 2}, {1000, str("repetido"), 3}};
    try {
        q.execBatch(rows);
        FAIL() << "no error";
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.isKeyViolation());
        // The message counts rows from 1, so the element at index 2 is reported as "Linha 3".
        EXPECT_TRUE(e.message().startsWith(str("Linha 3"))) << e.message().toStdString();
    }
    EXPECT_EQ(count(connection(), "ID >= 2000"), 0);
}

// The data module writes in the connection's implicit transaction and commits later; a guard
// (or a batch) started meanwhile must neither discard nor commit that earlier work.
TEST_F(ConnectionTest, FailedBatchKeepsTheCallersUncommittedInsert)
{
    connection().commit();
    connection().execSQL(str("INSERT INTO T_CLI (ID, NOME) VALUES (50, 'pendente')"));
    db::Query q(connection());
    q.setSql(str("INSERT INTO T_CLI (ID) VALUES (:ID)"));
    // 51 and 52 are accepted, then 50 hits the caller's own pending row. The undo has to stop at
    // the start of the batch to leave that row in place.
    EXPECT_THROW(q.execBatch({{51}, {52}, {50}}), db::DatabaseError);
    EXPECT_EQ(count(connection(), "ID = 50"), 1) << "the earlier insert is still pending";
    EXPECT_EQ(count(connection(), "ID IN (51, 52)"), 0) << "the batch undid its own rows";
    EXPECT_TRUE(connection().inTransaction());
    connection().commit();
    // There is no connect() call here: the first count has to open the connection by itself.
    db::Connection other;
    other.setParams(database().params());
    EXPECT_EQ(count(other, "ID BETWEEN 50 AND 52"), 1);

    // A batch that succeeds leaves its rows pending with the earlier ones for the caller's commit.
    connection().execSQL(str("INSERT INTO T_CLI (ID) VALUES (53)"));
    EXPECT_EQ(q.execBatch({{54}, {55}}), 2);
    // Committing on the reading connection starts the next count in a new transaction, so the zero
    // comes from the writer's missing commit and not from an old view of the data.
    other.commit();
    EXPECT_EQ(count(other, "ID BETWEEN 53 AND 55"), 0);
    connection().commit();
    other.commit();
    // The caller's single commit publishes its own row 53 together with 54 and 55 from the batch.
    EXPECT_EQ(count(other, "ID BETWEEN 53 AND 55"), 3);
}

TEST_F(ConnectionTest, CommittedGuardOverPendingWorkLeavesItToTheCallersRollback)
{
    connection().commit();
    connection().execSQL(str("INSERT INTO T_CLI (ID) VALUES (60)"));
    {
        // Row 60 is already pending, so this guard does not own the transaction. Its commit() may
        // only keep row 61 beside row 60, and the decision stays with the caller.
        db::Transaction t(connection());
        connection().execSQL(str("INSERT INTO T_CLI (ID) VALUES (61)"));
        {
            db::Transaction inner(connection());
            connection().execSQL(str("INSERT INTO T_CLI (ID) VALUES (62)"));
        } // undone alone
        t.commit();
    }
    db::Connection other;
    other.setParams(database().params());
    EXPECT_EQ(count(other, "ID BETWEEN 60 AND 62"), 0) << "nothing committed by the guard";
    // The writer sees 60 and 61; row 62 was undone by the inner guard alone.
    EXPECT_EQ(count(connection(), "ID BETWEEN 60 AND 62"), 2);
    // The rollback also takes row 61, although its guard had committed.
    connection().rollback();
    EXPECT_EQ(count(connection(), "ID BETWEEN 60 AND 62"), 0);

    // After the caller's commit the next guard owns the transaction again and commits for real.
    connection().execSQL(str("INSERT INTO T_CLI (ID) VALUES (63)"));
    {
        // Row 63 is pending, so this commit still leaves 64 to the connection's commit below. Only
        // the guard for row 65 starts with nothing pending and ends the transaction itself.
        db::Transaction t(connection());
        connection().execSQL(str("INSERT INTO T_CLI (ID) VALUES (64)"));
        t.commit();
    }
    connection().commit();
    {
        db::Transaction t(connection());
        connection().execSQL(str("INSERT INTO T_CLI (ID) VALUES (65)"));
        t.commit();
    }
    EXPECT_FALSE(connection().inTransaction());
    other.commit();
    EXPECT_EQ(count(other, "ID BETWEEN 63 AND 65"), 3);
}

TEST_F(ConnectionTest, GuardWithNothingPendingCommitsForReal)
{
    // Reads, or a write the engine refused, leave nothing pending: the guard owns the transaction.
    const struct Case {
        // Null means that nothing runs before the guard.
        const char *before;
        int id;
    } cases[] = {
        {nullptr, 70},
        {"SELECT COUNT(*) FROM T_CLI", 71},
        {"INSERT INTO T_CLI (ID) VALUES (NULL)", 72},
    };
    db::Connection other;
    other.setParams(database().params());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        connection().commit();
        if (c.before) {
            // The refused insert of a null key is part of the set-up, so its error is swallowed.
            // What matters is that it leaves no pending work behind.
            try {
                connection().execSQL(str(c.before));
            } catch (const db::DatabaseError &) {
            }
        }
        {
            db::Transaction t(connection());
            connection().execSQL(str("INSERT INTO T_CLI (ID) VALUES (%1)").arg(c.id));
            t.commit();
        }
        EXPECT_FALSE(connection().inTransaction());
        other.commit();
        // Each round commits one more row, so ID 70 expects 1, 71 expects 2 and 72 expects 3. This
        // holds only while the cases stay in ascending order without gaps.
        EXPECT_EQ(count(other, "ID BETWEEN 70 AND 72"), c.id - 69);
    }
}

TEST_F(ConnectionTest, LostConnectionIsReopenedAndRunsTheAfterConnectHookAgain)
{
    db::Connection c;
    c.setParams(database().params());
    int connects = 0;
    // The hook counts the attachments made, so a silent reconnection shows up as a higher number.
    c.afterConnect = [&](db::Connection &) { ++connects; };
    c.connect();
    db::Query q(c);
    q.setSql(str("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    q.open();
    // CURRENT_CONNECTION is the same number that MON$ATTACHMENTS lists, which lets the other
    // connection pick out exactly this attachment.
    const qint64 id = q.field(0).asInt64();
    // The transaction is ended before the attachment is killed, so no unfinished work is lost with
    // it.
    c.commit();
    // Another attachment ends this one, as a server restart or a network failure would.
    connection().execSQL(str("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"), {{str("ID"), id}});
    connection().commit();
    q.close();
    // This opening meets the dead attachment. It must reconnect, run the hook a second time and
    // repeat the select, which then reports a different number.
    q.open();
    const qint64 second = q.field(0).asInt64();
    EXPECT_NE(second, id);
    EXPECT_EQ(connects, 2);

    // Lost again while idle: a unit of work started afterwards runs on a new attachment.
    c.commit();
    // The kill uses the second number, because the first attachment no longer exists.
    connection().execSQL(str("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"), {{str("ID"), second}});
    connection().commit();
    {
        db::Transaction t(c);
        c.execSQL(str("INSERT INTO T_CLI (ID, NOME) VALUES (40, 'depois da queda')"));
        t.commit();
    }
    EXPECT_EQ(connects, 3);
    // Seeing row 40 from the other connection shows that the guard's work was committed on the new
    // attachment and not lost with the old one.
    EXPECT_EQ(count(connection(), "ID = 40"), 1);
}

TEST_F(ConnectionTest, OpeningAMissingFileFailsWithTheEnginesMessage)
{
    db::Connection c;
    c.params().database = database().path() + str(".nao-existe");
    try {
        c.connect();
        FAIL() << "connected";
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(str("No such file"))) << e.message().toStdString();
    }
    // A failed connect must not leave the object looking connected.
    EXPECT_FALSE(c.connected());
}

TEST_F(ConnectionTest, BackupIsRestoredByGbakWithTheSameRows)
{
    // The accents and the two decimals show whether text encoding and numeric scale survive the
    // backup and the restore.
    connection().execSQL(str("INSERT INTO T_CLI (ID, NOME, VALOR) VALUES (30, 'José Ação', 12.34)"));
    // The backup must find this row committed, because it is given connection parameters and not
    // this connection's transaction.
    connection().commit();
    testsupport::TempDir dir;
    const QString backup = dir.file(str("copia.fbk"));
    QStringList progress;
    db::backupDatabase(database().params(), backup, [&](const QString &line) { progress.append(line); });
    EXPECT_GT(progress.size(), 5);
    ASSERT_TRUE(QFile::exists(backup));

    const QString restored = dir.file(str("restaurado.fdb"));
    QProcess gbak;
    gbak.start(str("gbak"), {str("-c"), backup, restored, str("-user"), str("SYSDBA")});
    // ASSERT stops the test here, because everything below opens the file that gbak creates.
    ASSERT_TRUE(gbak.waitForFinished(60000));
    ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAllStandardError().toStdString();
    db::Connection copy;
    copy.params().database = restored;
    copy.connect();
    db::Query q(copy);
    q.setSql(str("SELECT NOME, VALOR FROM T_CLI WHERE ID = 30"));
    q.open();
    EXPECT_EQ(q.fieldByName(str("NOME")).asString(), str("José Ação"));
    EXPECT_EQ(q.fieldByName(str("VALOR")).asString(), str("12,34"));
    EXPECT_EQ(count(copy), count(connection()));
    // The copy has to let go of the file before the restore below replaces it.
    copy.disconnect();

    // Our own restore replaces a file; a backup to a folder that does not exist fails with the text.
    db::ConnectionParams target = database().params();
    target.database = restored;
    connection().execSQL(str("DELETE FROM T_CLI WHERE ID = 30"));
    connection().commit();
    QStringList restoreLines;
    // The third argument allows an existing file to be replaced. With false, the same call further
    // down must throw.
    db::restoreDatabase(target, backup, true, [&](const QString &line) { restoreLines.append(line); });
    EXPECT_FALSE(restoreLines.isEmpty());
    db::Connection again;
    again.setParams(target);
    EXPECT_EQ(count(again, "ID = 30"), 1);
    again.disconnect();
    EXPECT_THROW(db::restoreDatabase(target, backup, false), db::DatabaseError); // exists, not replaced
    try {
        // The target folder was never created, so the backup cannot write its file.
        db::backupDatabase(database().params(), dir.file(str("nao/existe/x.fbk")));
        FAIL() << "no error";
    } catch (const db::DatabaseError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

} // namespace

#include "platform/db/FbSession.h"

namespace {

// The expected form is host/port:path, and each part that is left out takes its separator with it.
TEST(ConnectionString, EmptyServerOpensTheFileOtherwiseHostPortAndPath)
{
    db::ConnectionParams p;
    p.database = QString::fromUtf8("/dados/DADOS.FDB");
    EXPECT_EQ(db::fb::connectionString(p), QByteArray("/dados/DADOS.FDB"));
    // The spaces around the host must be trimmed. The port was not set here, so 3050 comes from
    // the default of the parameters.
    p.server = QString::fromUtf8(" 192.168.0.10 ");
    EXPECT_EQ(db::fb::connectionString(p), QByteArray("192.168.0.10/3050:/dados/DADOS.FDB"));
    // An empty port drops "/3050" and leaves only the colon before the path. The colon in the
    // drive letter C: is part of the path and stays as it is.
    p.port.clear();
    p.database = QString::fromUtf8("C:\\Sistema\\Dados\\DADOS.FDB");
    EXPECT_EQ(db::fb::connectionString(p), QByteArray("192.168.0.10:C:\\Sistema\\Dados\\DADOS.FDB"));
}

} // namespace

namespace {

class DdlTest : public testsupport::DatabaseTest {};

// Firebird refuses to alter or drop a table that is still in use, so this test checks that an
// earlier read does not keep hold of it once the query is closed and the transaction is committed.
TEST_F(DdlTest, TableReadBeforeCanBeAlteredAndDroppedOnTheSameConnection)
{
    db::Connection &c = connection();
    c.execSQL(QStringLiteral("CREATE TABLE T_DDL (A INTEGER NOT NULL PRIMARY KEY)"));
    c.commit();
    db::Query q(c);
    q.setSql(QStringLiteral("SELECT * FROM T_DDL"));
    q.open();
    q.close();
    // Both steps count: close() ends the read, and the commit ends the transaction it ran in
    // before the ALTER.
    c.commit();
    c.execSQL(QStringLiteral("ALTER TABLE T_DDL ADD B VARCHAR(10)"));
    c.commit();
    // The SQL text is the same as before, yet the query must describe its columns afresh. A
    // remembered layout would still report one field instead of A and B.
    q.open();
    EXPECT_EQ(q.fieldCount(), 2);
    // Writing through the dataset checks that the insert it builds also knows the new column B.
    q.append();
    q.fieldByName(QStringLiteral("A")).setAsInteger(1);
    q.fieldByName(QStringLiteral("B")).setAsString(QStringLiteral("novo"));
    q.post();
    q.close();
    c.commit();
    c.execSQL(QStringLiteral("DROP TABLE T_DDL"));
    c.commit();
}

} // namespace
