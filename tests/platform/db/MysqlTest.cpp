// The MySQL driver behind Connection and Query, on a real MariaDB server: values, transactions,
// write-back through a dataset, errors and the server address forms.
#include "platform/db/Connection.h"
#include "platform/db/MysqlSession.h"
#include "platform/db/Query.h"
#include "support/ServidorMariaDb.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// Runs the MySQL driver against a real MariaDB server, through Connection and Query. Each test
// gets its own server object and connection: SetUp creates the item table and then opens conn, and
// abre gives a further session on the same server when a test needs a second observer. Writes stay
// in a connection's transaction until it commits, so another session finds only committed rows.
// The last test needs no server and checks how an address text is split into host and port.
class MysqlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Made through the server helper, before the connection under test exists. Columns other
        // than codigo and descricao accept null or have a default, so a test can insert a row with
        // those two alone.
        servidor.executa({QStringLiteral("create table item (codigo integer primary key, descricao varchar(60) not null, "
                                         "preco decimal(15,4), peso double, validade date, alterado datetime, "
                                         "foto blob, obs text, qtd decimal(18,3), ativo smallint default 1)")});
        conn = abre();
    }

    // Returns a connected session with a transaction of its own. A failed connect throws, so the
    // caller never receives an unconnected object.
    std::unique_ptr<Connection> abre()
    {
        auto c = std::make_unique<Connection>(driver::createMysqlSession());
        c->setParams(servidor.parametros());
        c->connect();
        return c;
    }

    // Counts the rows of item that c can see, its own pending ones included. Since it ends by
    // committing, call it only when c holds no writes that must stay pending.
    qint64 conta(Connection &c)
    {
        std::vector<Row> rows;
        c.run(QStringLiteral("select count(*) from item"), {}, &rows);
        const qint64 n = rows.at(0).at(0).toLongLong();
        c.commit(); // a fresh snapshot for the next read
        return n;
    }

    // Declared before conn and therefore destroyed after it: the connection goes away while its
    // server object still exists.
    testsupport::ServidorMariaDb servidor;
    std::unique_ptr<Connection> conn;
};

} // namespace

TEST_F(MysqlTest, EveryParameterKind_ReadsBackExactly)
{
    Query ins(*conn);
    ins.setSql(QStringLiteral("insert into item (codigo, descricao, preco, peso, validade, alterado, foto, obs, qtd)"
                              " values (:codigo, :descricao, :preco, :peso, :validade, :alterado, :foto, :obs, :qtd)"));
    // The explicit length of 6 keeps the leading zero byte, which would otherwise end the literal
    // at once and leave an empty array.
    QByteArray foto("\x00\x01\xFFpng", 6);
    foto += QByteArray(1000, 'x'); // longer than the driver's first buffer
    // Each ç takes two bytes in UTF-8, so 400 characters are 800 bytes and a mix-up of the two
    // counts would show.
    const QString obs = QString(400, QChar(u'ç'));
    ins.paramByName(QStringLiteral("codigo")).setAsInteger(7);
    ins.paramByName(QStringLiteral("descricao")).setAsString(QStringLiteral("Pão de açúcar"));
    // Digits and a power of ten: -123456789 with -4 is -12345.6789, which uses all four decimals
    // of preco. Likewise 9999 with -3 below is 9.999 for qtd.
    ins.paramByName(QStringLiteral("preco")).setAsCurrency(base::Currency::fromScaled(-123456789, -4));
    ins.paramByName(QStringLiteral("peso")).setAsFloat(0.125);
    ins.paramByName(QStringLiteral("validade")).setAsDate(QDate(2026, 2, 28));
    ins.paramByName(QStringLiteral("alterado")).setAsDateTime(QDateTime(QDate(2025, 12, 31), QTime(8, 5, 9)));
    ins.paramByName(QStringLiteral("foto")).setAsBlob(foto);
    ins.paramByName(QStringLiteral("obs")).setAsString(obs);
    ins.paramByName(QStringLiteral("qtd")).setAsCurrency(base::Currency::fromScaled(9999, -3));
    EXPECT_EQ(ins.execSQL(), 1);
    conn->commit();

    Query q(*conn);
    q.setSql(QStringLiteral("select * from item where codigo = :codigo"));
    q.paramByName(QStringLiteral("codigo")).setAsInteger(7);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("descricao")).asString(), QStringLiteral("Pão de açúcar"));
    // The declared length of varchar(60), not the 13 characters stored in this row.
    EXPECT_EQ(q.fieldByName(QStringLiteral("descricao")).size(), 60);
    EXPECT_EQ(q.fieldByName(QStringLiteral("preco")).dataType(), FieldType::Numeric);
    EXPECT_EQ(q.fieldByName(QStringLiteral("preco")).asCurrency(), base::Currency::fromScaled(-123456789, -4));
    EXPECT_EQ(q.fieldByName(QStringLiteral("qtd")).asCurrency(), base::Currency::fromScaled(9999, -3));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("peso")).asFloat(), 0.125);
    EXPECT_EQ(q.fieldByName(QStringLiteral("validade")).asDate(), QDate(2026, 2, 28));
    EXPECT_EQ(q.fieldByName(QStringLiteral("alterado")).asDateTime(), QDateTime(QDate(2025, 12, 31), QTime(8, 5, 9)));
    EXPECT_EQ(q.fieldByName(QStringLiteral("foto")).asBytes(), foto);
    EXPECT_EQ(q.fieldByName(QStringLiteral("obs")).asString(), obs);
    EXPECT_EQ(q.fieldByName(QStringLiteral("codigo")).dataType(), FieldType::Integer);
    // The insert does not name ativo, so this 1 comes from the column's default.
    EXPECT_EQ(q.fieldByName(QStringLiteral("ativo")).asInteger(), 1);
}

