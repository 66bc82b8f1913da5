// The SQLite driver behind Connection and Query: values, expressions, transactions, write-back, errors.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteSession.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace db;

namespace {

// Runs the SQLite driver through the same Connection and Query classes an application would use,
// on real files in a temporary folder. The fixture creates and commits one table, and the tests
// write through execSQL, parameters or an edited Query, then read back through a fresh Query or a
// second connection. A write opens a transaction that stays open until commit or rollback, so what
// the second connection sees tells committed work from pending work. The last test opens
// connections without the fixture, to check which file names are accepted.
std::unique_ptr<Connection> openSqlite(const QString &file)
{
    auto c = std::make_unique<Connection>(driver::createSqliteSession());
    c->params().database = file;
    c->connect();
    return c;
}

// GoogleTest builds a new fixture for each test, so each starts with its own file and an empty
// produto table.
class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = openSqlite(dir.file(QStringLiteral("loja.db")));
        // SQLite does not enforce declared types, but the tests expect field kinds and sizes to
        // follow them, so changing a type here changes what they check. An integer primary key is
        // SQLite's row id, which is filled in when an insert leaves it out.
        conn->execSQL(QStringLiteral(
            "create table produto (codigo integer primary key, descricao varchar(60) not null, preco numeric(15,4),"
            " peso double precision, validade date, hora time, alterado timestamp, ativo boolean, foto blob,"
            " obs text default 'nada')"));
        // Without this commit, a rollback inside a test would take the table away too.
        conn->commit();
    }

    // Declared before conn, so it is destroyed after it: the database is closed before its folder
    // goes.
    testsupport::TempDir dir;
    std::unique_ptr<Connection> conn;
};

} // namespace

TEST_F(SqliteTest, EveryParameterKind_ReadsBackExactly)
{
    Query ins(*conn);
    ins.setSql(QStringLiteral("insert into produto (codigo, descricao, preco, peso, validade, hora, alterado, ativo, foto)"
                              " values (:codigo, :descricao, :preco, :peso, :validade, :hora, :alterado, :ativo, :foto)"));
    // The length is given because the first byte is zero and would end the text at once. The six
    // bytes are 00, 01, FF and the letters p, n, g.
    const QByteArray foto("\x00\x01\xFFpng", 6);
    ins.paramByName(QStringLiteral("codigo")).setAsInteger(7);
    ins.paramByName(QStringLiteral("descricao")).setAsString(QStringLiteral("Pão de açúcar"));
    // The value is scaled by ten to the minus four: -12345.6789, which uses all four decimals of
    // the column.
    ins.paramByName(QStringLiteral("preco")).setAsCurrency(base::Currency::fromScaled(-123456789, -4));
    ins.paramByName(QStringLiteral("peso")).setAsFloat(0.125);
    ins.paramByName(QStringLiteral("validade")).setAsDate(QDate(2026, 2, 28));
    // The 250 milliseconds are there to show that fractions of a second survive storage.
    ins.paramByName(QStringLiteral("hora")).setAsTime(QTime(23, 59, 58, 250));
    ins.paramByName(QStringLiteral("alterado")).setAsDateTime(QDateTime(QDate(2025, 12, 31), QTime(8, 5, 9)));
    ins.paramByName(QStringLiteral("ativo")).setAsBoolean(true);
    ins.paramByName(QStringLiteral("foto")).setAsBlob(foto);
    EXPECT_EQ(ins.execSQL(), 1);
    conn->commit();

    Query q(*conn);
    q.setSql(QStringLiteral("select * from produto where codigo = :codigo"));
    q.paramByName(QStringLiteral("codigo")).setAsInteger(7);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("descricao")).asString(), QStringLiteral("Pão de açúcar"));
    // The size is the declared 60, not the 13 characters stored.
    EXPECT_EQ(q.fieldByName(QStringLiteral("descricao")).size(), 60);
    EXPECT_EQ(q.fieldByName(QStringLiteral("preco")).dataType(), FieldType::Numeric);
    EXPECT_EQ(q.fieldByName(QStringLiteral("preco")).asCurrency(), base::Currency::fromScaled(-123456789, -4));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("peso")).asFloat(), 0.125);
    EXPECT_EQ(q.fieldByName(QStringLiteral("validade")).asDate(), QDate(2026, 2, 28));
    EXPECT_EQ(q.fieldByName(QStringLiteral("hora")).asTime(), QTime(23, 59, 58, 250));
    EXPECT_EQ(q.fieldByName(QStringLiteral("alterado")).asDateTime(), QDateTime(QDate(2025, 12, 31), QTime(8, 5, 9)));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("ativo")).asBoolean());
    EXPECT_EQ(q.fieldByName(QStringLiteral("foto")).asBytes(), foto);
    // The insert leaves obs out, so the column default answers.
    EXPECT_EQ(q.fieldByName(QStringLiteral("obs")).asString(), QStringLiteral("nada"));
    // SQLite integers hold up to 64 bits, so even a column declared integer is reported as BigInt.
    EXPECT_EQ(q.fieldByName(QStringLiteral("codigo")).dataType(), FieldType::BigInt);
}

