// The price tables of a copy of the test database, for the data-aware tests: a code, a text,
// an 'S'/'N' flag and an amount of money, as the list screens show them.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

class ProdutoDatabaseTest : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        connection().execSQL(QStringLiteral("delete from TABELA_PRECO"));
        // Fixed rows of the fixture, written as literals.
        for (const char *row : {"1, 'CANETA', 1, 'S', 2.50", "2, 'ABACAXI', 1, 'N', 7.99", "3, 'MOUSE', 1, 'S', 49.90",
                                "4, 'BORRACHA', 1, 'S', 1.00"})
            connection().execSQL(QStringLiteral("insert into TABELA_PRECO (CODIGO, DESCRICAO, FKEMPRESA, ATIVO, ACRESCIMO) "
                                                "values (%1)").arg(QLatin1String(row)));
        connection().commit();
        query.setSql(QStringLiteral("select CODIGO, DESCRICAO, ATIVO, ACRESCIMO from TABELA_PRECO order by CODIGO"));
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

    CommittingQuery query{connection()};
    ui::DataSource source{query};
    ui::DatasetModel model{source};
};
