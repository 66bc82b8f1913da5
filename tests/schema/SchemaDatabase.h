// The database built from db/ (a copy per suite), and metadata queries over it.
#pragma once

#include "support/Consultas.h"
#include "support/TestDatabase.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace schematest {

using testsupport::escalar;
using testsupport::linhas;

// One column as the database describes it: type in SQL words ("VARCHAR(35)", "NUMERIC(18,2)",
// "INTEGER", "BLOB TEXT" ...) and whether it is NOT NULL.
struct ColumnInfo {
    bool exists = false;
    QString type;
    bool notNull = false;
    QString charset;
};

class SchemaDatabase : public testsupport::DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    ColumnInfo column(const QString &table, const QString &name);
    // The primary-key columns of a table, comma-separated in key order; empty without a key.
    QString primaryKey(const QString &table);
    QString primaryKeyName(const QString &table);
};

} // namespace schematest
