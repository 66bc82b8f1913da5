// Editing, events, master link, filter, locate and calculated fields of datasets on a real database.
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/SqlTemplate.h"
#include "support/Consultas.h"
#include "support/TestDatabase.h"

using base::Currency;
using testsupport::escalar;

namespace {

// The conversion from UTF-8 keeps texts such as 'Feijão' intact in the script and in the
// comparisons.
QString str(const char *s) { return QString::fromUtf8(s); }

class DatasetTest : public testsupport::DatabaseTest {
protected:
    // The tables are rebuilt before every test, so a test may commit, delete or leave rows behind
    // without affecting the next one. The starting items, in key order, are (10,1) with 2.5 x
    // 10.50, (10,2) with 1 x 7.25 and (20,1) with 3 x 0.01. Many expected numbers below follow
    // from these three rows.
    void SetUp() override
    {
        db::ScriptRunner runner(connection());
        // Firebird makes a new table usable by other statements only after a commit, so the
        // inserts in this script need the commit after each statement.
        runner.setCommitEach(true);
        runner.run(str("RECREATE TABLE T_ITEM (PEDIDO INTEGER NOT NULL, ITEM INTEGER NOT NULL, PRODUTO INTEGER,"
                       " QTD NUMERIC(18,3), VALOR NUMERIC(18,2), OBS VARCHAR(20) DEFAULT 'nenhuma',"
                       " CONSTRAINT PK_T_ITEM PRIMARY KEY (PEDIDO, ITEM));"
                       "RECREATE TABLE T_PROD (CODIGO INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(40));"
                       "RECREATE TABLE T_PED (CODIGO INTEGER NOT NULL PRIMARY KEY, CLIENTE VARCHAR(40));"
                       "INSERT INTO T_PROD VALUES (1, 'Arroz');"
                       "INSERT INTO T_PROD VALUES (2, 'Feijão');"
                       "INSERT INTO T_PED VALUES (10, 'Ana');"
                       "INSERT INTO T_PED VALUES (20, 'Bia');"
                       "INSERT INTO T_ITEM VALUES (10, 1, 1, 2.5, 10.50, 'a');"
                       "INSERT INTO T_ITEM VALUES (10, 2, 2, 1, 7.25, 'b');"
                       "INSERT INTO T_ITEM VALUES (20, 1, 2, 3, 0.01, 'c');"));
    }

