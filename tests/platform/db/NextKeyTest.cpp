// Keys numbered as maximum plus one or by a sequence: per table and per parent, and many
// connections inserting at once on the real engine, none of them losing a row or sharing a key.
#include "platform/db/NextKey.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "support/TestDatabase.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

QString str(const char *s) { return QString::fromUtf8(s); }

const db::NumberedKey kChave{str("T_CHAVE"), str("ID"), {}, {}, {}};
const db::NumberedKey kChaveSequencia{str("T_CHAVE"), str("ID"), {}, {}, str("GEN_T_CHAVE")};

class NextKeyTest : public testsupport::DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db::ScriptRunner(connection()).run(str("CREATE TABLE T_CHAVE (ID INTEGER NOT NULL PRIMARY KEY, DONO INTEGER);\n"
                                               "CREATE TABLE T_ITEM (PAI INTEGER NOT NULL, ITEM INTEGER NOT NULL,"
                                               " PRIMARY KEY (PAI, ITEM));\n"
                                               "CREATE SEQUENCE GEN_T_CHAVE;"));
    }
    void SetUp() override
    {
        connection().rollback();
        connection().execSQL(str("DELETE FROM T_CHAVE"));
        connection().execSQL(str("DELETE FROM T_ITEM"));
        connection().commit();
        connection().execSQL(str("ALTER SEQUENCE GEN_T_CHAVE RESTART WITH 0"));
        connection().commit();
    }
    static void insere(db::Connection &c, int id, int dono = 0)
    {
        c.execSQL(str("INSERT INTO T_CHAVE (ID, DONO) VALUES (:ID, :DONO)"), {{str("ID"), id}, {str("DONO"), dono}});
    }
    int conta(const char *sql)
    {
        db::Query q(connection());
        q.setSql(str(sql));
        q.open();
        return int(q.field(0).asInteger());
    }
    std::unique_ptr<db::Connection> outra()
    {
        auto c = std::make_unique<db::Connection>();
        c->setParams(database().params());
        c->connect();
        return c;
    }
};

TEST_F(NextKeyTest, LargestPlusOnePerTableAndPerParent)
{
    EXPECT_EQ(db::nextKey(connection(), kChave), 1) << "empty table";
    for (int id : {2, 41})
        insere(connection(), id);
    EXPECT_EQ(db::nextKey(connection(), kChave), 42) << "own pending rows count, gaps are not reused";
    for (auto [pai, item] : {std::pair{10, 1}, {10, 5}, {11, 1}})
        connection().execSQL(str("INSERT INTO T_ITEM (PAI, ITEM) VALUES (%1, %2)").arg(pai).arg(item));
    const auto item = [](const QVariant &pai) { return db::NumberedKey{str("T_ITEM"), str("ITEM"), str("PAI"), pai, {}}; };
    EXPECT_EQ(db::nextKey(connection(), item(10)), 6);
    EXPECT_EQ(db::nextKey(connection(), item(11)), 2);
    EXPECT_EQ(db::nextKey(connection(), item(12)), 1) << "a parent without items";
    EXPECT_EQ(db::nextKey(connection(), item(str("10"))), 6) << "the parent value is bound, also as text";
    connection().rollback();
}

TEST_F(NextKeyTest, RefusedTryIsUndoneAloneAndTheNextKeyTaken)
{
    auto c2 = outra();
    insere(*c2, 1);
    c2->commit();
    insere(connection(), 50, 7); // the caller's own pending work
    int tentativas = 0;
    const int usada = db::insertWithNextKey(connection(), kChave, [&](int id) {
        // The first try writes a second row, then hits a taken key, as after a stale read.
        connection().execSQL(str("INSERT INTO T_ITEM (PAI, ITEM) VALUES (1, %1)").arg(tentativas));
        insere(connection(), ++tentativas == 1 ? 1 : id);
    });
    EXPECT_EQ(tentativas, 2);
    EXPECT_EQ(usada, 51);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM T_ITEM"), 1) << "the refused try left nothing";
    EXPECT_EQ(conta("SELECT COUNT(*) FROM T_CHAVE WHERE DONO = 7"), 1) << "the caller's pending row stays";
    connection().commit();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM T_CHAVE"), 3);
}

