// The field fills of the SPED text writers: text, integer, numeric, date and optional numbers.
#include "sped/common/TXTClass.h"

#include "platform/base/Encoding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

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

// The most decimals a plain number takes in the fills' own buffer; more go through formatFloat.
constexpr int kDecimaisDiretos = 18;

const QString kNaoNumerico = QStringLiteral("Parâmetro \"Value\" não possui um valor numérico.");

} // namespace

namespace {

// True when every character is one the validator reads as ISO-8859-1 text: the text fills then
// write the value as it is.
bool soLatin1(QStringView value)
{
    for (const QChar ch : value) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c == 0x7F || c > 0xFF || (c >= 0x80 && c < 0xA0))
            return false;
    }
    return true;
}

// Short values ("UN", "5102", "01", "0") fill a large part of every line. Their field is kept per
// thread under the value itself (up to four ISO-8859-1 characters packed in one number), its size
// and padding character, with the settings it was made with.
struct CampoCurto {
    quint64 chave = 0; // 0: empty entry (a value is never empty here)
    int size = -1;
    char16_t caracter = 0;
    bool trim = false;
    QString delimitador;
    QString valor;
};

constexpr qsizetype kCurto = 4;

// The packed value with its length in the high bits; 0 when it is longer than kCurto.
quint64 chaveCurta(QStringView valor)
{
    if (valor.isEmpty() || valor.size() > kCurto)
        return 0;
    quint64 chave = quint64(valor.size()) << 56;
    for (qsizetype i = 0; i < valor.size(); ++i)
        chave |= quint64(valor[i].unicode() & 0xFF) << (8 * i);
    return chave;
}

