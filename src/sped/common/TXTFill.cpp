// The field fills of the SPED text writers: text, integer, numeric, date and optional numbers.
#include "sped/common/TXTClass.h"

#include "platform/base/Encoding.h"

namespace sped {

namespace {

// Decimal comma and no grouping, whatever the writer's own separators: the dec/D form.
const base::FormatSettings &decimalComVirgula()
{
    static const base::FormatSettings fs = [] {
        base::FormatSettings s = base::FormatSettings::ptBR();
        s.decimalSeparator = u',';
        s.thousandSeparator = u'.';
        return s;
    }();
    return fs;
}

bool ehNumero(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return v.metaType() == QMetaType::fromType<base::Currency>();
    }
}

const QString kNaoNumerico = QStringLiteral("Parâmetro \"Value\" não possui um valor numérico.");

} // namespace

// The validator reads the file as ISO-8859-1: a character it would show as a control code or
// refuse is written in its plain form, and the change is reported with the line's register.
QString TDAZuTXTClass::textoLatin1(const QString &value)
{
    QString simples = base::toPlainText(value, base::PlainCharset::Latin1);
    if (simples != value)
        AvisoCampo(QStringLiteral("O texto \"%1\" tem caracteres que o ISO-8859-1 não representa e foi gravado como \"%2\".")
                       .arg(value, simples));
    return simples;
}

QString TDAZuTXTClass::preencheTexto(QString value, int size, QChar caracter)
{
    if (value.isEmpty())
        return m_delimitador;
    if (size > 0 && value.size() > size)
        AvisoCampo(QStringLiteral("O valor \"%1\" excede o tamanho de %2 caracteres do campo e foi gravado sem corte.")
                       .arg(value).arg(size));
    else if (size > 0)
        value = value.rightJustified(size, caracter);
    return m_delimitador + value;
}

QString TDAZuTXTClass::LFill(const QString &Value, int Size, bool Nulo, QChar Caracter)
{
    if (Nulo && Value.isEmpty())
        return m_delimitador;
    QString value = Value;
    if (m_replaceDelimitador && !m_delimitador.isEmpty())
        value.remove(m_delimitador);
    if (m_trimString)
        value = value.trimmed();
    return preencheTexto(textoLatin1(value), Size, Caracter);
}

QString TDAZuTXTClass::LFillZeros(const QString &Value, int Size)
{
    const QString valor = m_trimString ? Value.trimmed() : Value;
    if (valor.isEmpty())
        return m_delimitador + QString(Size, u'0');
    return LFill(Value, Size);
}

QString TDAZuTXTClass::RFill(const QString &Value, int Size, QChar Caracter)
{
    QString value = textoLatin1(m_trimString ? Value.trimmed() : Value);
    if (Size > 0 && value.size() > Size) {
        // A fixed-width field cannot grow without moving every later column: cut, but say so.
        AvisoCampo(QStringLiteral("O valor \"%1\" excede o tamanho de %2 caracteres do campo e foi cortado.")
                       .arg(value).arg(Size));
        value.truncate(Size);
    } else if (Size > 0) {
        value = value.leftJustified(Size, Caracter);
    }
    if (Caracter == u'?')
        value.replace(u' ', u'?');
    return m_delimitador + value;
}

QString TDAZuTXTClass::LFill(qint64 Value, int Size, bool Nulo, QChar Caracter)
{
    if (Nulo && Value == 0)
        return m_delimitador;
    return preencheTexto(QString::number(Value), Size, Caracter);
}

const QString &TDAZuTXTClass::mascara(const QString &Mascara) const
{
    return Mascara.isEmpty() ? m_curMascara : Mascara;
}

QString TDAZuTXTClass::mascaraDecimais(int decimais)
{
    // Built once: the fills ask for these masks for every number of every line.
    static const QStringList prontas = [] {
        QStringList m{QStringLiteral("0")};
        for (int d = 1; d <= 8; ++d)
            m << QStringLiteral("0.") + QString(d, u'0');
        return m;
    }();
    if (decimais < prontas.size())
        return prontas.at(decimais <= 0 ? 0 : decimais);
    return QStringLiteral("0.") + QString(decimais, u'0');
}

