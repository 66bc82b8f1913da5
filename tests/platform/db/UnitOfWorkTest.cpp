// Units of work on the real engine: run again whole when another connection changed the same row
// meanwhile, a bounded lock wait that ends in a message, commits refused inside a unit, a unit
// inside a guard left to its owner; and key retries that give back what a refused try claimed.
#include "platform/db/NextKey.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/UnitOfWork.h"
#include "support/TestDatabase.h"

#include <QDeadlineTimer>
#include <QThread>

#include <memory>
#include <thread>

namespace {

QString str(const char *s) { return QString::fromUtf8(s); }

class UnitOfWorkTest : public testsupport::DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db::ScriptRunner(connection()).run(str("CREATE TABLE T_SALDO (ID INTEGER NOT NULL PRIMARY KEY, VALOR INTEGER);\n"
                                               "CREATE TABLE T_MOVE (ID INTEGER NOT NULL PRIMARY KEY);\n"
                                               "CREATE TABLE T_PEDIDO (NUMERO INTEGER NOT NULL PRIMARY KEY);"));
    }
    void SetUp() override
    {
        connection().rollback();
        for (const char *t : {"T_SALDO", "T_MOVE", "T_PEDIDO"})
            connection().execSQL(str("DELETE FROM %1").arg(str(t)));
        connection().execSQL(str("INSERT INTO T_SALDO (ID, VALOR) VALUES (1, 0)"));
        connection().commit();
    }
    void TearDown() override { db::setLockTimeoutSeconds(10); }
    std::unique_ptr<db::Connection> outra()
    {
        auto c = std::make_unique<db::Connection>();
        c->setParams(database().params());
        c->connect();
        return c;
    }
    static int inteiro(db::Connection &c, const QString &sql)
    {
        db::Query q(c);
        q.setSql(sql);
        q.open();
        return int(q.field(0).asInteger());
    }
    int saldo()
    {
        auto c = outra();
        return inteiro(*c, str("SELECT VALOR FROM T_SALDO WHERE ID = 1"));
    }
    // Waits until a statement containing `trecho` runs on another attachment (blocked on a lock).
    bool aguardaEspera(const QString &trecho)
    {
        auto monitor = outra();
        const QDeadlineTimer limite(std::chrono::minutes(1));
        while (!limite.hasExpired()) {
            db::Query q(*monitor);
            q.setSql(str("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                         "AND MON$SQL_TEXT CONTAINING :T"));
            q.paramByName(str("T")).setAsString(trecho);
            q.open();
            const bool visto = q.field(0).asInteger() > 0;
            q.close();
            monitor->commit();
            if (visto)
                return true;
            QThread::yieldCurrentThread();
        }
        return false;
    }
};

// A read followed by a write from what was read: the other terminal's committed change would be
// lost if only the write ran again, so the whole unit runs again and adds to it.
TEST_F(UnitOfWorkTest, UpdateConflictRunsTheWholeUnitAgainOnWhatTheOtherCommitted)
{
    auto outro = outra();
    outro->execSQL(str("UPDATE T_SALDO SET VALOR = 10 WHERE ID = 1")); // held, not committed yet
    auto terminal = outra();
    const qint64 antes = db::unitOfWorkFigures().conflictsRetried;
    int execucoes = 0;
    QString erro;
    std::thread fio([&] {
        try {
            db::unitOfWork(*terminal, [&] {
                ++execucoes;
                const int lido = inteiro(*terminal, str("SELECT VALOR FROM T_SALDO WHERE ID = 1"));
                terminal->execSQL(str("INSERT INTO T_MOVE (ID) VALUES (1)"));
                terminal->execSQL(str("UPDATE T_SALDO SET VALOR = %1 + 1 WHERE ID = 1").arg(lido));
            });
        } catch (const db::DatabaseError &e) {
            erro = e.message();
        }
    });
    const bool esperou = aguardaEspera(str("UPDATE T_SALDO"));
    outro->commit();
    fio.join();
    ASSERT_TRUE(esperou);
    EXPECT_EQ(erro, QString());
    EXPECT_EQ(execucoes, 2);
    EXPECT_EQ(saldo(), 11) << "the second run read the other terminal's 10";
    EXPECT_EQ(inteiro(*outra(), str("SELECT COUNT(*) FROM T_MOVE")), 1) << "the first run's insert was undone with it";
    EXPECT_EQ(db::unitOfWorkFigures().conflictsRetried - antes, 1);
}

// A terminal that holds a row without end (a transaction left open) never freezes another: the
// wait ends at the lock time-out, the unit tries once more, then gives up with a message of ours
// and nothing of its work stays.
TEST_F(UnitOfWorkTest, LockHeldByAnotherTerminalEndsInAMessageWithTheWorkRolledBack)
{
    auto outro = outra();
    outro->execSQL(str("UPDATE T_SALDO SET VALOR = 5 WHERE ID = 1"));
    db::setLockTimeoutSeconds(2);
    auto terminal = outra();
    int execucoes = 0;
    try {
        db::unitOfWork(*terminal, [&] {
            ++execucoes;
            terminal->execSQL(str("INSERT INTO T_MOVE (ID) VALUES (7)"));
            terminal->execSQL(str("UPDATE T_SALDO SET VALOR = VALOR + 1 WHERE ID = 1"));
        });
        ADD_FAILURE() << "no error";
    } catch (const db::DatabaseError &e) {
        EXPECT_EQ(e.message(), str("Outro terminal está usando os mesmos registros há mais de 2 segundos. A operação foi "
                                   "desfeita; tente novamente."));
    }
    EXPECT_EQ(execucoes, db::kLockTimeoutAttempts);
    EXPECT_FALSE(terminal->hasPendingWork());
    outro->rollback();
    EXPECT_EQ(inteiro(*outra(), str("SELECT COUNT(*) FROM T_MOVE")), 0);
    EXPECT_EQ(saldo(), 0);
}

TEST_F(UnitOfWorkTest, CommitInsideAUnitIsRefusedAndTheUnitRolledBack)
{
    EXPECT_THROW(db::unitOfWork(connection(),
                                [&] {
                                    connection().execSQL(str("INSERT INTO T_MOVE (ID) VALUES (1)"));
                                    connection().commit();
                                }),
                 db::DatabaseError);
    EXPECT_FALSE(connection().inTransaction());
    EXPECT_EQ(inteiro(*outra(), str("SELECT COUNT(*) FROM T_MOVE")), 0);
    // Outside a unit the connection commits as always.
    connection().execSQL(str("INSERT INTO T_MOVE (ID) VALUES (2)"));
    connection().commit();
    EXPECT_EQ(inteiro(*outra(), str("SELECT COUNT(*) FROM T_MOVE")), 1);
}

// Inside a guard or another unit the unit is a part of the owner's: it commits nothing. Over
// writes pending without a guard it commits them with its own, as the callers that commit
// explicitly expect.
TEST_F(UnitOfWorkTest, InsideAGuardOrAUnitTheOwnerCommitsOverPendingWritesTheUnitDoes)
{
    db::unitOfWork(connection(), [&] {
        connection().execSQL(str("INSERT INTO T_MOVE (ID) VALUES (10)"));
        db::unitOfWork(connection(), [&] { connection().execSQL(str("INSERT INTO T_MOVE (ID) VALUES (11)")); });
        EXPECT_EQ(inteiro(*outra(), str("SELECT COUNT(*) FROM T_MOVE")), 0);
    });
    EXPECT_EQ(inteiro(*outra(), str("SELECT COUNT(*) FROM T_MOVE")), 2);
    connection().execSQL(str("DELETE FROM T_MOVE"));
    connection().commit();
    {
        db::Transaction dono(connection());
        db::unitOfWork(connection(), [&] { connection().execSQL(str("INSERT INTO T_MOVE (ID) VALUES (1)")); });
        EXPECT_EQ(inteiro(*outra(), str("SELECT COUNT(*) FROM T_MOVE")), 0);
        dono.commit();
    }
    EXPECT_EQ(inteiro(*outra(), str("SELECT COUNT(*) FROM T_MOVE")), 1);
    connection().execSQL(str("INSERT INTO T_MOVE (ID) VALUES (2)"));
    db::unitOfWork(connection(), [&] { connection().execSQL(str("INSERT INTO T_MOVE (ID) VALUES (3)")); });
    EXPECT_FALSE(connection().hasPendingWork());
    EXPECT_EQ(inteiro(*outra(), str("SELECT COUNT(*) FROM T_MOVE")), 3);
}

// A number claimed in a refused try is given back before the next try claims another, also
// inside the caller's pending work: a kept claim is one another terminal waits on.
TEST_F(UnitOfWorkTest, KeyRetryGivesBackTheClaimOfTheRefusedTry)
{
    auto outro = outra();
    outro->execSQL(str("INSERT INTO T_MOVE (ID) VALUES (1)"));
    outro->commit();
    connection().execSQL(str("UPDATE T_SALDO SET VALOR = 3 WHERE ID = 1")); // the caller's pending work
    int tentativa = 0;
    db::retryOnKeyViolation(connection(), [&] {
        ++tentativa;
        connection().execSQL(str("INSERT INTO T_PEDIDO (NUMERO) VALUES (%1)").arg(100 + tentativa));
        connection().execSQL(str("INSERT INTO T_MOVE (ID) VALUES (%1)").arg(tentativa));
    });
    EXPECT_EQ(tentativa, 2);
    connection().commit();
    EXPECT_EQ(inteiro(*outra(), str("SELECT COUNT(*) FROM T_PEDIDO")), 1) << "claim 101 was given back";
    EXPECT_EQ(inteiro(*outra(), str("SELECT MIN(NUMERO) FROM T_PEDIDO")), 102);
    EXPECT_EQ(saldo(), 3);
}

} // namespace