CampoCurto &campoCurto(quint64 chave, int size)
{
    thread_local std::array<CampoCurto, 256> campos;
    const quint64 h = (chave ^ (chave >> 29) ^ quint64(size) * 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    return campos[size_t(h >> 56)];
}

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

// One string per field: the delimiter, the padding and the value written in place.
QString TDAZuTXTClass::preencheTexto(QStringView value, int size, QChar caracter)
{
    if (value.isEmpty())
        return m_delimitador;
    if (size > 0 && value.size() > size)
        AvisoCampo(QStringLiteral("O valor \"%1\" excede o tamanho de %2 caracteres do campo e foi gravado sem corte.")
                       .arg(value).arg(size));
    const qsizetype pad = qMax<qsizetype>(0, size - value.size());
    QString out(m_delimitador.size() + pad + value.size(), Qt::Uninitialized);
    QChar *p = out.data();
    p = std::copy(m_delimitador.cbegin(), m_delimitador.cend(), p);
    p = std::fill_n(p, pad, caracter);
    std::copy(value.begin(), value.end(), p);
    return out;
}

QString TDAZuTXTClass::textoSimples(QStringView value, int size, QChar caracter)
{
    return preencheTexto(m_trimString ? value.trimmed() : value, size, caracter);
}

QString TDAZuTXTClass::LFill(const QString &Value, int Size, bool Nulo, QChar Caracter)
{
    if (Nulo && Value.isEmpty())
        return m_delimitador;
    // The usual value needs no change: written as it is, in the one string of the field.
    const bool removeDelimitador = m_replaceDelimitador && !m_delimitador.isEmpty() && Value.contains(m_delimitador);
    if (!removeDelimitador && soLatin1(Value)) {
        // A short value that fits its field gives no message: its field can be shared.
        const quint64 chave = (Size <= 0 || Value.size() <= Size) ? chaveCurta(Value) : 0;
        if (chave == 0)
            return textoSimples(Value, Size, Caracter);
        CampoCurto &curto = campoCurto(chave, Size);
        if (curto.chave != chave || curto.size != Size || curto.caracter != Caracter.unicode()
            || curto.trim != m_trimString || curto.delimitador != m_delimitador)
            curto = {chave, Size, Caracter.unicode(), m_trimString, m_delimitador,
                     textoSimples(Value, Size, Caracter)};
        return curto.valor;
    }
    QString value = Value;
    if (removeDelimitador)
        value.remove(m_delimitador);
    if (m_trimString)
        value = value.trimmed();
    return preencheTexto(textoLatin1(value), Size, Caracter);
}

namespace {

// The fields of a register code ("|C170") or of a short fixed code, kept per thread and shared by
// every line that writes them: the commonest fields of a file cost no string of their own. An
// entry holds the settings it was made with and is used only when they and the text are the same.
struct CampoFixo {
    char texto[9] = {};
    size_t tamanhoTexto = 0;
    int size = -1;
    char16_t caracter = 0;
    bool trim = false;
    bool removeDelimitador = false;
    QString delimitador;
    QString valor;
};

CampoFixo &campoFixo(const char *valor)
{
    thread_local std::array<CampoFixo, 32> campos;
    return campos[(reinterpret_cast<quintptr>(valor) >> 2) % campos.size()];
}

} // namespace

QString TDAZuTXTClass::LFill(const char *Value, int Size, bool Nulo, QChar Caracter)
{
    // Register codes and fixed codes: plain ASCII, written without a string of their own.
    const size_t n = std::strlen(Value);
    if (n > 0 && n < 64 && std::all_of(Value, Value + n, [](char c) { return c >= 0x20 && c < 0x7F; })) {
        const bool guarda = n < sizeof CampoFixo::texto && (Size <= 0 || qsizetype(n) <= Size);
        CampoFixo &fixo = campoFixo(Value);
        if (guarda && fixo.tamanhoTexto == n && std::memcmp(fixo.texto, Value, n) == 0 && fixo.size == Size
            && fixo.caracter == Caracter.unicode() && fixo.trim == m_trimString && fixo.removeDelimitador == m_replaceDelimitador
            && fixo.delimitador == m_delimitador)
            return fixo.valor;
        char16_t texto[64];
        std::copy(Value, Value + n, texto);
        const QStringView view(texto, qsizetype(n));
        if (!(m_replaceDelimitador && !m_delimitador.isEmpty() && view.contains(m_delimitador))) {
            QString valor = textoSimples(view, Size, Caracter);
            if (guarda) { // a value that fits its field: no message to repeat
                std::memcpy(fixo.texto, Value, n);
                fixo.tamanhoTexto = n;
                fixo.size = Size;
                fixo.caracter = Caracter.unicode();
                fixo.trim = m_trimString;
                fixo.removeDelimitador = m_replaceDelimitador;
                fixo.delimitador = m_delimitador;
                fixo.valor = valor;
            }
            return valor;
        }
    }
    return LFill(QString::fromUtf8(Value), Size, Nulo, Caracter);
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
    char digitos[24];
    char16_t texto[24];
    const qsizetype n = std::to_chars(digitos, digitos + sizeof digitos, Value).ptr - digitos;
    std::copy(digitos, digitos + n, texto);
    // Small numbers (items, indicators, counts) go through the shared short fields.
    const QStringView valor(texto, n);
    const quint64 chave = (Size <= 0 || n <= Size) ? chaveCurta(valor) : 0;
    if (chave == 0)
        return preencheTexto(valor, Size, Caracter); // an oversized value is reported there
    CampoCurto &curto = campoCurto(chave, Size);
    if (curto.chave != chave || curto.size != Size || curto.caracter != Caracter.unicode() || curto.trim != m_trimString
        || curto.delimitador != m_delimitador)
        curto = {chave, Size, Caracter.unicode(), m_trimString, m_delimitador, preencheTexto(valor, Size, Caracter)};
    return curto.valor;
}

QString TDAZuTXTClass::mascaraDecimais(int decimais)
{
    static const std::array<QString, 11> mascaras = [] {
        std::array<QString, 11> m;
        m[0] = QStringLiteral("0");
        for (int i = 1; i < int(m.size()); ++i)
            m[size_t(i)] = QStringLiteral("0.") + QString(i, u'0');
        return m;
    }();
    if (decimais <= 0)
        return mascaras[0];
    return decimais < int(mascaras.size()) ? mascaras[size_t(decimais)] : QStringLiteral("0.") + QString(decimais, u'0');
}

int TDAZuTXTClass::decimaisMascara(const QString &Mascara) const
{
    if (Mascara.isEmpty() || Mascara == u"#")
        return -1;
    const int decimais = base::plainMaskDecimals(Mascara);
    return decimais >= 0 ? decimais : -2;
}

QString TDAZuTXTClass::comDelimitador(const char *valor, qsizetype n) const
{
    QString out(m_delimitador.size() + n, Qt::Uninitialized);
    QChar *p = std::copy(m_delimitador.cbegin(), m_delimitador.cend(), out.data());
    std::copy(valor, valor + n, p);
    return out;
}

QString TDAZuTXTClass::comDelimitador(const QString &valor) const
{
    QString out;
    out.reserve(m_delimitador.size() + valor.size());
    out += m_delimitador;
    out += valor;
    return out;
}

// With a mask in force the value is formatted by it; otherwise by exactly Decimal decimals with
// a comma, the comma then dropped (implied decimals). Both straight from the exact value, into
// the one string of the field when the mask is a plain one (the masks of the SPED files are).
template <typename Valor>
QString TDAZuTXTClass::numero(const Valor &Value, bool zero, int Size, int Decimal, bool Nulo, QChar Caracter,
                              const QString &Mascara)
{
    if (Nulo && zero)
        return m_delimitador;
    const int decimais = Mascara.isEmpty() ? m_curMascaraDecimais : decimaisMascara(Mascara);
    const char separador = char(m_format.decimalSeparator.unicode());
    char texto[base::kPlainNumberMax];
    if (decimais >= 0 && m_format.decimalSeparator.unicode() < 0x80) {
        // Most amount fields of a file are zero: one shared string per mask and delimiter.
        struct Zero {
            int decimais = -1;
            char separador = 0;
            QString delimitador, valor;
        };
        thread_local Zero zeroGuardado;
        if (zero && zeroGuardado.decimais == decimais && zeroGuardado.separador == separador
            && zeroGuardado.delimitador == m_delimitador)
            return zeroGuardado.valor;
        const qsizetype n = base::formatPlain(texto, Value, decimais, separador);
        if (n >= 0) {
            QString valor = comDelimitador(texto, n);
            if (zero)
                zeroGuardado = {decimais, separador, m_delimitador, valor};
            return valor;
        }
    }
    if (decimais != -1)
        return comDelimitador(base::formatFloat(Mascara.isEmpty() ? m_curMascara : Mascara, Value, m_format));
    qsizetype n = Decimal <= kDecimaisDiretos ? base::formatPlain(texto, Value, qMax(Decimal, 0), ',') : -1;
    QString digitos;
    if (n < 0) {
        digitos = base::formatFloat(mascaraDecimais(Decimal), Value, decimalComVirgula());
        if (Decimal > 0)
            digitos.remove(digitos.size() - Decimal - 1, 1);
    } else {
        if (Decimal > 0) { // the comma dropped: implied decimals
            std::copy(texto + n - Decimal, texto + n, texto + n - Decimal - 1);
            --n;
        }
        digitos = QString::fromLatin1(texto, n);
    }
    if (Nulo)
        return LFill(digitos.toLongLong(), Size, true, Caracter);
    return preencheTexto(digitos, Size, Caracter);
}

QString TDAZuTXTClass::LFill(double Value, int Size, int Decimal, bool Nulo, QChar Caracter, const QString &Mascara)
{
    return numero(Value, Value == 0, Size, Decimal, Nulo, Caracter, Mascara);
}

QString TDAZuTXTClass::LFill(const base::Currency &Value, int Size, int Decimal, bool Nulo, QChar Caracter,
                             const QString &Mascara)
{
    return numero(Value, Value.isZero(), Size, Decimal, Nulo, Caracter, Mascara);
}

QString TDAZuTXTClass::LFill(const QDate &Value, const QString &Mask, bool Nulo)
{
    // A missing date is an empty field, never the calendar's day zero.
    Q_UNUSED(Nulo);
    if (!Value.isValid())
        return m_delimitador;
    // The SPED mask is built directly: the general formatter consults the time zone per call,
    // which costs a file look-up on every line of a file of a million lines.
    int ano = 0, mes = 0, dia = 0;
    Value.getDate(&ano, &mes, &dia);
    if (Mask == u"ddmmyyyy" && ano >= 0 && ano <= 9999) {
        // A month's file holds a few dozen dates on millions of lines: each field is kept per thread
        // under its day and shared.
        struct DataGuardada {
            qint64 dia = 0;
            QString delimitador, valor;
        };
        thread_local std::array<DataGuardada, 64> datas;
        DataGuardada &guardada = datas[size_t(Value.toJulianDay() % qint64(datas.size()))];
        if (guardada.dia == Value.toJulianDay() && !guardada.valor.isNull() && guardada.delimitador == m_delimitador)
            return guardada.valor;
        const char data[8] = {char('0' + dia / 10), char('0' + dia % 10), char('0' + mes / 10), char('0' + mes % 10),
                              char('0' + ano / 1000), char('0' + ano / 100 % 10), char('0' + ano / 10 % 10),
                              char('0' + ano % 10)};
        guardada = {Value.toJulianDay(), m_delimitador, comDelimitador(data, 8)};
        return guardada.valor;
    }
    if (Mask == u"ddmmyyyy")
        return m_delimitador + QStringLiteral("%1%2%3").arg(Value.day(), 2, 10, QLatin1Char('0'))
                                   .arg(Value.month(), 2, 10, QLatin1Char('0')).arg(Value.year(), 4, 10, QLatin1Char('0'));
    return comDelimitador(base::formatDateTime(Mask, Value));
}

QString TDAZuTXTClass::DFill(double Value, int Decimal, bool Nulo)
{
    if (Nulo && Value == 0)
        return m_delimitador;
    char texto[base::kPlainNumberMax];
    const qsizetype n = Decimal <= kDecimaisDiretos ? base::formatPlain(texto, Value, qMax(Decimal, 0), ',') : -1;
    if (n >= 0)
        return comDelimitador(texto, n);
    return comDelimitador(base::formatFloat(mascaraDecimais(Decimal), Value, decimalComVirgula()));
}

QString TDAZuTXTClass::VDFill(const QVariant &Value, int Decimal)
{
    if (Value.isNull() || !Value.isValid())
        return m_delimitador;
    if (!ehNumero(Value))
        throw EDAZuTXTClassErro(kNaoNumerico);
    if (Value.metaType() == QMetaType::fromType<base::Currency>() && Decimal <= kDecimaisDiretos) {
        char texto[base::kPlainNumberMax];
        return comDelimitador(texto, base::formatPlain(texto, Value.value<base::Currency>(), qMax(Decimal, 0), ','));
    }
    if (Value.metaType() == QMetaType::fromType<base::Currency>())
        return comDelimitador(base::formatFloat(mascaraDecimais(Decimal), Value.value<base::Currency>(), decimalComVirgula()));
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
