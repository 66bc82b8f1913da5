// The field fills of the SPED text writers: text, integer, numeric, date and optional numbers.
#include "sped/common/TXTClass.h"

#include "sped/common/TextoValido.h"

#include "platform/base/Encoding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <type_traits>

#include <QMutex>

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

constexpr int kDecimaisDiretos = TDAZuTXTClass::kDecimaisDiretos;

const QString kNaoNumerico = QStringLiteral("Parâmetro \"Value\" não possui um valor numérico.");

// `n` copies of `c` at `p`: usually none (a call to memset would cost more than the few of a
// padded code).
inline char *preenche(char *p, qsizetype n, char c)
{
    for (; n > 0; --n)
        *p++ = c;
    return p;
}

// The most characters of money with up to kDecimaisDiretos decimals: sign, 20 digits, separator.
constexpr qsizetype kMoedaMax = 1 + 20 + 1 + kDecimaisDiretos;
static_assert(kMoedaMax + 4 <= TCampo::kEmLinha);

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

TCampo TDAZuTXTClass::monta(QStringView valor, qsizetype pad, QChar caracter) const
{
    TCampo campo;
    const char16_t c = caracter.unicode();
    const bool latin1 = (pad == 0 || c <= 0xFF)
        && std::all_of(valor.utf16(), valor.utf16() + valor.size(), [](char16_t v) { return v <= 0xFF; });
    if (Q_UNLIKELY(!latin1)) {
        // Not bytes of the file: the field as text, its line written as such lines are.
        campo.defineTexto(m_delimitador + QString(pad, caracter) + valor);
        return campo;
    }
    char *p = abreCampo(campo, pad + valor.size());
    std::memset(p, int(c), size_t(pad));
    p += pad;
    if (!copiaTextoValido(p, valor.utf16(), valor.size())) {
        std::copy(valor.utf16(), valor.utf16() + valor.size(), p);
        campo.naoTexto();
    } else if (pad > 0 && !ehTextoLatin1(c)) {
        campo.naoTexto();
    }
    return campo;
}

// The delimiter, the padding and the value written in place.
TCampo TDAZuTXTClass::preencheTexto(QStringView value, int size, QChar caracter)
{
    if (value.isEmpty())
        return Vazio();
    if (size > 0 && value.size() > size)
        AvisoCampo(QStringLiteral("O valor \"%1\" excede o tamanho de %2 caracteres do campo e foi gravado sem corte.")
                       .arg(value).arg(size));
    return monta(value, qMax<qsizetype>(0, size - value.size()), caracter);
}

TCampo TDAZuTXTClass::textoSimples(QStringView value, int size, QChar caracter)
{
    return preencheTexto(m_trimString ? value.trimmed() : value, size, caracter);
}

// The usual value (no blank at its ends, fitting its field, no delimiter to remove) is written in
// one pass that also checks it is ISO-8859-1 text; false when it is not, the general path then
// taking it.
Q_ALWAYS_INLINE bool TDAZuTXTClass::campoDireto(TCampo &campo, const char16_t *valor, qsizetype n, int size, QChar caracter) const
{
    if (n == 0 || m_replaceDelimitador || (size > 0 && n > size))
        return false;
    const auto semBranco = [](char16_t c) { return c > 0x20 && c < 0x7F; };
    if (!semBranco(valor[0]) || !semBranco(valor[n - 1]))
        return false;
    const qsizetype pad = size > n ? size - n : 0;
    if (pad > 0 && !ehTextoLatin1(caracter.unicode()))
        return false; // the general path writes such padding
    char *p = abreCampo(campo, pad + n);
    return copiaTextoValido(preenche(p, pad, char(caracter.unicode())), valor, n);
}

// Every fill returns its one named field, so that the usual value is written straight into the
// caller's field (a second return of another field would copy it).
TCampo TDAZuTXTClass::LFill(const QString &Value, int Size, bool Nulo, QChar Caracter)
{
    TCampo campo;
    if (Value.isEmpty())
        abreCampo(campo, 0); // an empty value is the bare delimiter, whatever its size
    else if (!campoDireto(campo, reinterpret_cast<const char16_t *>(Value.constData()), Value.size(), Size, Caracter))
        campo = textoGeral(Value, Size, Nulo, Caracter);
    return campo;
}

TCampo TDAZuTXTClass::textoGeral(const QString &Value, int Size, bool Nulo, QChar Caracter)
{
    if (Nulo && Value.isEmpty())
        return Vazio();
    // The usual value needs no change: written as it is.
    const bool removeDelimitador = m_replaceDelimitador && !m_delimitador.isEmpty() && Value.contains(m_delimitador);
    if (!removeDelimitador && soLatin1(Value))
        return textoSimples(Value, Size, Caracter);
    QString value = Value;
    if (removeDelimitador)
        value.remove(m_delimitador);
    if (m_trimString)
        value = value.trimmed();
    return preencheTexto(textoLatin1(value), Size, Caracter);
}

