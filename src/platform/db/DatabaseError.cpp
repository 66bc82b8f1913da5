// Classification of database errors by their engine codes.
#include "platform/db/DatabaseError.h"

namespace db {

namespace {
// Firebird status codes (ibase.h names in the comments).
constexpr qint64 kRelationUnknown = 335544580;  // isc_dsql_relation_err
constexpr qint64 kFieldUnknown = 335544578;     // isc_dsql_field_err
constexpr qint64 kUniqueViolation = 335544665;  // isc_unique_key_violation
constexpr qint64 kNoDuplicates = 335544349;     // isc_no_dup (unique index)
constexpr qint64 kForeignKey = 335544466;       // isc_foreign_key
constexpr qint64 kLostCodes[] = {
    335544721, // isc_network_error
    335544726, // isc_net_read_err
    335544727, // isc_net_write_err
    335544741, // isc_lost_db_connection
    335544856, // isc_att_shutdown
    335544528, // isc_shutdown
    335544648, // isc_conn_lost
    2006,      // MySQL client: server has gone away
    2013,      // MySQL client: lost connection during query
};
} // namespace

bool DatabaseError::isTableUnknown() const
{
    return hasCode(kRelationUnknown) || m_sqlState == QLatin1String("42S02");
}

bool DatabaseError::isColumnUnknown() const
{
    return hasCode(kFieldUnknown) || m_sqlState == QLatin1String("42S22");
}

bool DatabaseError::isKeyViolation() const
{
    return hasCode(kUniqueViolation) || hasCode(kNoDuplicates);
}

bool DatabaseError::isForeignKeyViolation() const
{
    return hasCode(kForeignKey);
}

bool DatabaseError::isConnectionLost() const
{
    for (qint64 code : kLostCodes) {
        if (hasCode(code))
            return true;
    }
    return false;
}

} // namespace db
