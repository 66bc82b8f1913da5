// The dataset: opening, navigation, locate, filter, calculated fields, sums and master link.
#include "platform/db/Dataset.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Value.h"

#include <algorithm>
#include <numeric>

namespace db {

namespace {
// Points the dataset's "current row" at one row for the length of a scope.
struct EvalScope {
    Row *&slot;
    // The earlier pointer is kept rather than assumed null, so scopes can nest: a filter or
    // calculation started while another row is being evaluated gives that row back at the end,
    // also when a handler throws.
    Row *saved;
    EvalScope(Row *&s, Row *row) : slot(s), saved(s) { slot = row; }
    ~EvalScope() { slot = saved; }
};
} // namespace

Dataset::Dataset() = default;

Dataset::~Dataset()
{
    // The link is held as raw pointers on both sides, so whichever dataset dies first must remove
    // itself from the other.
    if (m_master)
        std::erase(m_master->m_details, this);
    for (Dataset *detail : m_details)
        detail->m_master = nullptr;
}

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const FieldDef &d : m_defs)
        names.append(d.name);
    return names;
}

int Dataset::fieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_defs.size(); ++i) {
        // Names of another length never match, whatever their case: most columns are passed over
        // without the comparison (rows of many columns are read by name, field after field).
        const QString &coluna = m_defs[i].name;
        if (coluna.size() == name.size() && coluna.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

Field *Dataset::findField(const QString &name)
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : m_fields[size_t(i)].get();
}

Field &Dataset::fieldByName(const QString &name)
{
    Field *f = findField(name);
    if (!f)
        throw DatabaseError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return *f;
}

// Goes through the view: with m_view {2, 5}, row 1 reads m_rows[5]. Values still in the edit
// buffer do not show here, and an index out of range gives an invalid QVariant.
QVariant Dataset::value(int row, int field) const
{
    if (row < 0 || row >= recordCount() || field < 0 || field >= fieldCount())
        return QVariant();
    return value::natural(defAt(field), m_rows[size_t(m_view[size_t(row)])][size_t(field)]);
}

void Dataset::checkActive() const
{
    if (!active())
        throw DatabaseError(QStringLiteral("Operação não permitida: o conjunto de dados está fechado."));
}

// Adds or drops Field objects only at the end, so a Field reference held by a caller survives a
// reopen as long as the column count does not fall to its index or below.
void Dataset::syncFields()
{
    while (m_fields.size() > m_defs.size())
        m_fields.pop_back();
    while (m_fields.size() < m_defs.size())
        m_fields.push_back(std::make_unique<Field>(*this, int(m_fields.size())));
}

void Dataset::load(bool keepPosition)
{
    const int cursor = m_cursor;
    // The master's values must be taken before doOpen, which reads the rows they select.
    masterValuesNow();
    // Filled as locals, so an exception from doOpen leaves the previous definitions and rows in
    // place.
    std::vector<FieldDef> defs;
    std::vector<Row> rows;
    doOpen(defs, rows);
    const size_t dataCount = defs.size();
    defs.insert(defs.end(), m_calcDefs.begin(), m_calcDefs.end());
    m_defs = std::move(defs);
    syncFields();
    m_rows = std::move(rows);
    if (!m_calcDefs.empty()) {
        for (Row &row : m_rows) {
            // doOpen delivers data columns only; each row is widened to the full width before
            // calculate writes behind them.
            row.resize(dataCount + m_calcDefs.size());
            calculate(row);
        }
    }
    m_state = DatasetState::Browse;
    rebuildView();
    // The row number is kept, not the record: cursor 7 over 5 remaining rows becomes 4, and over
    // none the inner max keeps the upper bound at 0.
    m_cursor = keepPosition ? std::clamp(cursor, 0, std::max(0, recordCount() - 1)) : 0;
    m_bof = !keepPosition || m_view.empty();
    m_eof = m_view.empty();
}

void Dataset::open()
{
    if (active())
        return;
    // Runs before the rows are read, so a handler can still influence what load fetches; an
    // exception from it leaves the dataset closed.
    if (beforeOpen)
        beforeOpen(*this);
    load(false);
    if (afterOpen)
        afterOpen(*this);
    scrolled();
}

// Drops an edit in progress without posting it. The field definitions stay, so fields can still be
// found by name while closed.
void Dataset::close()
{
    if (!active())
        return;
    if (beforeClose)
        beforeClose(*this);
    m_state = DatasetState::Inactive;
    m_buffer.clear();
    m_modified = false;
    m_rows.clear();
    m_view.clear();
    m_cursor = 0;
    m_bof = m_eof = true;
    if (afterClose)
        afterClose(*this);
    // Comes after the state is Inactive, so the details find no master row and take nulls.
    notifyDetails();
}

void Dataset::refresh()
{
    checkActive();
    checkBrowseMode();
    load(true);
    scrolled();
}

void Dataset::rowsReplaced()
{
    rebuildView();
    m_cursor = 0;
    m_bof = true;
    m_eof = m_view.empty();
    scrolled();
}

void Dataset::rebuildView()
{
    m_view.clear();
    if (!m_filter) {
        m_view.resize(m_rows.size());
        std::iota(m_view.begin(), m_view.end(), 0);
        return;
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // Makes fieldByName inside the predicate read this row instead of the one under the
        // cursor.
        EvalScope scope(m_evalRow, &m_rows[i]);
        if (m_filter(*this))
            m_view.push_back(int(i));
    }
}

// On a closed dataset the predicate is only stored, and load applies it at the next open.
void Dataset::setFilter(std::function<bool(Dataset &)> predicate)
{
    m_filter = std::move(predicate);
    if (!active())
        return;
    checkBrowseMode();
    rowsReplaced();
}

void Dataset::calculate(Row &row)
{
    if (m_calcDefs.empty() || !onCalcFields)
        return;
    const size_t dataCount = m_defs.size() - m_calcDefs.size();
    // Cleared first, so a field the handler leaves unset becomes NULL instead of keeping the
    // result of an earlier run. With 5 definitions, 2 of them calculated, this resets indices 3
    // and 4.
    for (size_t i = dataCount; i < row.size(); ++i)
        row[i] = QVariant();
    EvalScope scope(m_evalRow, &row);
    // While set, setStored writes straight into the evaluated row and refuses data fields; it must
    // be reset on an exception too, or later edits would be taken for calculations.
    m_calculating = true;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_calculating = false;
        throw;
    }
    m_calculating = false;
}

