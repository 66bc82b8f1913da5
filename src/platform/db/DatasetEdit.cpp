// The dataset's editing states: append, insert, edit, post, cancel and delete.
#include "platform/db/Dataset.h"

#include "platform/db/DatabaseError.h"

namespace db {

// Moves the dataset between Browse, Insert and Edit through one buffered row, m_buffer. Starting
// an insert or an edit fills the buffer, post hands a copy to doPost and then stores it in m_rows,
// and cancel drops it. m_view holds indexes into m_rows and m_cursor is a position in m_view, so
// adding or erasing a row must also renumber the view.
void Dataset::append()
{
    checkActive();
    checkBrowseMode();
    if (beforeInsert)
        beforeInsert(*this);
    beginInsert(true);
}

void Dataset::insert()
{
    checkActive();
    checkBrowseMode();
    if (beforeInsert)
        beforeInsert(*this);
    beginInsert(false);
}

void Dataset::beginInsert(bool atEnd)
{
    m_buffer.assign(m_defs.size(), QVariant());
    m_state = DatasetState::Insert;
    m_modified = false;
    m_insertAtEnd = atEnd;
    // The hook meets a blank buffer already in Insert state; if it or calculate throws, the
    // dataset returns to Browse with no half-started record.
    try {
        if (onNewRecord)
            onNewRecord(*this);
        calculate(m_buffer);
    } catch (...) {
        m_state = DatasetState::Browse;
        m_buffer.clear();
        m_modified = false;
        throw;
    }
}

void Dataset::edit()
{
    checkActive();
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        return;
    // With no row to edit a new record is begun instead, so beforeEdit and afterEdit do not run.
    if (m_view.empty()) {
        append();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    m_buffer = m_rows[size_t(m_view[size_t(m_cursor)])];
    m_state = DatasetState::Edit;
    m_modified = false;
    if (afterEdit)
        afterEdit(*this);
}

void Dataset::checkRequired() const
{
    for (size_t i = 0; i < m_defs.size(); ++i) {
        if (m_defs[i].required && !m_defs[i].calculated && !m_buffer[i].isValid())
            throw DatabaseError(QStringLiteral("O campo %1 deve ser preenchido.").arg(m_defs[i].name));
    }
}

void Dataset::post()
{
    checkActive();
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        return;
    if (beforePost)
        beforePost(*this);
    checkRequired();
    // Working on a copy keeps the buffer and the editing state for another try when doPost throws.
    Row row = m_buffer;
    if (m_state == DatasetState::Edit) {
        const size_t index = size_t(m_view[size_t(m_cursor)]);
        doPost(false, &m_rows[index], row);
        calculate(row);
        m_rows[index] = std::move(row);
    } else {
        doPost(true, nullptr, row);
        calculate(row);
        if (m_insertAtEnd || m_view.empty()) {
            m_rows.push_back(std::move(row));
            m_view.push_back(int(m_rows.size() - 1));
            m_cursor = int(m_view.size() - 1);
        } else {
            const int at = m_view[size_t(m_cursor)];
            m_rows.insert(m_rows.begin() + at, std::move(row));
            // Rows from `at` on have moved up by one. With view {2,0,1}, cursor 2 and `at` 1, the
            // view becomes {3,0,2} and then {3,0,1,2}, the cursor on the new row.
            for (int &v : m_view) {
                if (v >= at)
                    ++v;
            }
            m_view.insert(m_view.begin() + m_cursor, at);
        }
    }
    m_state = DatasetState::Browse;
    m_buffer.clear();
    m_modified = false;
    m_bof = m_eof = false;
    if (afterPost)
        afterPost(*this);
    notifyDetails();
}

void Dataset::cancel()
{
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        return;
    m_state = DatasetState::Browse;
    m_buffer.clear();
    m_modified = false;
}

void Dataset::deleteRecord()
{
    checkActive();
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    cancel();
    if (m_view.empty())
        throw DatabaseError(QStringLiteral("Não há registro para excluir."));
    if (beforeDelete)
        beforeDelete(*this);
    const int index = m_view[size_t(m_cursor)];
    // The row leaves memory only after doDelete returns, so a refused delete keeps it.
    doDelete(m_rows[size_t(index)]);
    m_rows.erase(m_rows.begin() + index);
    m_view.erase(m_view.begin() + m_cursor);
    for (int &v : m_view) {
        if (v > index)
            --v;
    }
    // The cursor keeps its position and so lands on the following row, or on the new last one.
    if (m_cursor >= recordCount())
        m_cursor = std::max(0, recordCount() - 1);
    m_eof = m_view.empty();
    m_bof = m_view.empty();
    if (afterDelete)
        afterDelete(*this);
    scrolled();
}

void Dataset::appendRecord(const QVariantList &values)
{
    append();
    try {
        // Surplus values are ignored; fields without a value keep what beginInsert gave them.
        for (qsizetype i = 0; i < values.size() && i < fieldCount(); ++i)
            field(int(i)).setValue(values[i]);
        post();
    } catch (...) {
        cancel();
        throw;
    }
}

} // namespace db
