// The query's write-back: INSERT, UPDATE and DELETE of the posted row in the update table.
#include "platform/db/Query.h"

namespace db {

// Writes one dataset row back to the update table. Posting and deleting both start by resolving a
// target: which dataset fields are written and which ones find the row. These are field numbers,
// which also index the Row values. The statement is then built with its parameters pushed in the
// order of its question marks and run on the query's connection. An update or delete that touches
// no row is reported as a conflict, and a post may copy the stored values back into the row.
struct Query::Target {
    QString table;
    std::vector<int> columns; // dataset fields written to the table
    std::vector<int> keys;    // dataset fields that find the row
    bool uniqueKey = false;   // the keys are the table's primary key or the given key fields
};

namespace {
const QString kChanged = QStringLiteral("O registro não foi gravado: foi alterado ou excluído por outro usuário.");
}

// Inserts pass needKeys as false, so they work even when the query does not select the key
// columns.
Query::Target Query::target(bool needKeys)
{
    if (m_readOnly)
        throw DatabaseError(QStringLiteral("A consulta é somente leitura."));
    Target t;
    t.table = updateTable();
    if (t.table.isEmpty())
        throw DatabaseError(QStringLiteral("A consulta não tem tabela para gravar."));
    const TableInfo &info = m_connection.tableInfo(t.table);
    const int count = fieldCount();
    // Finds the first field read from the given column of the update table, or -1.
    auto fieldOf = [&](const QString &column) {
        for (int i = 0; i < count; ++i) {
            const FieldDef &d = field(i).def();
            if (!d.calculated && d.originTable == t.table && d.originColumn == column)
                return i;
        }
        return -1;
    };
    for (int i = 0; i < count; ++i) {
        const FieldDef &d = field(i).def();
        const TableInfo::Column *c = d.calculated || d.originTable != t.table ? nullptr : info.column(d.originColumn);
        // A column selected twice is written from its first field only: if fields 1 and 4 both
        // read NOME, fieldOf gives 1 and field 4 is left out, so no statement names a column
        // twice.
        if (c && !c->readOnly && fieldOf(d.originColumn) == i)
            t.columns.push_back(i);
    }
    if (!needKeys)
        return t;
    const QStringList keyNames = m_keyFields.isEmpty() ? info.primaryKey : m_keyFields;
    // Key fields given by the caller count as unique without a check, and then no one-row clause
    // limits the write; they must identify a single row.
    t.uniqueKey = !keyNames.isEmpty();
    for (const QString &k : keyNames) {
        const int i = fieldOf(k);
        // Refused rather than skipped, because a WHERE with part of the key could match other
        // rows.
        if (i < 0)
            throw DatabaseError(QStringLiteral("O campo-chave %1 da tabela %2 não está na consulta.").arg(k, t.table));
        t.keys.push_back(i);
    }
    if (!t.uniqueKey) { // no key: the row is found by all its columns that can be compared
        for (int i : t.columns) {
            const FieldType type = field(i).dataType();
            if (type != FieldType::Memo && type != FieldType::Blob)
                t.keys.push_back(i);
        }
    }
    return t;
}

QString Query::whereKeys(const Target &t, const Row &row, std::vector<ParamValue> &params) const
{
    QStringList parts;
    for (int i : t.keys) {
        const FieldDef &d = const_cast<Query *>(this)->field(i).def();
        const QString column = m_connection.quoteIdentifier(d.originColumn);
        // In SQL a comparison with null is never true, so a null key value needs IS NULL and takes
        // no parameter.
        if (!row[size_t(i)].isValid()) {
            parts.append(column + QLatin1String(" IS NULL"));
        } else {
            parts.append(column + QLatin1String(" = ?"));
            params.push_back(ParamValue{d.type, d.scale, row[size_t(i)]});
        }
    }
    return QLatin1String(" WHERE ") + parts.join(QLatin1String(" AND "));
}

void Query::doPost(bool inserting, const Row *old, Row &row)
{
    Target t = target(!inserting);
    QStringList returning;
    // Same order as t.columns, which the copy of the stored row at the end relies on.
    for (int i : t.columns)
        returning.append(m_connection.quoteIdentifier(field(i).def().originColumn));
    std::vector<ParamValue> params;
    QString sql;
    const QString table = m_connection.quoteIdentifier(t.table);
    if (inserting) {
        QStringList names, marks;
        for (int i : t.columns) {
            if (!row[size_t(i)].isValid())
                continue; // left to the table's default
            const FieldDef &d = field(i).def();
            names.append(m_connection.quoteIdentifier(d.originColumn));
            marks.append(QStringLiteral("?"));
            params.push_back(ParamValue{d.type, d.scale, row[size_t(i)]});
        }
        // When every written field is null there are no columns to name, so the row is made of
        // defaults alone.
        sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QLatin1String(", ")),
                                                                                    marks.join(QLatin1String(", ")));
    } else {
        QStringList sets;
        for (int i : t.columns) {
            // Validity is compared too, so a change between null and a value that compares equal
            // to it is still written.
            if (row[size_t(i)] == (*old)[size_t(i)] && row[size_t(i)].isValid() == (*old)[size_t(i)].isValid())
                continue;
            const FieldDef &d = field(i).def();
            sets.append(m_connection.quoteIdentifier(d.originColumn) + QLatin1String(" = ?"));
            params.push_back(ParamValue{d.type, d.scale, row[size_t(i)]});
        }
        // Nothing changed: no statement runs, so a row deleted meanwhile goes unnoticed here.
        if (sets.isEmpty())
            return;
        // The row is found by its old values, since the key itself may have been edited: changing
        // 5 to 7 sets 7 where the key is 5. The SET values are already in params, so the key
        // values follow them as their marks do.
        sql = QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QLatin1String(", "))) + whereKeys(t, *old, params);
        if (!t.uniqueKey) // of identical rows in a table without a key, only the one edited
            sql += m_connection.oneRowClause();
    }
    // The row as stored: triggers and defaults may have filled in values.
    const bool readBack = !returning.isEmpty() && (inserting || t.uniqueKey);
    if (readBack)
        sql += QLatin1String(" RETURNING ") + returning.join(QLatin1String(", "));
    std::vector<Row> stored;
    const qint64 affected = m_connection.run(sql, params, readBack ? &stored : nullptr);
    // No match means the row is gone or its key values differ from those read.
    if (!inserting && affected == 0)
        throw DatabaseError(kChanged);
    if (readBack && !stored.empty()) {
        // With columns 0, 2 and 3, the second stored value goes to row[2]. Fields outside
        // t.columns, such as a join's lookups, keep their values.
        for (size_t k = 0; k < t.columns.size(); ++k)
            row[size_t(t.columns[k])] = stored.front()[k];
    }
}

void Query::doDelete(const Row &row)
{
    Target t = target(true);
    std::vector<ParamValue> params;
    QString sql = QStringLiteral("DELETE FROM %1").arg(m_connection.quoteIdentifier(t.table)) + whereKeys(t, row, params);
    // Without a key, identical rows all match the WHERE; the clause limits the delete to one of
    // them.
    if (!t.uniqueKey)
        sql += m_connection.oneRowClause();
    if (m_connection.run(sql, params) == 0)
        throw DatabaseError(kChanged);
}

} // namespace db