Field &Dataset::addCalculatedField(const QString &name, FieldType type, int size, int scale)
{
    if (active())
        throw DatabaseError(QStringLiteral("Campos calculados são definidos com o conjunto de dados fechado."));
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.scale = scale;
    def.calculated = true;
    // Kept in a second list because load replaces m_defs with what doOpen returns and appends
    // these again.
    m_calcDefs.push_back(def);
    m_defs.push_back(def);
    syncFields();
    return *m_fields.back();
}

FieldEvents &Dataset::fieldEvents(const QString &name)
{
    // Creates the entry on first use, so handlers can be attached before the field exists.
    // setStored looks it up by the same upper-case key.
    return m_events[name.toUpper()];
}

// The evaluated row comes first, then the edit buffer, then the row under the cursor. Null means
// there is no row or the row has no such column; the pointer refers to the live storage, so it
// must not outlive a change of the rows.
const QVariant *Dataset::currentStored(int field) const
{
    const Row *row = nullptr;
    if (m_evalRow)
        row = m_evalRow;
    else if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        row = &m_buffer;
    else if (!m_view.empty())
        row = &m_rows[size_t(m_view[size_t(m_cursor)])];
    if (!row || size_t(field) >= row->size())
        return nullptr;
    return &(*row)[size_t(field)];
}

void Dataset::setStored(int field, const QVariant &value)
{
    const FieldDef &def = defAt(field);
    if (m_calculating && m_evalRow) {
        if (!def.calculated)
            throw DatabaseError(QStringLiteral("O campo %1 não pode ser alterado no cálculo.").arg(def.name));
        (*m_evalRow)[size_t(field)] = value;
        return;
    }
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        throw DatabaseError(QStringLiteral("O conjunto de dados não está em modo de edição ou inclusão."));
    QVariant old = m_buffer[size_t(field)];
    // Stored before onValidate runs, so that the handler sees the new value through currentStored;
    // if it throws, the old value returns and m_modified stays untouched.
    m_buffer[size_t(field)] = value;
    auto events = m_events.find(def.name.toUpper());
    if (events != m_events.end() && events->second.onValidate) {
        try {
            events->second.onValidate(*m_fields[size_t(field)]);
        } catch (...) {
            m_buffer[size_t(field)] = old;
            throw;
        }
    }
    m_modified = true;
    if (events != m_events.end() && events->second.onChange)
        events->second.onChange(*m_fields[size_t(field)]);
    // Calculated fields may depend on any data field, so they are all worked out again after each
    // data change.
    if (!def.calculated)
        calculate(m_buffer);
}

void Dataset::scrolled()
{
    if (afterScroll)
        afterScroll(*this);
    notifyDetails();
}

