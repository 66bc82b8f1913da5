// A fresh copy of the template database for each test suite, opened in the embedded engine.
#pragma once

#include "platform/db/Connection.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// Copies the template database (RIDA_TEMPLATE_DB, built once per test run from db/) to a new
// temporary file and opens it; the file goes away with the object. Without RIDA_TEMPLATE_DB
// (benchmarks, a test run by hand) an empty database is created instead.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const QString &path() const { return m_path; }
    // Parameters that open this file in the embedded engine (for a second connection).
    db::ConnectionParams params() const;
    db::Connection &connection() { return *m_connection; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<db::Connection> m_connection;
};

// Runs the engine's own command-line tool (isql-fb, as SYSDBA) on the database file with `sql`, as
// another program would read it: the output's lines, blanks at both ends cut and inner runs made
// one, empty lines left out. A failure of the tool fails the calling test. With no file, `sql`
// names the database itself (CREATE DATABASE, CONNECT).
QStringList isql(const QString &caminhoBanco, const QString &sql);

// Base of a suite that works on one database: the copy is made before the suite's first test
// and removed after its last.
class DatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static TestDatabase &database();
    static db::Connection &connection() { return database().connection(); }
};

} // namespace testsupport