// The usual unit of work: a guard opened, the numbered row its first write. A refused try starts
// the guard's transaction afresh (a refused insert must not share a transaction with the next),
// and the guard's commit still stores the row.
TEST_F(NextKeyTest, RefusedTryUnderAGuardThatWroteNothingRestartsTheGuardsTransaction)
{
    auto c2 = outra();
    insere(*c2, 1);
    c2->commit();
    db::Transaction unidade(connection());
    int tentativas = 0;
    const int usada = db::insertWithNextKey(connection(), kChave, [&](int id) {
        connection().execSQL(str("INSERT INTO T_ITEM (PAI, ITEM) VALUES (1, %1)").arg(tentativas));
        insere(connection(), ++tentativas == 1 ? 1 : id, 7); // the first try as after a stale read
    });
    EXPECT_EQ(tentativas, 2);
    EXPECT_EQ(usada, 2);
    unidade.commit();
    db::Query q(*c2);
    q.setSql(str("SELECT (SELECT COUNT(*) FROM T_CHAVE WHERE DONO = 7), (SELECT COUNT(*) FROM T_ITEM) FROM RDB$DATABASE"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 1) << "committed by the guard";
    EXPECT_EQ(q.field(1).asInteger(), 1) << "the refused try left nothing";
}

// A key with a sequence: numbers come from it, not from the table; when a writer that numbers by
// the maximum took the number, the sequence moves up past the table and the insert goes on.
TEST_F(NextKeyTest, SequenceGivesTheNumbersAndCatchesUpWithTheTable)
{
    EXPECT_EQ(db::insertWithNextKey(connection(), kChaveSequencia, [&](int id) { insere(connection(), id); }), 1);
    connection().commit();
    auto c2 = outra();
    for (int id : {2, 3, 9})
        insere(*c2, id); // written by the maximum, beyond the sequence
    c2->commit();
    int tentativas = 0;
    const int usada = db::insertWithNextKey(connection(), kChaveSequencia, [&](int id) {
        ++tentativas;
        insere(connection(), id);
    });
    EXPECT_EQ(tentativas, 2) << "2 was taken";
    EXPECT_EQ(usada, 10);
    connection().commit();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM T_CHAVE"), 5);
    EXPECT_EQ(conta("SELECT GEN_ID(GEN_T_CHAVE, 0) FROM RDB$DATABASE"), 10);
}

TEST_F(NextKeyTest, OtherErrorsReachTheCallerAtOnce)
{
    int tentativas = 0;
    EXPECT_THROW(db::insertWithNextKey(connection(), kChave,
                                       [&](int) {
                                           ++tentativas;
                                           connection().execSQL(str("INSERT INTO T_CHAVE (ID) VALUES (NULL)"));
                                       }),
                 db::DatabaseError);
    EXPECT_EQ(tentativas, 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM T_CHAVE"), 0);
}

// A violation of another unique column is not a lost race: the number does not move, so the
// second refusal of the same number reaches the caller instead of a long loop.
TEST_F(NextKeyTest, ViolationOfAnotherUniqueColumnStopsAtTheSecondTry)
{
    connection().execSQL(str("INSERT INTO T_ITEM (PAI, ITEM) VALUES (1, 1)"));
    connection().commit();
    int tentativas = 0;
    try {
        db::insertWithNextKey(connection(), kChave, [&](int id) {
            ++tentativas;
            insere(connection(), id);
            connection().execSQL(str("INSERT INTO T_ITEM (PAI, ITEM) VALUES (1, 1)"));
        });
        ADD_FAILURE() << "sem exceção";
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.isKeyViolation());
    }
    EXPECT_EQ(tentativas, 2);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM T_CHAVE"), 0) << "each refused try is undone";
}

// Sixteen terminals insert at once, each on its own connection and committing each row: every
// insert is kept and no two share a key.
TEST_F(NextKeyTest, SixteenConcurrentWritersLoseNoInsert)
{
    constexpr int kEscritores = 16;
    constexpr int kPorEscritor = 15;
    std::vector<std::unique_ptr<db::Connection>> conexoes;
    for (int i = 0; i < kEscritores; ++i)
        conexoes.push_back(outra());
    std::vector<QList<int>> chaves(kEscritores);
    std::vector<QString> erros(kEscritores);
    std::vector<std::thread> escritores;
    for (int w = 0; w < kEscritores; ++w) {
        escritores.emplace_back([&, w] {
            db::Connection &c = *conexoes[size_t(w)];
            try {
                for (int i = 0; i < kPorEscritor; ++i) {
                    // Half the writers number their row as the first write of a guarded unit.
                    std::optional<db::Transaction> unidade;
                    if (w % 2 == 0)
                        unidade.emplace(c);
                    chaves[size_t(w)] << db::insertWithNextKey(c, kChave, [&](int id) { insere(c, id, w); });
                    if (unidade)
                        unidade->commit();
                    else
                        c.commit();
                }
            } catch (const base::Error &e) {
                erros[size_t(w)] = e.message();
                c.rollback();
            }
        });
    }
    for (std::thread &t : escritores)
        t.join();
    QSet<int> todas;
    for (int w = 0; w < kEscritores; ++w) {
        SCOPED_TRACE(w);
        EXPECT_EQ(erros[size_t(w)], QString());
        EXPECT_EQ(chaves[size_t(w)].size(), kPorEscritor);
        todas.unite(QSet<int>(chaves[size_t(w)].begin(), chaves[size_t(w)].end()));
    }
    EXPECT_EQ(todas.size(), kEscritores * kPorEscritor) << "two writers got the same key";
    connection().commit();
    // Each key a writer was told it got holds that writer's row: an insert reported as done and
    // then dropped by the engine shows here as a key owned by another writer or by no one.
    db::Query q(connection());
    q.setSql(str("SELECT ID, DONO FROM T_CHAVE"));
    q.open();
    QHash<int, int> dono;
    for (; !q.eof(); q.next())
        dono.insert(int(q.field(0).asInteger()), int(q.field(1).asInteger()));
    for (int w = 0; w < kEscritores; ++w)
        for (int id : chaves[size_t(w)])
            EXPECT_EQ(dono.value(id, -1), w) << "key " << id << " given to writer " << w;
    EXPECT_EQ(conta("SELECT COUNT(*) FROM T_CHAVE"), kEscritores * kPorEscritor);
    EXPECT_EQ(conta("SELECT MAX(ID) FROM T_CHAVE"), kEscritores * kPorEscritor) << "keys run without gaps";
}

} // namespace
