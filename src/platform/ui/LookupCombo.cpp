// Lookup combo box over a dataset model.
#include "platform/ui/LookupCombo.h"

#include "platform/ui/DatasetModel.h"
#include "platform/ui/Enums.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFocusEvent>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QSortFilterProxyModel>

namespace ui {

namespace {

// Upper case without accents: "São" and "SAO" are found alike.
QString semAcentos(const QString &texto)
{
    QString saida;
    // Form D splits "ã" into "a" and a combining tilde, which is a non-spacing mark. Dropping the
    // marks and raising the case turns "São" into "SAO".
    const QString decomposto = texto.normalized(QString::NormalizationForm_D);
    saida.reserve(decomposto.size());
    for (const QChar c : decomposto)
        if (c.category() != QChar::Mark_NonSpacing)
            saida.append(c);
    return saida.toUpper();
}

} // namespace

// The list's shown column as several fields joined ("Nome - UF").
class TextoDaLista : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QStringList campos;
    QString separador;
    int coluna = -1;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // EditRole is joined too because an editable combo and its completer read their text
        // through it. Other columns and roles pass unchanged, so keys read with ColumnRole stay
        // raw.
        if (index.column() != coluna || campos.isEmpty() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QIdentityProxyModel::data(index, role);
        // The cast holds only while the source is a DatasetModel, which is what setListSource
        // gives it.
        auto *lista = static_cast<const DatasetModel *>(sourceModel());
        QStringList partes;
        for (const QString &campo : campos) {
            const int c = lista->columnOf(campo);
            // A field that is missing or blank is left out together with its separator: "SÃO
            // PAULO" with an empty second field shows no trailing " - ".
            const QString t = c < 0 ? QString() : lista->index(index.row(), c).data(Qt::DisplayRole).toString().trimmed();
            if (!t.isEmpty())
                partes << t;
        }
        return partes.join(separador);
    }
};

// The rows whose shown text holds what was typed, or whose key begins with it.
class FiltroDaLista : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    int colunaTexto = -1;
    int colunaChave = -1;

    void busca(const QString &texto)
    {
        m_busca = semAcentos(texto.trimmed());
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        if (m_busca.isEmpty())
            return true;
        const QAbstractItemModel *m = sourceModel();
        if (semAcentos(m->index(row, colunaTexto, parent).data(Qt::DisplayRole).toString()).contains(m_busca))
            return true;
        // The key only has to begin with the text: typing "35" keeps key 3512 but not 1235, unless
        // the shown text holds "35".
        return colunaChave >= 0 && m->index(row, colunaChave, parent).data(ColumnRole).toString().startsWith(m_busca);
    }

private:
    QString m_busca;
};

LookupCombo::LookupCombo(QWidget *parent) : QComboBox(parent)
{
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so setFieldValue
    // does not report an edit. The chosen key is remembered first, so a reload during edited()
    // brings it back.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this] {
        m_wanted = fieldValue();
        emit edited();
    });
}

void LookupCombo::setListSource(DatasetModel *list, const QString &keyField, const QString &listField)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_keyField = keyField;
    m_listField = listField;
    if (!m_texts)
        m_texts = new TextoDaLista(this);
    m_texts->setSourceModel(list);
    setModel(m_texts);
    if (m_filter)
        m_filter->setSourceModel(m_texts);
    // Connected after setSourceModel, so on a reset the proxy passes the news to the combo first
    // and listChanged then chooses the wanted row on the new rows.
    connect(list, &QAbstractItemModel::modelReset, this, &LookupCombo::listChanged);
    listChanged();
}

void LookupCombo::setListFields(const QStringList &fields, const QString &separator)
{
    if (!m_texts)
        m_texts = new TextoDaLista(this);
    m_texts->campos = fields;
    m_texts->separador = separator;
    listChanged();
}