TCampo TDAZuTXTClass::LFill(const char *Value, int Size, bool Nulo, QChar Caracter)
{
    // Register codes and fixed codes: plain ASCII, written without a string of their own.
    constexpr qsizetype kMaximo = 64;
    qsizetype n = 0;
    bool ascii = true;
    for (; Value[n] != 0 && n < kMaximo; ++n) {
        const char c = Value[n];
        ascii = ascii && c >= 0x20 && c < 0x7F;
    }
    TCampo campo;
    if (ascii && Value[n] == 0) {
        // Plain ASCII without blanks at its ends, fitting its field: the bytes as they are.
        const qsizetype pad = Size > n ? Size - n : 0;
        if (n > 0 && !m_replaceDelimitador && (Size <= 0 || n <= Size) && Value[0] != ' ' && Value[n - 1] != ' '
            && (pad == 0 || ehTextoLatin1(Caracter.unicode()))) {
            char *p = preenche(abreCampo(campo, pad + n), pad, char(Caracter.unicode()));
            if (n == 4) // a register's code: one move
                std::memcpy(p, Value, 4);
            else
                std::memcpy(p, Value, size_t(n));
            return campo;
        }
        char16_t texto[kMaximo];
        std::copy(Value, Value + n, texto);
        const QStringView view(texto, n);
        if (Nulo && view.isEmpty())
            campo = Vazio();
        else if (!(m_replaceDelimitador && !m_delimitador.isEmpty() && view.contains(m_delimitador)))
            campo = textoSimples(view, Size, Caracter);
        else
            campo = LFill(QString::fromLatin1(Value, n), Size, Nulo, Caracter);
        return campo;
    }
    campo = LFill(QString::fromUtf8(Value), Size, Nulo, Caracter);
    return campo;
}

TCampo TDAZuTXTClass::LFillZeros(const QString &Value, int Size)
{
    if (!Value.isEmpty() && Value.front().unicode() > 0x20 && Value.front().unicode() < 0x7F)
        return LFill(Value, Size); // plainly not blank
    const QStringView valor = m_trimString ? QStringView(Value).trimmed() : QStringView(Value);
    if (valor.isEmpty())
        return monta({}, qMax(Size, 0), u'0');
    return LFill(Value, Size);
}

TCampo TDAZuTXTClass::RFill(const QString &Value, int Size, QChar Caracter)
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
    return monta(value, 0, Caracter);
}

TCampo TDAZuTXTClass::LFill(qint64 Value, int Size, bool Nulo, QChar Caracter)
{
    TCampo campo;
    if (Nulo && Value == 0) {
        campo = Vazio();
        return campo;
    }
    char digitos[32];
    const qsizetype n = std::to_chars(digitos, digitos + 24, Value).ptr - digitos;
    const qsizetype pad = Size > n ? Size - n : 0;
    if ((Size <= 0 || n <= Size) && (pad == 0 || ehTextoLatin1(Caracter.unicode()))) {
        char *p = preenche(abreCampo(campo, pad + n), pad, char(Caracter.unicode()));
        // In place, the digits go in one block move.
        if (campo.bytesEmLinha() && p + sizeof digitos <= campo.bytesEmLinha() + TCampo::kEmLinha)
            std::memcpy(p, digitos, sizeof digitos);
        else
            std::memcpy(p, digitos, size_t(n));
        return campo;
    }
    char16_t texto[24];
    std::copy(digitos, digitos + n, texto);
    campo = preencheTexto(QStringView(texto, n), Size, Caracter); // an oversized value is reported there
    return campo;
}

const QString &TDAZuTXTClass::mascaraDecimais(int decimais)
{
    // Kept made: a numeric field with its own decimals asks for its mask on every line.
    static const std::array<QString, 11> mascaras = [] {
        std::array<QString, 11> m;
        m[0] = QStringLiteral("0");
        for (int i = 1; i < int(m.size()); ++i)
            m[size_t(i)] = QStringLiteral("0.") + QString(i, u'0');
        return m;
    }();
    if (decimais <= 0)
        return mascaras[0];
    if (decimais < int(mascaras.size()))
        return mascaras[size_t(decimais)];
    // Longer ones are kept too: a reference to them stays valid however many are asked for.
    static QMutex guarda;
    static std::map<int, QString> longas;
    const QMutexLocker trava(&guarda);
    QString &mascara = longas[decimais];
    if (mascara.isEmpty())
        mascara = QStringLiteral("0.") + QString(decimais, u'0');
    return mascara;
}