// `comMascara` is the value by the mask in force, `implicito` by exactly Decimal decimals with a
// comma; both were formatted from the exact value, so nothing is rounded twice.
QString TDAZuTXTClass::numero(const QString &comMascara, const QString &implicito, bool zero, int Size,
                              bool Nulo, QChar Caracter, const QString &Mascara, int Decimal)
{
    if (Nulo && zero)
        return m_delimitador;
    const QString &m = mascara(Mascara);
    if (!m.isEmpty() && m != u"#")
        return m_delimitador + comMascara;
    QString digitos = implicito;
    if (Decimal > 0)
        digitos.remove(digitos.size() - Decimal - 1, 1);
    if (Nulo)
        return LFill(digitos.toLongLong(), Size, true, Caracter);
    return preencheTexto(digitos, Size, Caracter);
}

QString TDAZuTXTClass::LFill(double Value, int Size, int Decimal, bool Nulo, QChar Caracter, const QString &Mascara)
{
    if (Nulo && Value == 0) // nothing to format: spares the formatting of the many empty optional fields
        return m_delimitador;
    const QString &m = mascara(Mascara);
    const bool usaMascara = !m.isEmpty() && m != u"#";
    return numero(usaMascara ? base::formatFloat(m, Value, m_format) : QString(),
                  usaMascara ? QString() : base::formatFloat(mascaraDecimais(Decimal), Value, decimalComVirgula()),
                  Value == 0, Size, Nulo, Caracter, Mascara, Decimal);
}

QString TDAZuTXTClass::LFill(const base::Currency &Value, int Size, int Decimal, bool Nulo, QChar Caracter,
                             const QString &Mascara)
{
    if (Nulo && Value.isZero())
        return m_delimitador;
    const QString &m = mascara(Mascara);
    const bool usaMascara = !m.isEmpty() && m != u"#";
    return numero(usaMascara ? base::formatFloat(m, Value, m_format) : QString(),
                  usaMascara ? QString() : base::formatFloat(mascaraDecimais(Decimal), Value, decimalComVirgula()),
                  Value.isZero(), Size, Nulo, Caracter, Mascara, Decimal);
}

QString TDAZuTXTClass::LFill(const QDate &Value, const QString &Mask, bool Nulo)
{
    // A missing date is an empty field, never the calendar's day zero.
    Q_UNUSED(Nulo);
    if (!Value.isValid())
        return m_delimitador;
    // The SPED mask is built directly: the general formatter consults the time zone per call,
    // which costs a file look-up on every line of a file of a million lines.
    if (Mask == u"ddmmyyyy") {
        const int d = Value.day(), m = Value.month(), y = Value.year();
        if (y < 0 || y > 9999)
            return m_delimitador + QStringLiteral("%1%2%3").arg(d, 2, 10, QLatin1Char('0'))
                                       .arg(m, 2, 10, QLatin1Char('0')).arg(y, 4, 10, QLatin1Char('0'));
        const char texto[8] = {char('0' + d / 10), char('0' + d % 10), char('0' + m / 10), char('0' + m % 10),
                               char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10)};
        return m_delimitador + QString::fromLatin1(texto, 8);
    }
    return m_delimitador + base::formatDateTime(Mask, Value);
}

QString TDAZuTXTClass::DFill(double Value, int Decimal, bool Nulo)
{
    if (Nulo && Value == 0)
        return m_delimitador;
    return m_delimitador + base::formatFloat(mascaraDecimais(Decimal), Value, decimalComVirgula());
}

QString TDAZuTXTClass::VDFill(const QVariant &Value, int Decimal)
{
    if (Value.isNull() || !Value.isValid())
        return m_delimitador;
    if (!ehNumero(Value))
        throw EDAZuTXTClassErro(kNaoNumerico);
    if (Value.metaType() == QMetaType::fromType<base::Currency>())
        return m_delimitador + base::formatFloat(mascaraDecimais(Decimal), Value.value<base::Currency>(), decimalComVirgula());
    return DFill(Value.toDouble(), Decimal, false);
}

QString TDAZuTXTClass::VLFill(const QVariant &Value, int Size, int Decimal, QChar Caracter, const QString &Mascara)
{
    if (Value.isNull() || !Value.isValid())
        return m_delimitador;
    if (!ehNumero(Value))
        throw EDAZuTXTClassErro(kNaoNumerico);
    if (Value.metaType() == QMetaType::fromType<base::Currency>())
        return LFill(Value.value<base::Currency>(), Size, Decimal, false, Caracter, Mascara);
    if (Value.metaType().id() == QMetaType::LongLong || Value.metaType().id() == QMetaType::Int)
        return LFill(base::Currency::fromUnits(Value.toLongLong()), Size, Decimal, false, Caracter, Mascara);
    return LFill(Value.toDouble(), Size, Decimal, false, Caracter, Mascara);
}

} // namespace sped