// Called before the cursor moves or the rows are replaced. An exception from post() stops the
// caller there, with the cursor still on the edited row.
void Dataset::checkBrowseMode()
{
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

void Dataset::first()
{
    checkActive();
    checkBrowseMode();
    m_cursor = 0;
    m_bof = true;
    m_eof = m_view.empty();
    scrolled();
}

void Dataset::last()
{
    checkActive();
    checkBrowseMode();
    if (canFetchMore())
        fetchMore();
    m_cursor = std::max(0, recordCount() - 1);
    m_eof = true;
    m_bof = m_view.empty();
    scrolled();
}

void Dataset::next()
{
    checkActive();
    checkBrowseMode();
    // More rows are asked for only when the cursor is on the last one read, before deciding that
    // the end is reached.
    if (m_cursor + 1 >= recordCount() && canFetchMore())
        fetchMore();
    if (m_cursor + 1 < recordCount()) {
        ++m_cursor;
        m_bof = m_eof = false;
        scrolled();
    } else {
        // The cursor stays on the last row and afterScroll does not run, so a loop until eof()
        // handles that row exactly once.
        m_eof = true;
    }
}

void Dataset::prior()
{
    checkActive();
    checkBrowseMode();
    if (m_cursor > 0) {
        --m_cursor;
        m_bof = m_eof = false;
        scrolled();
    } else {
        m_bof = true;
    }
}

int Dataset::recNo() const
{
    return m_view.empty() ? 0 : m_cursor + 1;
}

void Dataset::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    if (m_view.empty())
        return;
    // Out-of-range numbers go to the nearest row: 10 among 4 rows gives index 3, and 0 gives index
    // 0.
    m_cursor = std::clamp(recNo - 1, 0, recordCount() - 1);
    m_bof = m_eof = false;
    scrolled();
}

bool Dataset::locate(const QString &field, const QVariant &value, LocateOptions options)
{
    return locate(field, QVariantList{value}, options);
}

bool Dataset::locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    std::vector<int> indices;
    for (const QString &name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        indices.push_back(fieldByName(name.trimmed()).index());
    if (indices.size() != size_t(values.size()))
        throw DatabaseError(QStringLiteral("Localizar: %1 campos e %2 valores.").arg(indices.size()).arg(values.size()));
    // Search values in each field's storage form; a value that cannot be one matches nothing.
    std::vector<QVariant> wanted(indices.size());
    std::vector<bool> possible(indices.size(), true);
    for (size_t k = 0; k < indices.size(); ++k) {
        const FieldDef &def = defAt(indices[k]);
        try {
            wanted[k] = isTextType(def.type) ? QVariant(values[qsizetype(k)].toString())
                                             : value::toStorage(def, values[qsizetype(k)]);
        } catch (const DatabaseError &) {
            possible[k] = false;
        }
        // An invalid search value means NULL; without this a text field would look for an empty
        // string instead.
        if (!values[qsizetype(k)].isValid())
            wanted[k] = QVariant();
    }
    const Qt::CaseSensitivity cs = options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int v = 0; v < recordCount(); ++v) {
        const Row &row = m_rows[size_t(m_view[size_t(v)])];
        bool match = true;
        for (size_t k = 0; k < indices.size() && match; ++k) {
            const FieldDef &def = defAt(indices[k]);
            const QVariant &have = row[size_t(indices[k])];
            // NULL matches only NULL, so the comparisons below work on two real values. PartialKey
            // affects text fields only; others must be equal.
            if (!possible[k] || have.isValid() != wanted[k].isValid())
                match = false;
            else if (!have.isValid())
                match = true;
            else if (isTextType(def.type))
                match = options.testFlag(LocateOption::PartialKey)
                            ? have.toString().startsWith(wanted[k].toString(), cs)
                            : have.toString().compare(wanted[k].toString(), cs) == 0;
            else
                match = value::compare(def, have, wanted[k]) == 0;
        }
        if (match) {
            m_cursor = v;
            m_bof = m_eof = false;
            scrolled();
            return true;
        }
    }
    return false;
}

base::Currency Dataset::sum(const QString &field)
{
    const int index = fieldByName(field).index();
    const FieldDef &def = defAt(index);
    base::Currency total;
    for (int v : m_view)
        total += value::asCurrency(def, m_rows[size_t(v)][size_t(index)]);
    return total;
}

// Passing null only detaches. The master's values are not taken here but at the next open or move
// of the master.
void Dataset::setMaster(Dataset *master, const QString &masterFields)
{
    if (m_master)
        std::erase(m_master->m_details, this);
    m_master = master;
    m_masterFields = masterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &f : m_masterFields)
        f = f.trimmed();
    if (m_master)
        m_master->m_details.push_back(this);
}

void Dataset::masterValuesNow()
{
    if (!m_master)
        return;
    QVariantList values;
    // A master inserting its first record has no visible row yet, but its edit buffer already
    // supplies values.
    const bool hasRow = m_master->active() && (!m_master->isEmpty() || m_master->state() == DatasetState::Insert);
    for (const QString &f : m_masterFields)
        values.append(hasRow ? m_master->fieldByName(f).value() : QVariant());
    takeMasterValues(m_masterFields, values);
}

void Dataset::masterMoved()
{
    // A closed detail only takes the values and stays closed.
    if (!active()) {
        masterValuesNow();
        return;
    }
    checkBrowseMode(); // a pending change of the detail row is posted before it is left
    close();
    open();
}

void Dataset::notifyDetails()
{
    // Iterates over a copy because handlers run during the reopening may link or unlink details
    // and change m_details.
    const std::vector<Dataset *> details = m_details;
    for (Dataset *d : details)
        d->masterMoved();
}

} // namespace db