TEST_F(SqliteTest, NumericColumn_KeepsFourDecimalsOfMoneyExactly)
{
    // Amounts that a binary double does not hold exactly still come back to the last digit.
    const qint64 cases[] = {1, 10, 33333, 1000000001, 99999999999999, -5};
    for (qint64 raw : cases) {
        SCOPED_TRACE(raw);
        // Each round inserts key 1 again, so the previous row has to go first. Nothing is
        // committed, as the same connection reads it.
        conn->execSQL(QStringLiteral("delete from produto"));
        conn->execSQL(QStringLiteral("insert into produto (codigo, descricao, preco) values (1, 'x', :p)"),
                      {{QStringLiteral("p"), QVariant::fromValue(base::Currency::fromScaled(raw, -4))}});
        Query q(*conn);
        q.setSql(QStringLiteral("select preco from produto"));
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("preco")).asCurrency(), base::Currency::fromScaled(raw, -4));
    }
}

TEST_F(SqliteTest, ExpressionColumns_TakeTheKindOfTheirValues)
{
    conn->execSQL(QStringLiteral("insert into produto (codigo, descricao, peso) values (1, 'a', 1.5), (2, 'b', 2)"));
    Query q(*conn);
    // Expressions have no declared type in SQLite, so the kind must come from the values: the
    // weights 1.5 and 2 give a double 3.5, and the greatest text is 'b'. The null column has no
    // value to judge by, and the last one has no alias; both must still open.
    q.setSql(QStringLiteral("select count(*) as n, sum(peso) as total, max(descricao) || '!' as t, null as nada,"
                            " 1 from produto"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("n")).dataType(), FieldType::BigInt);
    EXPECT_EQ(q.fieldByName(QStringLiteral("n")).asInteger(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("total")).dataType(), FieldType::Double);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("total")).asFloat(), 3.5);
    EXPECT_EQ(q.fieldByName(QStringLiteral("t")).asString(), QStringLiteral("b!"));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("nada")).isNull());

    // A column mixing integers and doubles is read as doubles in every row.
    Query u(*conn);
    // The first row alone would suggest an integer column; only the second shows that it needs
    // doubles.
    u.setSql(QStringLiteral("select 1 as v union all select 2.5"));
    u.open();
    EXPECT_EQ(u.fieldByName(QStringLiteral("v")).dataType(), FieldType::Double);
    // The 1 of the first row must itself be converted, not just the column's reported kind.
    EXPECT_EQ(u.value(0, 0).typeId(), QMetaType::Double);
}

TEST_F(SqliteTest, Writes_StayPendingUntilCommitAndRollBack)
{
    // A second connection to the same file sees only committed rows, which makes it the witness
    // for what was really saved.
    auto other = openSqlite(dir.file(QStringLiteral("loja.db")));
    auto count = [&](Connection &c) {
        std::vector<Row> rows;
        c.run(QStringLiteral("select count(*) from produto"), {}, &rows);
        c.commit(); // a reader must not keep its read lock
        return rows.at(0).at(0).toLongLong();
    };
    conn->execSQL(QStringLiteral("insert into produto (codigo, descricao) values (1, 'a')"));
    // No guard or explicit start was used: the insert itself opened the transaction.
    EXPECT_TRUE(conn->inTransaction());
    conn->rollback();
    EXPECT_EQ(count(*conn), 0);

    {
        // The count above ended its transaction, so nothing is pending and this guard owns the
        // real commit.
        Transaction outer(*conn);
        conn->execSQL(QStringLiteral("insert into produto (codigo, descricao) values (2, 'b')"));
        {
            Transaction inner(*conn); // a savepoint: its rollback keeps the outer work
            conn->execSQL(QStringLiteral("insert into produto (codigo, descricao) values (3, 'c')"));
        }
        outer.commit();
    }
    // Row 3 went with the inner guard, which ended without a commit; row 2 was kept by the outer
    // one.
    EXPECT_EQ(count(*other), 1);
}