void LookupCombo::setSearchable(bool on)
{
    setEditable(on);
    if (!on)
        return;
    // By default an editable combo adds the typed text as a new item on Enter; here the rows come
    // only from the list.
    setInsertPolicy(QComboBox::NoInsert);
    if (!m_filter) {
        m_filter = new FiltroDaLista(this);
        m_filter->setSourceModel(m_texts);
        m_completer = new QCompleter(m_filter, this);
        // FiltroDaLista has already picked the rows, so the completer must show them all; its own
        // prefix matching would hide a row that holds the text in the middle.
        m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        m_completer->setMaxVisibleItems(12);
        connect(m_completer, QOverload<const QString &>::of(&QCompleter::activated), this,
                [this](const QString &text) { choose(findText(text, Qt::MatchFixedString)); });
    }
    setCompleter(m_completer);
    listChanged();
    // The line edit exists only once the combo is editable, hence this place after setEditable.
    // The unique connection keeps a repeated call from running typed twice for each key.
    connect(lineEdit(), &QLineEdit::textEdited, this, &LookupCombo::typed, Qt::UniqueConnection);
}

void LookupCombo::typed(const QString &text)
{
    m_filter->busca(text);
    const QString t = text.trimmed();
    // A whole key chooses its row: the code is what a user copies from a document.
    if (m_keyColumn >= 0 && !t.isEmpty() && t.toLongLong() > 0 && !t.contains(QLatin1Char(' '))) {
        // Keys are compared as text, so "007" does not choose key 7; text that is not a positive
        // number never gets here.
        for (int row = 0; row < m_list->rowCount(); ++row)
            if (m_list->index(row, m_keyColumn).data(ColumnRole).toString() == t) {
                choose(row);
                return;
            }
    }
    if (!t.isEmpty())
        m_completer->complete();
}

void LookupCombo::choose(int row)
{
    if (row < 0)
        return;
    // The row is set before activated is emitted by hand, because the constructor's handler reads
    // the key from the current row and setCurrentIndex does not emit that signal.
    setCurrentIndex(row);
    if (m_completer && m_completer->popup())
        m_completer->popup()->hide();
    emit activated(row);
}

void LookupCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // Typed text that chose nothing gives way to what is chosen.
    if (isEditable() && lineEdit() && !(m_completer && m_completer->popup() && m_completer->popup()->isVisible()))
        lineEdit()->setText(currentIndex() >= 0 ? itemText(currentIndex()) : QString());
}

void LookupCombo::listChanged()
{
    if (!m_list)
        return;
    // Column positions are looked up again on each reset, as the reloaded list may have its fields
    // elsewhere.
    m_keyColumn = m_list->columnOf(m_keyField);
    const int listColumn = m_list->columnOf(m_listField);
    if (m_texts)
        m_texts->coluna = listColumn;
    if (listColumn >= 0)
        setModelColumn(listColumn);
    if (m_filter) {
        m_filter->colunaTexto = listColumn;
        m_filter->colunaChave = m_keyColumn;
        m_completer->setCompletionColumn(listColumn);
    }
    setFieldValue(m_wanted);
}

QVariant LookupCombo::fieldValue() const
{
    if (!m_list || m_keyColumn < 0 || currentIndex() < 0)
        return {};
    // The combo's index serves as the list's row because TextoDaLista keeps the row order; the
    // filtered rows feed only the completer.
    return m_list->index(currentIndex(), m_keyColumn).data(ColumnRole);
}

void LookupCombo::setFieldValue(const QVariant &value)
{
    // The key is kept even when no row has it, so a value set before the list is loaded gets
    // chosen by listChanged later. Until then the combo is blank and fieldValue() is null.
    m_wanted = value;
    int found = -1;
    if (m_list && m_keyColumn >= 0 && !value.isNull()) {
        for (int row = 0; row < m_list->rowCount() && found < 0; ++row) {
            const QVariant key = m_list->index(row, m_keyColumn).data(ColumnRole);
            // Comparing as text lets a number 5 match a key held as "5"; the first equal row wins.
            if (!key.isNull() && key.toString() == value.toString())
                found = row;
        }
    }
    setCurrentIndex(found);
}

} // namespace ui
