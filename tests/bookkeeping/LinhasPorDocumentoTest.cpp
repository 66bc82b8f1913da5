// The rows of a block of documents read at once: every document found whether its key is in a
// run (read by its range) or alone (read in a list), each document's rows in the order asked for
// whatever order the engine returns them in, and a new block dropping the previous one's.
#include "bookkeeping/SqlSped.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class LinhasPorDocumento : public testsupport::DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db::Connection &c = connection();
        // Inserted out of the key order, so that the stored order is not the one asked for; a
        // NULL product comes first, as the engine orders it.
        const int linhas[][3] = {{12, 2, 7}, {11, 2, 7}, {10, 2, 0}, {13, 2, 5}, {20, 1, 1}, {31, 3, 1}, {30, 3, 2},
                                 {40, 4, 1}, {50, 5, 1}, {51, 5, 1}, {90, 9, 3}, {91, 9, 1}, {200, 20, 1},
                                 {211, 21, 2}, {210, 21, 1}, {300, 99, 1}};
        for (const auto &l : linhas)
            c.execSQL(QStringLiteral("insert into sped_c170 (codigo, fk_c100, fk_produto) values (:codigo, :doc, :produto)"),
                      {{QStringLiteral("codigo"), l[0]},
                       {QStringLiteral("doc"), l[1]},
                       {QStringLiteral("produto"), l[2] > 0 ? QVariant(l[2]) : QVariant()}});
        c.commit();
    }

    // The codes of each document's rows, in the order they are visited.
    static QList<QList<int>> codigos(bookkeeping::sql::LinhasPorDocumento &linhas, const QList<int> &documentos)
    {
        QList<QList<int>> vistos;
        for (const int d : documentos) {
            QList<int> deste;
            linhas.percorre(d, [&](db::Query &q) { deste << q.fieldByName(QStringLiteral("CODIGO")).asInteger(); });
            vistos << deste;
        }
        return vistos;
    }
};

// Keys 1-5 form a run, 9 stands alone, 20 and 21 are too short a run, 30 has no rows.
const QList<QVariant> kBloco{5, 3, 1, 9, 21, 2, 20, 4, 30, 2};
const QList<int> kDocumentos{1, 2, 3, 4, 5, 9, 20, 21, 30};

TEST_F(LinhasPorDocumento, EachDocumentsRowsInTheOrderAskedFor_RunsAndSingleKeysAlike)
{
    struct Caso {
        const char *sql;
        QStringList ordem;
        QList<QList<int>> esperado;
    } casos[] = {
        {"select codigo, fk_c100, fk_produto from sped_c170 where fk_c100 %1", {QStringLiteral("CODIGO")},
         {{20}, {10, 11, 12, 13}, {30, 31}, {40}, {50, 51}, {90, 91}, {200}, {210, 211}, {}}},
        {"select codigo, fk_c100, fk_produto from sped_c170 where fk_c100 %1",
         {QStringLiteral("FK_PRODUTO"), QStringLiteral("CODIGO")},
         {{20}, {10, 13, 11, 12}, {31, 30}, {40}, {50, 51}, {91, 90}, {200}, {210, 211}, {}}},
        // Without an order of its own, a document's rows keep the statement's.
        {"select codigo, fk_c100 from sped_c170 where fk_c100 %1 order by fk_c100, codigo desc", {},
         {{20}, {13, 12, 11, 10}, {31, 30}, {40}, {51, 50}, {91, 90}, {200}, {211, 210}, {}}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.sql);
        bookkeeping::sql::LinhasPorDocumento linhas(connection(), QString::fromLatin1(caso.sql), QStringLiteral("FK_C100"),
                                                    caso.ordem);
        linhas.le(kBloco);
        EXPECT_EQ(codigos(linhas, kDocumentos), caso.esperado);
        EXPECT_FALSE(linhas.tem(30));
        EXPECT_FALSE(linhas.tem(99)) << "a document outside the block is not read";
    }
}

TEST_F(LinhasPorDocumento, ANewBlockDropsThePreviousOne)
{
    bookkeeping::sql::LinhasPorDocumento linhas(connection(),
                                                QStringLiteral("select codigo, fk_c100 from sped_c170 where fk_c100 %1"),
                                                QStringLiteral("FK_C100"), {QStringLiteral("CODIGO")});
    linhas.le(kBloco);
    ASSERT_TRUE(linhas.tem(2));
    linhas.le({99, 21});
    EXPECT_FALSE(linhas.tem(2));
    EXPECT_EQ(codigos(linhas, {99, 21, 2}), (QList<QList<int>>{{300}, {210, 211}, {}}));
    linhas.le({});
    EXPECT_FALSE(linhas.tem(99));
}

} // namespace
