// The one transaction guard: its savepoint mode, which never commits, commits and rollbacks
// refused inside it, and savepoint levels that belong to each connection.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/UnitOfWork.h"
#include "support/TestDatabase.h"

#include <functional>
#include <memory>
#include <optional>

namespace {

QString str(const char *s) { return QString::fromUtf8(s); }

class TransactionTest : public testsupport::DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db::ScriptRunner(connection()).run(str("CREATE TABLE T_GUARDA (ID INTEGER NOT NULL PRIMARY KEY);"));
    }
    void SetUp() override
    {
        connection().rollback();
        connection().execSQL(str("DELETE FROM T_GUARDA"));
        connection().commit();
        m_other.setParams(database().params());
        m_other.connect();
    }
    void insert(db::Connection &c, int id) { c.execSQL(str("INSERT INTO T_GUARDA (ID) VALUES (%1)").arg(id)); }
    // The ids `c` sees, in order.
    QList<int> ids(db::Connection &c)
    {
        db::Query q(c);
        q.setSql(str("SELECT ID FROM T_GUARDA ORDER BY ID"));
        q.open();
        QList<int> r;
        for (q.first(); !q.eof(); q.next())
            r << int(q.field(0).asInteger());
        return r;
    }
    QList<int> committed()
    {
        m_other.commit();
        return ids(m_other);
    }
    db::Connection m_other;
};

TEST_F(TransactionTest, SavepointNeverCommitsEvenWithNothingPending)
{
    {
        db::Savepoint sp(connection());
        insert(connection(), 1);
        sp.commit();
    }
    EXPECT_TRUE(connection().inTransaction());
    EXPECT_EQ(committed(), QList<int>{}) << "the work waits for the caller's commit";
    EXPECT_EQ(ids(connection()), QList<int>{1});
    connection().commit();
    EXPECT_EQ(committed(), QList<int>{1});
}

TEST_F(TransactionTest, SavepointRollbackUndoesOnlyItsOwnWork)
{
    const struct Case {
        const char *name;
        bool earlierWrite;   // the caller has a write pending without a guard
        bool insideUnit;     // ... or the savepoint runs inside a unit-of-work guard
    } cases[] = {{"nothing pending", false, false}, {"pending write", true, false}, {"inside a unit", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        connection().execSQL(str("DELETE FROM T_GUARDA"));
        connection().commit();
        std::optional<db::Transaction> unit;
        if (c.insideUnit)
            unit.emplace(connection());
        if (c.earlierWrite || c.insideUnit)
            insert(connection(), 10);
        {
            db::Savepoint sp(connection());
            insert(connection(), 11);
            {
                db::Savepoint inner(connection());
                insert(connection(), 12);
                inner.commit();
            }
        } // no commit: 11 and 12 go, 10 stays
        EXPECT_EQ(ids(connection()), (c.earlierWrite || c.insideUnit) ? QList<int>{10} : QList<int>{});
        if (unit)
            unit->commit();
        else
            connection().commit();
        EXPECT_EQ(committed(), (c.earlierWrite || c.insideUnit) ? QList<int>{10} : QList<int>{});
    }
}

// Inside any open guard the whole transaction cannot be ended by anyone but the guard's owner: a
// commit or rollback there raises, naming where the guard was opened, and the guard then undoes
// everything, so a helper's commit never keeps half of a unit.
TEST_F(TransactionTest, CommitOrRollbackInsideAnOpenGuardRaisesNamingTheGuard)
{
    const struct Case {
        const char *name;
        std::function<void(db::Connection &)> ends;
    } ends[] = {{"commit", [](db::Connection &c) { c.commit(); }},
                {"commitRetaining", [](db::Connection &c) { c.commitRetaining(); }},
                {"rollback", [](db::Connection &c) { c.rollback(); }},
                {"rollbackRetaining", [](db::Connection &c) { c.rollbackRetaining(); }}};
    const struct Guard {
        const char *name;
        std::function<void(db::Connection &, const std::function<void()> &)> runs;
    } guards[] = {
        {"unit", [](db::Connection &c, const std::function<void()> &f) { db::Transaction t(c); f(); t.commit(); }},
        {"savepoint", [](db::Connection &c, const std::function<void()> &f) { db::Savepoint t(c); f(); t.commit(); }},
        {"unit of work", [](db::Connection &c, const std::function<void()> &f) { db::unitOfWork(c, f); }},
        {"nested", [](db::Connection &c, const std::function<void()> &f) {
             db::Transaction dono(c);
             db::Savepoint parte(c);
             f();
             parte.commit();
             dono.commit();
         }},
    };
    for (const Guard &g : guards) {
        for (const Case &e : ends) {
            SCOPED_TRACE(std::string(g.name) + " / " + e.name);
            QString message;
            try {
                g.runs(connection(), [&] {
                    insert(connection(), 20);
                    e.ends(connection()); // a helper that ends the transaction by itself
                    insert(connection(), 21);
                });
                ADD_FAILURE() << "the guard's work was ended from inside";
            } catch (const db::DatabaseError &erro) {
                message = erro.message();
            }
            EXPECT_TRUE(message.contains(str("tests/platform/db/TransactionTest.cpp:"))) << message.toStdString();
            EXPECT_FALSE(connection().insideGuard());
            connection().commit(); // the savepoint guard's own transaction, if it started one
            EXPECT_EQ(committed(), QList<int>{}) << "nothing of the guard's work stays";
        }
    }
    // Once the guards are gone the connection commits as always.
    insert(connection(), 22);
    connection().commit();
    EXPECT_EQ(committed(), QList<int>{22});
}

// A guard whose transaction ended under it (its attachment was lost and connected again) cannot
// report its work as kept: its commit raises, and the connection goes on.
TEST_F(TransactionTest, GuardCommitAfterItsTransactionEndedRaises)
{
    {
        db::Transaction t(connection());
        insert(connection(), 30);
        connection().disconnect();
        EXPECT_THROW(t.commit(), db::DatabaseError);
    }
    connection().connect();
    EXPECT_EQ(committed(), QList<int>{});
    insert(connection(), 31);
    connection().commit();
    EXPECT_EQ(committed(), QList<int>{31});
}

// Savepoint levels are counted per connection: guards of two connections that end out of order
// never take each other's names, so each rollback still reaches its own savepoint.
TEST_F(TransactionTest, GuardsOfTwoConnectionsInterleavedKeepTheirOwnSavepoints)
{
    insert(connection(), 30); // pending on the first connection
    insert(m_other, 40);      // pending on the second
    auto a = std::make_unique<db::Savepoint>(connection());
    {
        db::Savepoint b(m_other);
        insert(m_other, 41);
        a.reset(); // the first connection's guard ends before the second's
        {
            db::Savepoint b2(m_other);
            insert(m_other, 42);
            b2.commit();
        }
    } // b rolls back 41 and 42, and only them
    EXPECT_EQ(ids(m_other), QList<int>{40});
    m_other.commit();
    connection().commit();
    EXPECT_EQ(committed(), (QList<int>{30, 40}));
}

} // namespace
