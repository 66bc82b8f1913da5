// Scale load files: records formatted by the make's layout table and written per file.
#include "platform/devices/ScaleLoadFiles.h"

#include "platform/base/Encoding.h"
#include "platform/base/Error.h"
#include "platform/devices/ScaleLoadLayouts.h"

#include <QDir>
#include <QSaveFile>

namespace devices {

namespace {

// The reference points into the static tables behind loadFileSpecs, so it stays valid after the
// call and RecordWriter can keep it. Case is ignored in the name; a name the model does not have
// raises instead of giving an empty layout.
const LoadFileSpec &specOf(LoadFileModel model, const QString &fileName)
{
    for (const LoadFileSpec &f : loadFileSpecs(model))
        if (fileName.compare(QLatin1String(f.fileName), Qt::CaseInsensitive) == 0)
            return f;
    throw base::Error(QStringLiteral("O modelo de balança não gera o arquivo %1.").arg(fileName));
}

// Tells Description2 where the first description field stopped. With no Description field it gives
// 0, and Description2 would then start at the first character.
int descriptionWidth(const LoadFileSpec &file)
{
    for (const LoadFieldSpec &f : file.fields)
        if (f.source == LoadField::Description)
            return f.width;
    return 0;
}

// Turns one item into one record of a single file. It keeps only a reference to the layout, which
// must outlive the writer.
class RecordWriter {
public:
    RecordWriter(const LoadFileSpec &file) : m_file(file) {}

    QString record(const ScaleLoadItem &item) const
    {
        QStringList fields;
        for (const LoadFieldSpec &f : m_file.fields)
            fields << value(f, item);
        // Without a separator the fields are joined with nothing between them, so a field is found
        // by its position alone and each must fill its exact width.
        return fields.join(m_file.separator ? QString(QChar(m_file.separator)) : QString());
    }

private:
    bool separated() const { return m_file.separator != 0; }

    // Raises on a negative or too long number instead of cutting it, since cut digits would be
    // another code or price. With width 6, 42 gives "000042" in a fixed file and "42" in a
    // separated one, and 1234567 raises.
    QString number(qint64 n, const LoadFieldSpec &f, const ScaleLoadItem &item) const
    {
        const QString digits = QString::number(n);
        if (n < 0 || digits.size() > f.width)
            throw base::Error(QStringLiteral("O campo \"%1\" do item %2 (%3) não cabe nos %4 dígitos do arquivo %5.")
                                  .arg(QString::fromUtf8(f.name)).arg(item.Codigo).arg(digits).arg(f.width)
                                  .arg(QLatin1String(m_file.fileName)));
        return separated() ? digits : digits.rightJustified(f.width, u'0');
    }

    // simplified() turns line breaks and tabs into single blanks, so a description cannot split
    // the record. In separated files the separator inside the text becomes a blank too, otherwise
    // it would open an extra field.
    QString text(const QString &s, int width) const
    {
        QString t = s.simplified().left(width);
        if (separated())
            return t.replace(QChar(m_file.separator), u' ').trimmed();
        return t.leftJustified(width, u' ');
    }

    QString price(const LoadFieldSpec &f, const ScaleLoadItem &item) const
    {
        // Work goes on in whole cents: 12.90 becomes 1290, written "001290" at width 6 or "12,90"
        // in a separated file.
        const qint64 cents = item.ValorVenda.round(2).toScaled(-2);
        if (!separated())
            return number(cents, f, item);
        // Called only for its checks; the result is dropped. The width counts the digits of the
        // cents without the comma, so width 9 admits "9999999,99". Refusing negatives here also
        // keeps the remainder below from being negative.
        number(cents, f, item); // the same limit on the digits
        return QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar(u'0'));
    }

    QString value(const LoadFieldSpec &f, const ScaleLoadItem &item) const
    {
        switch (f.source) {
        case LoadField::Zeros: return QString(f.width, u'0');
        case LoadField::Blanks: return QString(f.width, u' ');
        // The width is not applied to a constant, so in fixed files the layout must give a text of
        // exactly that length.
        case LoadField::Constant: return QString::fromLatin1(f.constant);
        case LoadField::Department: return number(item.Setor.Codigo, f, item);
        case LoadField::SectorName: return text(item.Setor.Descricao, f.width);
        case LoadField::Code: return number(item.Codigo, f, item);
        case LoadField::Description: return text(item.Descricao, f.width);
        // Simplified before the cut, as text() does, so both parts split at the same character: 30
        // characters with a first field of 25 leave the last 5 here. A short description gives an
        // empty text.
        case LoadField::Description2: return text(item.Descricao.simplified().mid(descriptionWidth(m_file)), f.width);
        case LoadField::Price: return price(f, item);
        case LoadField::Validity: return number(item.Validade, f, item);
        case LoadField::LabelModel: return number(item.ModeloEtiqueta, f, item);
        case LoadField::Kind: break;
        }
        // Reached only by Kind fields, as the other sources have returned above.
        switch (item.Tipo) {
        case LoadFileSaleKind::tpvUnidade: return QString::fromLatin1(m_file.kinds.unit);
        case LoadFileSaleKind::tpvEAN13: return QString::fromLatin1(m_file.kinds.ean13);
        case LoadFileSaleKind::tpvPeso: break;
        }
        return QString::fromLatin1(m_file.kinds.weight);
    }

    const LoadFileSpec &m_file;
};

} // namespace

// The reference is into Produtos: fill the item before adding another, because growing the list
// can move its items.
ScaleLoadItem &ScaleLoadFiles::novoItem()
{
    Produtos.append(ScaleLoadItem{});
    return Produtos.last();
}

QStringList loadFileNames(LoadFileModel model)
{
    QStringList names;
    for (const LoadFileSpec &f : loadFileSpecs(model))
        names << QString::fromLatin1(f.fileName);
    return names;
}

// Uses the same RecordWriter as GerarArquivos, but the texts come before the conversion to
// Windows-1252.
QStringList loadFileRecords(LoadFileModel model, const QString &fileName, const QList<ScaleLoadItem> &items)
{
    const RecordWriter writer(specOf(model, fileName));
    QStringList records;
    for (const ScaleLoadItem &item : items)
        records << writer.record(item);
    return records;
}

QStringList ScaleLoadFiles::GerarArquivos(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        throw base::Error(QStringLiteral("Diretório não informado."));
    const QDir dir(folder.trimmed());
    if (!dir.exists())
        throw base::Error(QStringLiteral("Diretório não encontrado: %1").arg(folder));
    QStringList written;
    for (const QString &name : loadFileNames(m_model)) {
        // All records of a file are built in memory before it is opened, so an item that raises
        // leaves the existing file of that name untouched.
        const RecordWriter writer(specOf(m_model, name));
        QByteArray bytes;
        for (int i = 0; i < Produtos.size(); ++i) {
            // The total is the number of items, so the count starts again at 1 for each file.
            if (OnProgresso)
                OnProgresso(QStringLiteral("Gerando arquivo %1...").arg(name), i + 1, int(Produtos.size()));
            bytes += base::toWindows1252(writer.record(Produtos.at(i)), '?') + "\r\n";
        }
        // QSaveFile writes to a temporary file and replaces the target only in commit(), so a
        // failed write does not leave a half-written load file.
        QSaveFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw base::Error(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(dir.filePath(name), file.errorString()));
        written << dir.filePath(name);
    }
    return written;
}

} // namespace devices