    // The items of the joined select with the product's description.
    std::unique_ptr<db::Query> items()
    {
        // The query is returned closed, so a test can attach handlers or add calculated fields
        // before it opens. The ORDER BY fixes the row numbers that the tests rely on.
        auto q = std::make_unique<db::Query>(connection());
        q->setSql(QStringList{str("SELECT I.*, P.DESCRICAO VIRTUAL_DESCRICAO FROM T_ITEM I"),
                              str("LEFT JOIN T_PROD P ON P.CODIGO = I.PRODUTO"), str("ORDER BY I.PEDIDO, I.ITEM")});
        return q;
    }
};

TEST_F(DatasetTest, EditingAJoinedSelectWritesOnlyTheUpdateTable)
{
    auto q = items();
    q->open();
    ASSERT_EQ(q->recordCount(), 3);
    // Opening leaves the cursor on the first row, so this edits item (10,1).
    q->edit();
    q->fieldByName(str("VALOR")).setAsCurrency(Currency::fromString(str("11,99")));
    // The description comes from T_PROD through the join. The post must leave it out of the
    // UPDATE, and the list of products read further down proves that T_PROD did not change.
    q->fieldByName(str("VIRTUAL_DESCRICAO")).setAsString(str("não gravar"));
    q->post();
    q->append();
    q->fieldByName(str("PEDIDO")).setAsInteger(20);
    q->fieldByName(str("ITEM")).setAsInteger(2);
    q->fieldByName(str("PRODUTO")).setAsInteger(1);
    q->post();
    // The default of the table came back into the posted row.
    EXPECT_EQ(q->fieldByName(str("OBS")).asString(), str("nenhuma"));
    // Two key fields are separated by a semicolon and matched in order with the values, here
    // PEDIDO 20 and ITEM 1.
    q->locate(str("PEDIDO;ITEM"), {20, 1});
    q->deleteRecord();
    connection().commit();

    EXPECT_EQ(escalar(connection(), str("SELECT VALOR FROM T_ITEM WHERE PEDIDO = 10 AND ITEM = 1")).value<Currency>(),
              Currency::fromString(str("11,99")));
    EXPECT_EQ(escalar(connection(), str("SELECT COUNT(*) FROM T_ITEM WHERE PEDIDO = 20 AND ITEM = 2")).toInt(), 1);
    EXPECT_EQ(escalar(connection(), str("SELECT COUNT(*) FROM T_ITEM WHERE PEDIDO = 20 AND ITEM = 1")).toInt(), 0);
    EXPECT_EQ(escalar(connection(), str("SELECT LIST(DESCRICAO, ',') FROM T_PROD")).toString(), str("Arroz,Feijão"));
    q->refresh();
    // Three rows, plus one appended, minus one deleted, gives three again.
    EXPECT_EQ(q->recordCount(), 3);
}

// Both rows hold the same values, so an UPDATE or DELETE matched on the column values would hit
// the two of them. The counts of 1 show that the dataset can tell one physical row from the other.
TEST_F(DatasetTest, TableWithoutKeyChangesOnlyTheRowEditedAmongIdenticalOnes)
{
    db::ScriptRunner runner(connection());
    runner.setCommitEach(true);
    runner.run(str("RECREATE TABLE T_SEM_CHAVE (USUARIO INTEGER, TELA INTEGER, INCLUIR CHAR(1));"
                   "INSERT INTO T_SEM_CHAVE VALUES (1, 5, 'N');"
                   "INSERT INTO T_SEM_CHAVE VALUES (1, 5, 'N');"));
    db::Query q(connection());
    q.setSql(str("SELECT * FROM T_SEM_CHAVE"));
    q.open();
    q.edit();
    q.fieldByName(str("INCLUIR")).setAsString(str("S"));
    q.post();
    EXPECT_EQ(escalar(connection(), str("SELECT COUNT(*) FROM T_SEM_CHAVE WHERE INCLUIR = 'S'")).toInt(), 1);
    // The cursor is still on the edited row, so one of the twins goes and the other remains.
    q.deleteRecord();
    EXPECT_EQ(escalar(connection(), str("SELECT COUNT(*) FROM T_SEM_CHAVE")).toInt(), 1);
    connection().commit();
}

TEST_F(DatasetTest, PostOfARowChangedByAnotherConnectionFails)
{
    auto q = items();
    q->open();
    // The row disappears behind the query's back, while its copy stays in the rows already read.
    // The edit therefore starts normally and only the post finds no row to update.
    connection().execSQL(str("DELETE FROM T_ITEM WHERE PEDIDO = 10 AND ITEM = 1"));
    q->edit();
    q->fieldByName(str("QTD")).setAsFloat(9);
    EXPECT_THROW(q->post(), db::DatabaseError);
    // A failed post keeps the edit state, so the entered values are not lost and the caller can
    // correct them or cancel.
    EXPECT_EQ(q->state(), db::DatasetState::Edit);
}

TEST_F(DatasetTest, EventsFireInOrderAndBeforePostExceptionLeavesTheRowUnchanged)
{
    auto q = items();
    QStringList log;
    // Each handler copies the pointer to its name, which stays valid because the names are string
    // literals. The log is held by reference and must outlive the query's use of the handlers.
    auto record = [&](const char *name) { return [&log, name](db::Dataset &) { log.append(str(name)); }; };
    q->beforeOpen = record("beforeOpen");
    q->afterOpen = record("afterOpen");
    q->afterScroll = record("afterScroll");
    q->beforeInsert = record("beforeInsert");
    // The handler fills in both key fields. Without them the append and post below would fail on
    // the required fields.
    q->onNewRecord = [&](db::Dataset &d) {
        log.append(str("onNewRecord"));
        d.fieldByName(str("PEDIDO")).setAsInteger(20);
        d.fieldByName(str("ITEM")).setAsInteger(9);
    };
    q->beforeEdit = record("beforeEdit");
    q->afterEdit = record("afterEdit");
    q->beforePost = record("beforePost");
    q->afterPost = record("afterPost");
    q->beforeDelete = record("beforeDelete");
    q->afterDelete = record("afterDelete");
    // Validation runs before the new value is accepted. Throwing here makes the setter fail, and
    // the field goes back to its earlier value.
    q->fieldEvents(str("QTD")).onValidate = [&](db::Field &f) {
        log.append(str("onValidate"));
        if (f.asFloat() < 0)
            throw base::Error(str("Quantidade negativa"));
    };
    q->fieldEvents(str("QTD")).onChange = [&](db::Field &) { log.append(str("onChange")); };

    q->open();
    q->edit();
    q->fieldByName(str("QTD")).setAsFloat(4);
    // The value 4 was already accepted into the edit buffer, so a refused -1 must return to 4 and
    // not to the 2.5 stored in the table.
    EXPECT_THROW(q->fieldByName(str("QTD")).setAsFloat(-1), base::Error);
    EXPECT_EQ(q->fieldByName(str("QTD")).asFloat(), 4.0); // the refused value was put back
    q->post();
    q->append();
    q->post();
    q->deleteRecord();
    // The third onValidate has no onChange after it because -1 was refused; the first two entries
    // for the field belong to the value 4. afterScroll appears once for the opening and once when
    // the cursor settles after the delete, while the append logs none.
    EXPECT_EQ(log, (QStringList{str("beforeOpen"), str("afterOpen"), str("afterScroll"), str("beforeEdit"),
                                str("afterEdit"), str("onValidate"), str("onChange"), str("onValidate"),
                                str("beforePost"), str("afterPost"), str("beforeInsert"), str("onNewRecord"),
                                str("beforePost"), str("afterPost"), str("beforeDelete"), str("afterDelete"),
                                str("afterScroll")}));

    // A before-post handler that refuses: nothing is written and the row keeps its values.
    q->beforePost = [](db::Dataset &) { throw base::Error(str("Recusado")); };
    // The cursor has moved since the append and delete, so this returns to item (10,1), whose
    // stored value is checked at the end.
    q->first();
    q->edit();
    q->fieldByName(str("VALOR")).setAsString(str("999,00"));
    EXPECT_THROW(q->post(), base::Error);
    EXPECT_EQ(q->state(), db::DatasetState::Edit);
    q->cancel();
    // The text form drops the trailing zero, so the stored 10.50 reads as "10,5".
    EXPECT_EQ(q->fieldByName(str("VALOR")).asString(), str("10,5"));
    connection().commit();
    EXPECT_EQ(escalar(connection(), str("SELECT VALOR FROM T_ITEM WHERE PEDIDO = 10 AND ITEM = 1")).value<Currency>(),
              Currency::fromString(str("10,5")));
}

TEST_F(DatasetTest, ExceptionInOnNewRecordCancelsTheInsert)
{
    auto q = items();
    q->onNewRecord = [](db::Dataset &) { throw base::Error(str("Sem numeração")); };
    q->open();
    // The exception passes through append() to the caller. The half-made row must be dropped on
    // the way, leaving the dataset in Browse with its three rows.
    EXPECT_THROW(q->append(), base::Error);
    EXPECT_EQ(q->state(), db::DatasetState::Browse);
    EXPECT_EQ(q->recordCount(), 3);
}

TEST_F(DatasetTest, RequiredFieldIsCheckedOnPost)
{
    auto q = items();
    q->open();
    q->append();
    // Only the first half of the key is filled in, so ITEM is the required field still missing.
    q->fieldByName(str("PEDIDO")).setAsInteger(30);
    try {
        q->post();
        FAIL() << "post without ITEM";
    } catch (const db::DatabaseError &e) {
        // The message has to name the field, so that the user knows what to fill in.
        EXPECT_TRUE(e.message().contains(str("ITEM"))) << e.message().toStdString();
    }
    EXPECT_FALSE(q->fieldByName(str("OBS")).required()); // it has a default
}

TEST_F(DatasetTest, DetailFollowsTheMastersCurrentRow)
{
    db::Query master(connection());
    master.setSql(str("SELECT * FROM T_PED ORDER BY CODIGO"));
    db::Query detail(connection());
    detail.setSql(str("SELECT * FROM T_ITEM WHERE PEDIDO = :CODIGO ORDER BY ITEM"));
    // The field CODIGO of the master's current row supplies the :CODIGO parameter of the detail,
    // so the names must match. No further call is needed when the master moves.
    detail.setMaster(&master, str("CODIGO"));
    master.open();
    detail.open();
    EXPECT_EQ(detail.recordCount(), 2);
    // Order 10 has two items: 10.50 + 7.25 = 17.75.
    EXPECT_EQ(detail.sum(str("VALOR")), Currency::fromString(str("17,75")));
    master.next();
    EXPECT_EQ(detail.recordCount(), 1);
    EXPECT_EQ(detail.fieldByName(str("PEDIDO")).asInteger(), 20);
    // Ignoring case, 'ana' finds 'Ana', which puts the master back on order 10 and the detail back
    // on its two items.
    master.locate(str("CLIENTE"), str("ana"), db::LocateOption::CaseInsensitive);
    EXPECT_EQ(detail.recordCount(), 2);
    master.close();
    // Without a current master row the detail has nothing to follow and must show no rows, instead
    // of keeping the last ones.
    EXPECT_TRUE(detail.isEmpty());
}

TEST_F(DatasetTest, FilterLocateCalculatedFieldsAndSum)
{
    auto q = items();
    // The column is added before the opening, so the field exists when the handler first runs.
    q->addCalculatedField(str("VIRTUAL_TOTAL"), db::FieldType::Numeric, 0, 2);
    q->onCalcFields = [](db::Dataset &d) {
        d.fieldByName(str("VIRTUAL_TOTAL"))
            .setAsCurrency((d.fieldByName(str("QTD")).asCurrency() * d.fieldByName(str("VALOR")).asCurrency()).round(2));
    };
    q->open();
    EXPECT_EQ(q->fieldByName(str("VIRTUAL_TOTAL")).asString(), str("26,25"));
    // The rounded totals are 26.25, 7.25 and 0.03, which add up to 33.53.
    EXPECT_EQ(q->sum(str("VIRTUAL_TOTAL")), Currency::fromString(str("33,53")));

    // With both options 'FEI' matches the start of 'Feijão' in row 2. Without them the same text
    // has to equal the whole value, so the search below fails and leaves the cursor where it was.
    EXPECT_TRUE(q->locate(str("VIRTUAL_DESCRICAO"), str("FEI"), db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey));
    EXPECT_EQ(q->recNo(), 2);
    EXPECT_FALSE(q->locate(str("VIRTUAL_DESCRICAO"), str("FEI")));
    EXPECT_EQ(q->recNo(), 2);
    // A text key is compared with a numeric field by its value, with the comma as decimal
    // separator.
    EXPECT_TRUE(q->locate(str("VALOR"), str("0,01")));
    EXPECT_EQ(q->recNo(), 3);

    q->setFilter([](db::Dataset &d) { return d.fieldByName(str("PRODUTO")).asInteger() == 2; });
    EXPECT_EQ(q->recordCount(), 2);
    // Counting, summing and walking all work on the filtered rows only. Product 2 has 7.25 + 0.01
    // = 7.26.
    EXPECT_EQ(q->sum(str("VALOR")), Currency::fromString(str("7,26")));
    int seen = 0;
    for (q->first(); !q->eof(); q->next())
        ++seen;
    EXPECT_EQ(seen, 2);
    // A change of a field recomputes the calculated field of the edit buffer.
    q->first();
    q->edit();
    q->fieldByName(str("QTD")).setAsInteger(2);
    // The first filtered row is item (10,2): 2 x 7.25 = 14.50, available before any post.
    EXPECT_EQ(q->fieldByName(str("VIRTUAL_TOTAL")).asString(), str("14,5"));
    q->cancel();
    q->clearFilter();
    EXPECT_EQ(q->recordCount(), 3);
}

TEST_F(DatasetTest, NavigationReportsBofAndEof)
{
    auto q = items();
    q->open();
    EXPECT_TRUE(q->bof());
    EXPECT_FALSE(q->eof());
    EXPECT_EQ(q->recNo(), 1);
    q->last();
    // last() reports eof at once while the cursor stays on row 3, and a further next() does not
    // move beyond it.
    EXPECT_TRUE(q->eof());
    q->next();
    EXPECT_EQ(q->recNo(), 3);
    q->prior();
    EXPECT_EQ(q->recNo(), 2);
    // value() counts rows from 0 while recNo() counts from 1, so index 2 is the third row. The
    // lower-case 'valor' shows that field names ignore case.
    EXPECT_EQ(q->value(2, q->fieldIndex(str("valor"))).value<Currency>(), Currency::fromString(str("0,01")));
    // A refresh reads rows written meanwhile and stays on the same row number.
    connection().execSQL(str("INSERT INTO T_ITEM (PEDIDO, ITEM) VALUES (30, 1)"));
    q->refresh();
    EXPECT_EQ(q->recordCount(), 4);
    // The new item (30,1) sorts after the others, so row 2 is also still the same item.
    EXPECT_EQ(q->recNo(), 2);
    connection().rollback();

    db::Query empty(connection());
    empty.setSql(str("SELECT * FROM T_ITEM WHERE 1 = 0"));
    empty.open();
    EXPECT_TRUE(empty.isEmpty() && empty.eof() && empty.bof());
    // Zero is the row number when there is no current row, since real rows start at 1.
    EXPECT_EQ(empty.recNo(), 0);
    EXPECT_THROW(empty.deleteRecord(), db::DatabaseError);
}

// A query that reads its first page: the same rows in the same order as the whole select, the
// rest read by moving past the last row read, by last() or by fetchMore(); a refresh keeps them
// and a new opening reads the first page again.
TEST_F(DatasetTest, FirstPageThenTheRest)
{
    connection().execSQL(str("DELETE FROM T_ITEM"));
    connection().run(str("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 25) DO BEGIN"
                         " INSERT INTO T_ITEM (PEDIDO, ITEM) VALUES (1, :I); I = I + 1; END END"), {});
    connection().commit();
    db::Query q(connection());
    // Descending order makes row n hold item 26 - n: row 1 is 25, row 11 is 15 and row 25 is 1.
    q.setSql(str("SELECT ITEM FROM T_ITEM ORDER BY ITEM DESC"));
    q.setFirstPage(10);
    q.open();
    ASSERT_EQ(q.recordCount(), 10);
    EXPECT_TRUE(q.canFetchMore());
    EXPECT_EQ(q.fieldByName(str("ITEM")).asInteger(), 25);
    q.setRecNo(10);
    q.next(); // past the page: the rest is read and the cursor goes on to row 11
    EXPECT_EQ(q.recordCount(), 25);
    EXPECT_FALSE(q.canFetchMore());
    EXPECT_EQ(q.recNo(), 11);
    EXPECT_EQ(q.fieldByName(str("ITEM")).asInteger(), 15);
    q.refresh();
    EXPECT_EQ(q.recordCount(), 25) << "a refresh keeps the rest";
    EXPECT_EQ(q.recNo(), 11);

    q.close();
    q.open();
    EXPECT_EQ(q.recordCount(), 10) << "a new opening reads its first page";
    // Going to the last row needs the complete result, so last() must read the rest before it
    // places the cursor.
    q.last();
    EXPECT_EQ(q.recordCount(), 25);
    EXPECT_EQ(q.fieldByName(str("ITEM")).asInteger(), 1);

    // Walking the rows from the first meets every row once, in order.
    q.close();
    q.open();
    QList<int> vistos;
    // eof() must not become true at the end of the first page. If it did, this common loop would
    // stop after 10 rows and silently miss 15.
    for (q.first(); !q.eof(); q.next())
        vistos << q.fieldByName(str("ITEM")).asInteger();
    ASSERT_EQ(vistos.size(), 25);
    EXPECT_EQ(vistos.first(), 25);
    EXPECT_EQ(vistos.last(), 1);

    // A result of exactly one page leaves nothing to read; none at all neither.
    q.setSql(str("SELECT ITEM FROM T_ITEM WHERE ITEM <= 10 ORDER BY ITEM"));
    q.open();
    EXPECT_EQ(q.recordCount(), 10);
    // Ten rows fill the page, so its size alone does not tell whether more follow. The query has
    // to know already that there is no eleventh row.
    EXPECT_FALSE(q.canFetchMore());
    q.close();
    q.setSql(str("SELECT ITEM FROM T_ITEM WHERE ITEM > 100 ORDER BY ITEM"));
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_FALSE(q.canFetchMore());
    q.close();
    // Zero turns paging off.
    q.setFirstPage(0);
    q.setSql(str("SELECT ITEM FROM T_ITEM ORDER BY ITEM"));
    q.open();
    EXPECT_EQ(q.recordCount(), 25) << "without a first page every row is read";
}

TEST_F(DatasetTest, TemplateMarkersTakeClausesWithBoundValues)
{
    db::Query q(connection());
    // The markers are ordinary SQL comments, so the template remains a valid statement where a
    // marker has no clause.
    const QString templ = str("SELECT I.* FROM T_ITEM I WHERE I.PEDIDO > 0 /*where*/ /*ordem*/");
    // A value that would break out of a quoted literal is harmless as a parameter.
    db::applyTemplate(q, templ,
                      {{str("where"), db::Clause(str(" AND I.OBS LIKE :OBS"), {{str("OBS"), str("a' OR 'x'='x")}})},
                       {str("ordem"), str(" ORDER BY I.VALOR DESC")}});
    q.open();
    EXPECT_TRUE(q.isEmpty());
    // The same query is given the template again. The clause and the :OBS value of the first call
    // must be gone, leaving only :P.
    db::applyTemplate(q, templ,
                      {{str("where"), db::Clause(str(" AND I.PEDIDO = :P"), {{str("P"), 10}})},
                       {str("ordem"), str(" ORDER BY I.VALOR DESC")}});
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    // Ordering by value downwards puts 10.50 before 7.25, so item 1 comes first.
    EXPECT_EQ(q.fieldByName(str("ITEM")).asInteger(), 1);
    // Plain text is accepted for the ORDER BY above, but a condition that carries a quoted literal
    // must throw. Values belong in the parameters of a Clause.
    EXPECT_THROW(db::applyTemplate(q, templ, {{str("where"), str(" AND I.OBS = 'a'")}}), db::DatabaseError);
}

TEST(MemTable, AppendEditDeleteAndClearInMemory)
{
    db::MemTable t;
    // The last argument makes NOME required, which is what the empty post below runs into.
    t.addColumn(str("NOME"), db::FieldType::String, 30, 0, true);
    t.addColumn(str("VALOR"), db::FieldType::Numeric, 0, 2);
    t.open();
    t.appendRecord({str("b"), QVariant::fromValue(Currency::fromString(str("1,10")))});
    t.appendRecord({str("a"), str("2,205")});
    EXPECT_EQ(t.recordCount(), 2);
    // The text "2,205" is rounded to the two decimals of the column with the half going up, giving
    // 2.21. The sum is 1.10 + 2.21 = 3.31, where rounding half to even would give 3.30.
    EXPECT_EQ(t.sum(str("VALOR")), Currency::fromString(str("3,31")));
    t.append();
    EXPECT_THROW(t.post(), db::DatabaseError); // NOME is required
    // The refused row is still being edited after the failed post, so it has to be cancelled
    // before the search.
    t.cancel();
    EXPECT_TRUE(t.locate(str("NOME"), str("a")));
    t.edit();
    t.fieldByName(str("NOME")).setAsString(str("c"));
    t.post();
    EXPECT_EQ(t.fieldNames(), (QStringList{str("NOME"), str("VALOR")}));
    // The edited row keeps its place: 'c' is in the second row, where 'a' was. Names are not
    // sorted.
    EXPECT_EQ(t.value(1, 0).toString(), str("c"));
    // insert() puts the new row before the current one and makes it current.
    t.first();
    t.insert();
    t.fieldByName(str("NOME")).setAsString(str("antes"));
    t.post();
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_EQ(t.value(0, 0).toString(), str("antes"));
    EXPECT_EQ(t.value(1, 0).toString(), str("b"));
    // Deleting 'antes' makes the following row, 'b', the current one. The second delete removes
    // that too and leaves only 'c'.
    t.deleteRecord();
    EXPECT_EQ(t.fieldByName(str("NOME")).asString(), str("b"));
    t.deleteRecord();
    EXPECT_EQ(t.recordCount(), 1);
    t.clear();
    EXPECT_TRUE(t.isEmpty());
    // clear() removes the rows but keeps the table open, so it can be filled again without another
    // open().
    EXPECT_TRUE(t.active());
}

} // namespace
