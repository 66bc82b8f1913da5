// A temporary Firebird database with one small product table, for the data-aware tests.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

// One small table of products in a database of this test process.
class ProdutoDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new testsupport::TempDir;
        s_connection = new db::Connection;
        db::ConnectionParams params;
        params.database = s_dir->file(QStringLiteral("grid.fdb"));
        db::Connection::createDatabase(params);
        s_connection->setParams(params);
        s_connection->connect();
        s_connection->execSQL(QStringLiteral("create table PRODUTO (CODIGO integer not null primary key, "
                                             "DESCRICAO varchar(35), ATIVO char(1), PRECO numeric(18,2))"));
        s_connection->commit();
    }
    static void TearDownTestSuite()
    {
        delete s_connection;
        delete s_dir;
    }

    void SetUp() override
    {
        s_connection->execSQL(QStringLiteral("delete from PRODUTO"));
        // Fixed rows of the fixture, written as literals.
        for (const char *row : {"1, 'CANETA', 'S', 2.50", "2, 'ABACAXI', 'N', 7.99", "3, 'MOUSE', 'S', 49.90",
                                "4, 'BORRACHA', 'S', 1.00"})
            s_connection->execSQL(QStringLiteral("insert into PRODUTO values (%1)").arg(QLatin1String(row)));
        s_connection->commit();
        query.setSql(QStringLiteral("select CODIGO, DESCRICAO, ATIVO, PRECO from PRODUTO order by CODIGO"));
    }

    // Commits every write, as the shared queries do; its handlers exist before the data
    // source chains its own onto them.
    struct CommittingQuery : db::Query {
        explicit CommittingQuery(db::Connection &c) : db::Query(c)
        {
            afterPost = [&c](db::Dataset &) { c.commit(); };
            afterDelete = [&c](db::Dataset &) { c.commit(); };
        }
    };

    static inline testsupport::TempDir *s_dir = nullptr;
    static inline db::Connection *s_connection = nullptr;
    CommittingQuery query{*s_connection};
    ui::DataSource source{query};
    ui::DatasetModel model{source};
};

