// The database built from db/ (a copy per suite), and metadata queries over it.
#include "SchemaDatabase.h"

namespace schematest {

// Guards the suite against running without a built database, then answers questions about tables
// by reading Firebird's system tables. column() looks up one column and passes its raw codes to
// typeName(), while the two key methods read the constraint tables.
void SchemaDatabase::SetUp()
{
    // Without the template the support layer would hand over an empty database.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("RIDA_TEMPLATE_DB")) << "RIDA_TEMPLATE_DB names no database built from db/";
}

// Undoes uncommitted work only: rows that a test commits stay for the tests after it.
void SchemaDatabase::TearDown()
{
    // Rows a test wrote are not seen by the next test of the suite.
    if (connection().inTransaction())
        connection().rollback();
}

namespace {

// Firebird's type codes (RDB$FIELDS.RDB$FIELD_TYPE) in SQL words.
QString typeName(int type, int subType, int length, int precision, int scale)
{
    // NUMERIC is stored in the integer types with a negative scale, so this check must come before
    // the switch. Type 16 with precision 18 and scale -2 gives "NUMERIC(18,2)", not "BIGINT".
    const bool exact = type == 7 || type == 8 || type == 16;
    if (exact && (subType == 1 || subType == 2 || scale < 0))
        return QStringLiteral("NUMERIC(%1,%2)").arg(precision).arg(-scale);
    switch (type) {
    case 7: return QStringLiteral("SMALLINT");
    case 8: return QStringLiteral("INTEGER");
    case 16: return QStringLiteral("BIGINT");
    case 10: return QStringLiteral("FLOAT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 14: return QStringLiteral("CHAR(%1)").arg(length);
    case 37: return QStringLiteral("VARCHAR(%1)").arg(length);
    case 261: return subType == 1 ? QStringLiteral("BLOB TEXT") : QStringLiteral("BLOB");
    // An unlisted code stays visible in the failure message.
    default: return QStringLiteral("TYPE %1").arg(type);
    }
}

} // namespace

ColumnInfo SchemaDatabase::column(const QString &table, const QString &name)
{
    // The left join keeps columns without a character set, such as numbers, which would otherwise
    // seem not to exist. Length is in characters, because in UTF8 the byte length is larger.
    const auto found = linhas(connection(), QStringLiteral(
        "select f.rdb$field_type, f.rdb$field_sub_type, f.rdb$character_length, f.rdb$field_precision,"
        " f.rdb$field_scale, coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0), trim(cs.rdb$character_set_name)"
        " from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
        " left join rdb$character_sets cs on cs.rdb$character_set_id = f.rdb$character_set_id"
        " where rf.rdb$relation_name = :T and rf.rdb$field_name = :C"),
        {{QStringLiteral("T"), table}, {QStringLiteral("C"), name}});
    ColumnInfo info;
    // Callers must check exists before using the other fields.
    if (found.isEmpty())
        return info;
    const QVariantList &r = found.first();
    info.exists = true;
    info.type = typeName(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt(), r[4].toInt());
    info.notNull = r[5].toInt() != 0;
    info.charset = r[6].toString();
    return info;
}

// Columns come in index order, and a table without a primary key gives an empty string.
QString SchemaDatabase::primaryKey(const QString &table)
{
    QStringList columns;
    for (const QVariantList &r : linhas(connection(), QStringLiteral(
             "select trim(s.rdb$field_name) from rdb$relation_constraints rc"
             " join rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name"
             " where rc.rdb$relation_name = :T and rc.rdb$constraint_type = 'PRIMARY KEY'"
             " order by s.rdb$field_position"),
             {{QStringLiteral("T"), table}}))
        columns << r.first().toString();
    return columns.join(QLatin1Char(','));
}

// Returns the constraint's own name, which Firebird generates when the declaration gives none.
QString SchemaDatabase::primaryKeyName(const QString &table)
{
    return escalar(connection(), QStringLiteral("select trim(rdb$constraint_name) from rdb$relation_constraints"
                                                " where rdb$relation_name = :T and rdb$constraint_type = 'PRIMARY KEY'"),
                   {{QStringLiteral("T"), table}})
        .toString();
}

} // namespace schematest