TEST_F(SqliteTest, GuardsOverPendingWrites_NeitherCommitNorDiscardThem)
{
    auto other = openSqlite(dir.file(QStringLiteral("loja.db")));
    auto count = [&](Connection &c) {
        std::vector<Row> rows;
        c.run(QStringLiteral("select count(*) from produto"), {}, &rows);
        // The writes of conn must stay pending for the whole test, so only the other connection is
        // committed, which also releases its read lock.
        if (&c != conn.get())
            c.commit();
        return rows.at(0).at(0).toLongLong();
    };
    conn->execSQL(QStringLiteral("insert into produto (codigo, descricao) values (1, 'a')"));
    Query batch(*conn);
    batch.setSql(QStringLiteral("insert into produto (codigo, descricao) values (:c, :d)"));
    // The first batch row, 2, is valid; the second repeats the pending key 1 and fails. The batch
    // must undo its own row 2 and leave the earlier row 1, hence the count of 1.
    EXPECT_THROW(batch.execBatch({{2, QStringLiteral("b")}, {1, QStringLiteral("repetido")}}), DatabaseError);
    EXPECT_EQ(count(*conn), 1);
    {
        Transaction t(*conn);
        conn->execSQL(QStringLiteral("insert into produto (codigo, descricao) values (3, 'c')"));
        // Over writes that were already pending, this commit only keeps row 3 as part of the
        // caller's transaction. The rollback below proves it, since it removes rows 1 and 3
        // together.
        t.commit();
    }
    EXPECT_EQ(count(*conn), 2);
    conn->rollback();
    // Nothing reached the file, although a guard was committed along the way.
    EXPECT_EQ(count(*other), 0);

    {
        Transaction t(*conn); // nothing pending: the guard's commit is the real one
        conn->execSQL(QStringLiteral("insert into produto (codigo, descricao) values (4, 'd')"));
        t.commit();
    }
    // This time the guard started the transaction, so its commit ends it and the other connection
    // sees row 4.
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(count(*other), 1);
}

TEST_F(SqliteTest, QueryEdits_AreWrittenBackToTheTable)
{
    Query q(*conn);
    q.setSql(QStringLiteral("select codigo, descricao, preco, obs from produto"));
    q.open();
    // The key is left unset on purpose, so that it has to be read back after the post.
    q.append();
    q.fieldByName(QStringLiteral("descricao")).setAsString(QStringLiteral("Novo"));
    q.post(); // the row id fills the key; the default fills obs
    // SQLite picks the number, so the test only asks that one was assigned.
    EXPECT_GT(q.fieldByName(QStringLiteral("codigo")).asInteger(), 0);
    EXPECT_EQ(q.fieldByName(QStringLiteral("obs")).asString(), QStringLiteral("nada"));
    // The row is edited without reopening the query: the update must find it by the key just read
    // back.
    q.edit();
    // 199 with two decimals is 1.99. It compares equal below although the column is declared with
    // four.
    q.fieldByName(QStringLiteral("preco")).setAsCurrency(base::Currency::fromScaled(199, -2));
    q.post();
    conn->commit();

    Query check(*conn);
    check.setSql(QStringLiteral("select descricao, preco from produto"));
    check.open();
    ASSERT_EQ(check.recordCount(), 1);
    EXPECT_EQ(check.fieldByName(QStringLiteral("preco")).asCurrency(), base::Currency::fromScaled(199, -2));

    q.deleteRecord();
    conn->commit();
    // The check query still holds the row it fetched before the delete, so it has to run again.
    check.refresh();
    EXPECT_EQ(check.recordCount(), 0);
}