TEST_F(MysqlTest, Writes_StayPendingUntilCommitAndRollBack)
{
    auto other = abre();
    conn->execSQL(QStringLiteral("insert into item (codigo, descricao) values (1, 'a')"));
    EXPECT_EQ(conta(*other), 0) << "another connection sees no uncommitted row";
    conn->rollback();
    // Asked of the writing connection itself, which would still count its own row if the rollback
    // had done nothing.
    EXPECT_EQ(conta(*conn), 0);
    {
        // Row 2 belongs to the transaction and row 3 to the savepoint. Row 3 is undone when s
        // leaves its scope, before t commits, so the other session then counts one row.
        Transaction t(*conn);
        conn->execSQL(QStringLiteral("insert into item (codigo, descricao) values (2, 'b')"));
        {
            Savepoint s(*conn);
            conn->execSQL(QStringLiteral("insert into item (codigo, descricao) values (3, 'c')"));
        } // the savepoint undoes only its own row
        t.commit();
    }
    EXPECT_EQ(conta(*other), 1);
}

TEST_F(MysqlTest, QueryEdits_AreWrittenBackToTheTable)
{
    conn->execSQL(QStringLiteral("insert into item (codigo, descricao, preco) values (1, 'a', 1.5), (2, 'b', 2)"));
    conn->commit();
    Query q(*conn);
    q.setSql(QStringLiteral("select codigo, descricao, preco from item order by codigo"));
    q.open();
    // After open the query stands on its first row, which the order by makes codigo 1, so that is
    // the row edited.
    q.edit();
    q.fieldByName(QStringLiteral("descricao")).setAsString(QStringLiteral("alterado"));
    q.post();
    q.append();
    q.fieldByName(QStringLiteral("codigo")).setAsInteger(9);
    q.fieldByName(QStringLiteral("descricao")).setAsString(QStringLiteral("novo"));
    q.post();
    conn->commit();

    std::vector<Row> rows;
    // Read by a separate statement, so the values come from the table and not from the rows q
    // holds. In key order they are the edited 1, the untouched 2 and the appended 9, at index 2.
    conn->run(QStringLiteral("select codigo, descricao from item order by codigo"), {}, &rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("alterado"));
    EXPECT_EQ(rows[2][0].toLongLong(), 9);
}

TEST_F(MysqlTest, Failures_RaiseDatabaseErrorsOfTheirKind)
{
    // Left pending: the next insert collides with it inside the same transaction, and the rollback
    // further down removes it.
    conn->execSQL(QStringLiteral("insert into item (codigo, descricao) values (1, 'a')"));
    try {
        conn->execSQL(QStringLiteral("insert into item (codigo, descricao) values (1, 'b')"));
        FAIL() << "a duplicate key must fail";
    } catch (const DatabaseError &e) {
        // 23000 covers integrity violations in general, so the message is checked as well to tell
        // a duplicate key from the others.
        EXPECT_EQ(e.sqlState(), QStringLiteral("23000"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("Duplicate"))) << e.message().toStdString();
    }
    // Strict mode: text longer than the column is refused, not cut.
    EXPECT_THROW(conn->execSQL(QStringLiteral("insert into item (codigo, descricao) values (2, :d)"),
                               {{QStringLiteral("d"), QString(61, u'x')}}),
                 DatabaseError);
    try {
        conn->execSQL(QStringLiteral("select * from nao_existe"));
        FAIL();
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.isTableUnknown());
    }
    conn->rollback();

    // A server that is gone: the client's own text.
    servidor.para();
    // A new connection is needed, as conn already had its session before the server stopped.
    Connection parado(driver::createMysqlSession());
    parado.setParams(servidor.parametros());
    try {
        parado.connect();
        FAIL() << "connecting to a stopped server must fail";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("127.0.0.1"))) << e.message().toStdString();
    }
}

TEST(MysqlEnderecoTest, HostAndOptionalPort)
{
    struct Caso {
        const char *texto;
        const char *host;
        unsigned porta;
    } casos[] = {
        {"servidor.loja.com.br", "servidor.loja.com.br", 0},
        {" 10.0.0.5:3307 ", "10.0.0.5", 3307},
        {"[::1]:3310", "::1", 3310},
        {"::1", "::1", 0},
        {"", "", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const mysql::Endereco e = mysql::separaEndereco(QString::fromLatin1(c.texto));
        EXPECT_EQ(e.host, QString::fromLatin1(c.host));
        EXPECT_EQ(e.port, c.porta);
    }
    // A port that is no number, or is above 65535, raises an error instead of being read as no
    // port.
    EXPECT_THROW(mysql::separaEndereco(QStringLiteral("host:porta")), DatabaseError);
    EXPECT_THROW(mysql::separaEndereco(QStringLiteral("host:70000")), DatabaseError);
}
