// The Firebird driver: one attachment, its transaction and its prepared statements.
#pragma once

#include "platform/db/Driver.h"

#include <firebird/Interface.h>

namespace db::fb {

// The client library's entry points, found once per process.
struct Api {
    Firebird::IMaster *master;
    Firebird::IUtil *util;
    Firebird::IProvider *provider;
    static Api &get();
};

// Turns a failed status into a DatabaseError with the engine's text and codes.
[[noreturn]] void raise(const Firebird::IStatus *status);
// Runs `body` and turns Firebird exceptions into DatabaseError.
template <typename F>
auto guarded(F &&body) -> decltype(body())
{
    try {
        return body();
    } catch (const Firebird::FbException &e) {
        raise(e.getStatus());
    }
}

// A status holder that throws FbException on error; one per call keeps it simple and re-entrant.
class Status {
public:
    Status() : m_status(Api::get().master->getStatus()), m_wrapper(m_status) {}
    ~Status() { m_status->dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    Firebird::ThrowStatusWrapper *operator&() { return &m_wrapper; }

private:
    Firebird::IStatus *m_status;
    Firebird::ThrowStatusWrapper m_wrapper;
};

class Session : public driver::Session {
public:
    Session() = default;
    ~Session() override;

    void attach(const ConnectionParams &params) override;
    void detach() override;
    bool isAttached() const override { return m_attachment != nullptr; }

    void startTransaction() override;
    bool inTransaction() const override { return m_transaction != nullptr; }
    void commit(bool retaining) override;
    void rollback(bool retaining) override;

    std::unique_ptr<driver::Statement> prepare(const QString &sql) override;
    TableInfo describeTable(const QString &table) override;
    QString quoteIdentifier(const QString &name) const override;
    QString oneRowClause() const override { return QStringLiteral(" ROWS 1"); }

    Firebird::IAttachment *attachment() const { return m_attachment; }
    // The transaction, started when none is active.
    Firebird::ITransaction *transaction();

private:
    Firebird::IAttachment *m_attachment = nullptr;
    Firebird::ITransaction *m_transaction = nullptr;
    bool m_readOnly = false;
};

// The connection string for the parameters: the file itself for the embedded engine,
// "host/port:path" for a server.
QByteArray connectionString(const ConnectionParams &params);
// The attach parameters: user, password, character set; the embedded engine only when
// no server is named, so that a local path never reaches out to the network.
// forcedWrites: -1 leaves the database's setting, 0/1 changes it.
std::vector<unsigned char> attachParams(const ConnectionParams &params, int pageSize, bool create, int forcedWrites = -1);

} // namespace db::fb