int TDAZuTXTClass::decimaisMascara(const QString &Mascara) const
{
    if (Mascara.isEmpty() || Mascara == u"#")
        return -1;
    // A block asks for the same few masks on every line: the last one is kept parsed.
    if (Mascara == m_ultimaMascara)
        return m_ultimaMascaraDecimais;
    const int decimais = base::plainMaskDecimals(Mascara);
    m_ultimaMascara = Mascara;
    m_ultimaMascaraDecimais = decimais >= 0 ? decimais : -2;
    return m_ultimaMascaraDecimais;
}

TCampo TDAZuTXTClass::comDelimitador(const char *valor, qsizetype n, bool texto) const
{
    TCampo campo;
    char *p = abreCampo(campo, n);
    std::memcpy(p, valor, size_t(n));
    if (!texto)
        campo.naoTexto();
    return campo;
}

TCampo TDAZuTXTClass::zeroGeral(int decimais) const
{
    TCampo campo;
    const qsizetype n = decimais > 0 ? decimais + 2 : 1;
    char *p = abreCampo(campo, n);
    // "0", the separator and up to 18 zeros, written as one block when the field is in place.
    static constexpr char kZeros[kDecimaisDiretos + 2] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                                          '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
    if (campo.bytesEmLinha() && p + sizeof kZeros <= campo.bytesEmLinha() + TCampo::kEmLinha)
        std::memcpy(p, kZeros, sizeof kZeros);
    else
        preenche(p, n, '0');
    if (decimais > 0) {
        p[1] = char(m_format.decimalSeparator.unicode());
        if (!separadorTexto())
            campo.naoTexto();
    }
    return campo;
}

TCampo TDAZuTXTClass::moeda(const base::Currency &Value, int decimais) const
{
    TCampo campo;
    char *p = abreCampo(campo, kMoedaMax);
    campo.devolve(kMoedaMax - base::formatPlain(p, Value, decimais, char(m_format.decimalSeparator.unicode())));
    if (decimais > 0 && !separadorTexto())
        campo.naoTexto();
    return campo;
}

TCampo TDAZuTXTClass::comDelimitador(const QString &valor) const
{
    return monta(valor, 0, u' ');
}

