// A copy of the database built from db/, opened for one test, and metadata queries over it.
#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace schematest {

// One column as the database describes it: type in SQL words ("VARCHAR(35)", "NUMERIC(18,2)",
// "INTEGER", "BLOB TEXT" ...) and whether it is NOT NULL.
struct ColumnInfo {
    bool exists = false;
    QString type;
    bool notNull = false;
    QString charset;
};

class SchemaDatabase : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    db::Connection &connection() { return *m_connection; }
    // Every row of a select, each row as its field values in select order.
    QList<QVariantList> rows(const QString &sql, const QVariantMap &params = {});
    QVariant scalar(const QString &sql, const QVariantMap &params = {});
    ColumnInfo column(const QString &table, const QString &name);
    // The primary-key columns of a table, comma-separated in key order; empty without a key.
    QString primaryKey(const QString &table);
    QString primaryKeyName(const QString &table);

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
    std::unique_ptr<db::Connection> m_connection;
};

} // namespace schematest