TEST_F(SqliteTest, TableWithoutKey_EditsAndDeletesWithPlainSql)
{
    // With no primary key there is no key value to find a row by, so write-back must identify it
    // some other way. Two rows are needed to show that an edit or delete touches only its own.
    conn->execSQL(QStringLiteral("create table nota (texto varchar(20), valor numeric(15,2))"));
    conn->execSQL(QStringLiteral("insert into nota values ('a', 1)"));
    conn->execSQL(QStringLiteral("insert into nota values ('b', 2)"));
    conn->commit();
    Query q(*conn);
    // The order fixes the positions: the query opens on 'a', whose value becomes 5, and the last
    // row is 'b', which is deleted.
    q.setSql(QStringLiteral("select texto, valor from nota order by texto"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("valor")).setAsCurrency(base::Currency(5));
    q.post();
    q.last();
    q.deleteRecord();
    conn->commit();

    Query check(*conn);
    check.setSql(QStringLiteral("select texto, valor from nota"));
    check.open();
    // One row left, 'a' with 5, means that each write hit exactly the row it was aimed at.
    ASSERT_EQ(check.recordCount(), 1);
    EXPECT_EQ(check.fieldByName(QStringLiteral("texto")).asString(), QStringLiteral("a"));
    EXPECT_EQ(check.fieldByName(QStringLiteral("valor")).asCurrency(), base::Currency(5));
}

TEST_F(SqliteTest, Failures_RaiseDatabaseErrorsOfTheirKind)
{
    try {
        // FAIL leaves the test at once, so a statement that wrongly succeeds also stops the cases
        // after it.
        conn->execSQL(QStringLiteral("select 1 from arquivos"));
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.isTableUnknown()) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String("arquivos")));
    }
    try {
        // The table exists here, so the error must be told apart from the unknown table above.
        conn->execSQL(QStringLiteral("select nome from produto"));
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.isColumnUnknown());
    }
    conn->execSQL(QStringLiteral("insert into produto (codigo, descricao) values (1, 'a')"));
    try {
        conn->execSQL(QStringLiteral("insert into produto (codigo, descricao) values (1, 'b')"));
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        // SQLSTATE 23000 is the standard class for a broken constraint, here the repeated key 1.
        EXPECT_EQ(e.sqlState(), QStringLiteral("23000"));
    }
    // The failed statement undoes only itself; the transaction's earlier insert stays.
    conn->commit();
    std::vector<Row> rows;
    conn->run(QStringLiteral("select descricao from produto"), {}, &rows);
    ASSERT_EQ(rows.size(), 1u);
    // The text tells the two inserts apart: both used key 1, so the row count alone would not show
    // which one stayed.
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("a"));

    // A second statement would be ignored silently by SQLite: refused instead.
    EXPECT_THROW(conn->execSQL(QStringLiteral("delete from produto; drop table produto")), DatabaseError);
    // Reading the table's information shows that the DROP did not run. The key name is expected in
    // capitals although the table was created with lower case.
    EXPECT_EQ(conn->tableInfo(QStringLiteral("produto")).primaryKey, QStringList{QStringLiteral("CODIGO")});
}

TEST(SqliteOpen, NamelessOrUnreachableFiles_AreRefused)
{
    testsupport::TempDir dir;
    // No database name is set. SQLite itself would accept an empty name as a temporary database
    // that is lost on closing, so the refusal has to be the driver's own.
    Connection nameless(driver::createSqliteSession());
    EXPECT_THROW(nameless.connect(), DatabaseError);

    Connection missingFolder(driver::createSqliteSession());
    // SQLite creates a missing file but not missing folders, so this path cannot be opened.
    missingFolder.params().database = dir.file(QStringLiteral("nao/existe/loja.db"));
    EXPECT_THROW(missingFolder.connect(), DatabaseError);

    // A missing file in an existing folder is created, as the store's first use needs.
    auto created = openSqlite(dir.file(QStringLiteral("novo.db")));
    EXPECT_TRUE(created->connected());
    // The file must be there right after connecting, before a table or row is written.
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("novo.db"))));
}