// With a mask in force the value is formatted by it; otherwise by exactly Decimal decimals with
// a comma, the comma then dropped (implied decimals). Both straight from the exact value, into
// the one string of the field when the mask is a plain one (the masks of the SPED files are).
template <typename Valor>
TCampo TDAZuTXTClass::numero(const Valor &Value, bool zero, int Size, int Decimal, bool Nulo, QChar Caracter,
                             const QString &Mascara)
{
    if (Nulo && zero)
        return Vazio();
    // The mask in force was parsed once when it was set; a mask given to the fill is parsed here.
    const int decimais = Mascara.isEmpty() ? m_curMascaraDecimais : decimaisMascara(Mascara);
    char texto[base::kPlainNumberMax];
    if (decimais >= 0 && m_format.decimalSeparator.unicode() < 0x80) {
        // Most amount fields of a file are zero: written without formatting anything.
        if (zero && decimais <= kDecimaisDiretos)
            return zeroComDecimais(decimais);
        if constexpr (std::is_same_v<Valor, base::Currency>) {
            if (decimais <= kDecimaisDiretos)
                return moeda(Value, decimais);
        }
        const qsizetype n = base::formatPlain(texto, Value, decimais, char(m_format.decimalSeparator.unicode()));
        if (n >= 0)
            return comDelimitador(texto, n, decimais == 0 || separadorTexto());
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

// What numero does with the mask of exactly `decimais` decimals, without looking the mask up.
template <typename Valor>
TCampo TDAZuTXTClass::numeroDecimais(const Valor &Value, bool zero, int decimais, bool Nulo)
{
    if (Nulo && zero)
        return Vazio();
    decimais = qMax(decimais, 0);
    if (m_format.decimalSeparator.unicode() < 0x80) {
        if (zero && decimais <= kDecimaisDiretos)
            return zeroComDecimais(decimais);
        if constexpr (std::is_same_v<Valor, base::Currency>) {
            if (decimais <= kDecimaisDiretos)
                return moeda(Value, decimais);
        }
        char texto[base::kPlainNumberMax];
        const qsizetype n = base::formatPlain(texto, Value, decimais, char(m_format.decimalSeparator.unicode()));
        if (n >= 0)
            return comDelimitador(texto, n, decimais == 0 || separadorTexto());
    }
    return comDelimitador(base::formatFloat(mascaraDecimais(decimais), Value, m_format));
}

TCampo TDAZuTXTClass::decimaisMoeda(const base::Currency &Value, int Decimais, bool Nulo)
{
    return numeroDecimais(Value, Value.isZero(), Decimais, Nulo);
}

TCampo TDAZuTXTClass::LFillDecimais(double Value, int Decimais, bool Nulo)
{
    return numeroDecimais(Value, Value == 0, Decimais, Nulo);
}

TCampo TDAZuTXTClass::LFill(double Value, int Size, int Decimal, bool Nulo, QChar Caracter, const QString &Mascara)
{
    return numero(Value, Value == 0, Size, Decimal, Nulo, Caracter, Mascara);
}

TCampo TDAZuTXTClass::numeroMoeda(const base::Currency &Value, int Size, int Decimal, bool Nulo, QChar Caracter,
                                   const QString &Mascara)
{
    return numero(Value, Value.isZero(), Size, Decimal, Nulo, Caracter, Mascara);
}

TCampo TDAZuTXTClass::LFill(const QDate &Value, const QString &Mask, bool Nulo)
{
    // A missing date is an empty field, never the calendar's day zero.
    Q_UNUSED(Nulo);
    if (!Value.isValid())
        return Vazio();
    // The SPED mask is written directly: the general formatter consults the time zone per call,
    // which costs a file look-up on every line of a file of a million lines.
    const bool sped = Mask == u"ddmmyyyy";
    if (sped && Value.toJulianDay() == m_ultimaData)
        return comDelimitador(m_ultimaDataTexto, 8);
    int ano = 0, mes = 0, dia = 0;
    Value.getDate(&ano, &mes, &dia);
    if (sped && ano >= 0 && ano <= 9999) {
        const char data[8] = {char('0' + dia / 10), char('0' + dia % 10), char('0' + mes / 10), char('0' + mes % 10),
                              char('0' + ano / 1000), char('0' + ano / 100 % 10), char('0' + ano / 10 % 10),
                              char('0' + ano % 10)};
        std::memcpy(m_ultimaDataTexto, data, 8);
        m_ultimaData = Value.toJulianDay();
        return comDelimitador(data, 8);
    }
    if (sped)
        return comDelimitador(QStringLiteral("%1%2%3").arg(Value.day(), 2, 10, QLatin1Char('0'))
                                  .arg(Value.month(), 2, 10, QLatin1Char('0')).arg(Value.year(), 4, 10, QLatin1Char('0')));
    return comDelimitador(base::formatDateTime(Mask, Value));
}

TCampo TDAZuTXTClass::DFill(double Value, int Decimal, bool Nulo)
{
    if (Nulo && Value == 0)
        return Vazio();
    char texto[base::kPlainNumberMax];
    const qsizetype n = Decimal <= kDecimaisDiretos ? base::formatPlain(texto, Value, qMax(Decimal, 0), ',') : -1;
    if (n >= 0)
        return comDelimitador(texto, n);
    return comDelimitador(base::formatFloat(mascaraDecimais(Decimal), Value, decimalComVirgula()));
}

TCampo TDAZuTXTClass::VDFill(const TValorOpcional &Value, int Decimal)
{
    using Tipo = TValorOpcional::Tipo;
    switch (Value.tipo()) {
    case Tipo::Nulo:
        return Vazio();
    case Tipo::Real:
        return DFill(Value.real(), Decimal, false);
    case Tipo::Moeda:
        if (Decimal <= kDecimaisDiretos) {
            char texto[base::kPlainNumberMax];
            return comDelimitador(texto, base::formatPlain(texto, Value.moeda(), qMax(Decimal, 0), ','));
        }
        return comDelimitador(base::formatFloat(mascaraDecimais(Decimal), Value.moeda(), decimalComVirgula()));
    case Tipo::Inteiro:
    case Tipo::Longo:
        return DFill(double(Value.inteiro()), Decimal, false);
    case Tipo::Outro:
        break;
    }
    const QVariant &v = Value.outro();
    if (!ehNumero(v))
        throw EDAZuTXTClassErro(kNaoNumerico);
    return DFill(v.toDouble(), Decimal, false);
}

TCampo TDAZuTXTClass::VLFill(const TValorOpcional &Value, int Size, int Decimal, QChar Caracter, const QString &Mascara)
{
    using Tipo = TValorOpcional::Tipo;
    switch (Value.tipo()) {
    case Tipo::Nulo:
        return Vazio();
    case Tipo::Real:
        return LFill(Value.real(), Size, Decimal, false, Caracter, Mascara);
    case Tipo::Moeda:
        return LFill(Value.moeda(), Size, Decimal, false, Caracter, Mascara);
    case Tipo::Inteiro:
    case Tipo::Longo:
        return LFill(base::Currency::fromUnits(Value.inteiro()), Size, Decimal, false, Caracter, Mascara);
    case Tipo::Outro:
        break;
    }
    const QVariant &v = Value.outro();
    if (!ehNumero(v))
        throw EDAZuTXTClassErro(kNaoNumerico);
    return LFill(v.toDouble(), Size, Decimal, false, Caracter, Mascara);
}

} // namespace sped
