// Conversions of field values and exact decimal rounding for the fiscal field formats.
#include "documents/dfe/ValorCampo.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "platform/base/Error.h"

#include <QLocale>

using namespace Qt::StringLiterals;

#include <cmath>
#include <limits>

namespace dfe {

namespace {

// Tells zero from non-zero on the digits alone, whatever the sign, point or number of decimals;
// used for truth values and for dropping the sign of a negative zero.
bool temDigitoNaoZero(QStringView s)
{
    for (QChar c : s)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

} // namespace

// Day zero of the date serials: decimal() counts days from it, and a value holding only a time is
// placed on it.
QDate DataNula()
{
    return QDate(1899, 12, 30);
}

bool EhDataNula(const QDate &data)
{
    return !data.isValid() || data == DataNula();
}

// An invalid date keeps the DataHora type but leaves m_data invalid: texto() is then empty,
// decimal() fails and dataHora() returns the null date.
ValorCampo::ValorCampo(const QDate &valor) : m_tipo(Tipo::DataHora)
{
    if (valor.isValid())
        m_data = QDateTime(valor, QTime(0, 0));
}

ValorCampo::ValorCampo(const QTime &valor)
    : m_tipo(Tipo::DataHora), m_data(DataNula(), valor.isValid() ? valor : QTime(0, 0))
{
}

ValorCampo::ValorCampo(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::UnknownType: break;
    case QMetaType::Bool: *this = ValorCampo(valor.toBool()); break;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::LongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
        *this = ValorCampo(valor.toLongLong()); break;
    case QMetaType::Double: case QMetaType::Float: *this = ValorCampo(valor.toDouble()); break;
    case QMetaType::QDate: *this = ValorCampo(valor.toDate()); break;
    case QMetaType::QTime: *this = ValorCampo(valor.toTime()); break;
    case QMetaType::QDateTime: *this = ValorCampo(valor.toDateTime()); break;
    // Currency is not a built-in Qt type with a constant id for a case label, so it is tested
    // here, before the fallback to text.
    default:
        if (valor.canConvert<base::Currency>())
            *this = ValorCampo(valor.value<base::Currency>());
        else
            *this = ValorCampo(valor.toString());
    }
}

QString ValorCampo::texto() const
{
    switch (m_tipo) {
    case Tipo::Nulo: return {};
    case Tipo::Texto: return m_texto;
    case Tipo::Logico: return m_logico ? QStringLiteral("True") : QStringLiteral("False");
    case Tipo::DataHora:
        if (!m_data.isValid())
            return {};
        // Midnight counts as "no time", so such a value prints as a date alone. A time-only 08:30
        // prints as "30/12/1899 08:30:00".
        return m_data.time() == QTime(0, 0) ? m_data.toString(u"dd/MM/yyyy")
                                            : m_data.toString(u"dd/MM/yyyy hh:mm:ss");
    default: {
        QString s;
        // The result is ignored on purpose: on failure, as with a non-finite Real, `s` stays
        // empty.
        decimal(s);
        return s;
    }
    }
}

// Gives the plain form that ArredondarDecimal expects: an optional minus, digits and at most one
// point, with no exponent. When it returns false, `canonico` is left untouched.
bool ValorCampo::decimal(QString &canonico) const
{
    switch (m_tipo) {
    case Tipo::Inteiro: canonico = QString::number(m_inteiro); return true;
    case Tipo::Moeda: canonico = m_moeda.toString(); return true;
    case Tipo::Logico: canonico = m_logico ? QStringLiteral("1") : QStringLiteral("0"); return true;
    case Tipo::Real:
        if (!std::isfinite(m_real))
            return false;
        // The shortest text that reads back as the same double: 0.1 gives "0.1" and not its long
        // binary expansion, which would disturb later rounding.
        canonico = QString::number(m_real, 'f', QLocale::FloatingPointShortest);
        if (canonico.startsWith(u"-") && !temDigitoNaoZero(canonico))
            canonico.remove(0, 1);
        return true;
    case Tipo::Texto: return NumeroDeTexto(m_texto, canonico);
    case Tipo::DataHora: {
        if (!m_data.isValid())
            return false;
        // Whole days plus the fraction of the day: 1900-01-01 06:00 is 2 + 0.25, so "2.25".
        const double dias = double(DataNula().daysTo(m_data.date())) + m_data.time().msecsSinceStartOfDay() / 86400000.0;
        canonico = QString::number(dias, 'f', QLocale::FloatingPointShortest);
        return true;
    }
    case Tipo::Nulo: return false;
    }
    return false;
}

// Text is read strictly as an integer and bypasses decimal(), so "1.000" is refused here although
// NumeroDeTexto accepts it. A failed conversion sets `valor` to 0, while other refusals leave it
// alone; rely on the returned flag.
bool ValorCampo::inteiro(qint64 &valor) const
{
    QString s;
    if (m_tipo == Tipo::Inteiro) {
        valor = m_inteiro;
        return true;
    }
    if (m_tipo == Tipo::Texto) {
        bool ok = false;
        valor = TrimFiscal(m_texto).toLongLong(&ok);
        return ok;
    }
    // A Real of 12.0 arrives as "12" and passes; 12.5 is refused, not rounded.
    if (!decimal(s) || s.contains(u'.'))
        return false;
    bool ok = false;
    valor = s.toLongLong(&ok);
    return ok;
}

QDateTime ValorCampo::dataHora() const
{
    if (m_tipo == Tipo::DataHora)
        return m_data.isValid() ? m_data : QDateTime(DataNula(), QTime(0, 0));
    if (m_tipo == Tipo::Nulo || (m_tipo == Tipo::Texto && TrimFiscal(m_texto).isEmpty()))
        return QDateTime(DataNula(), QTime(0, 0));
    if (m_tipo == Tipo::Texto) {
        const QString t = TrimFiscal(m_texto);
        // The whole text must fit a format, so a date with a time never matches a date-only entry.
        for (const QString &formato : {u"yyyy-MM-ddTHH:mm:ss"_s, u"yyyy-MM-dd"_s, u"dd/MM/yyyy HH:mm:ss"_s,
                                      u"dd/MM/yyyy"_s, u"HH:mm:ss"_s}) {
            QDateTime dt = QDateTime::fromString(t, formato);
            // Parsing only a time makes Qt supply a date of its own; it is replaced by the null
            // date, as the QTime constructor does.
            if (dt.isValid())
                return formato.startsWith(u"HH") ? QDateTime(DataNula(), dt.time()) : dt;
        }
    }
    // Numbers and booleans end here too: they are not taken as day counts.
    throw base::Error(QStringLiteral("\"%1\" não é uma data e hora válida.").arg(texto()));
}

// Text is true when it reads "true" in any letter case or is a non-zero number, such as "-0,5";
// other text, "False" and blanks included, is false without an error.
bool ValorCampo::logico() const
{
    switch (m_tipo) {
    case Tipo::Logico: return m_logico;
    case Tipo::Texto: {
        const QString t = TrimFiscal(m_texto);
        if (t.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        QString d;
        return NumeroDeTexto(t, d) && temDigitoNaoZero(d);
    }
    default: {
        QString d;
        return decimal(d) && temDigitoNaoZero(d);
    }
    }
}

// The last point or comma is the decimal separator and earlier ones are dropped: "1.234,56" gives
// "1234.56", but "1.234" stays 1.234 and does not become a thousand. `canonico` is written only on
// success.
bool NumeroDeTexto(QStringView texto, QString &canonico)
{
    const QString t = TrimFiscal(texto);
    qsizetype ultimoSeparador = -1;
    bool temDigito = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == u'.' || c == u',')
            ultimoSeparador = i;
        else if (c >= u'0' && c <= u'9')
            temDigito = true;
        else if (!(i == 0 && (c == u'-' || c == u'+')))
            return false;
    }
    // Refuses empty text and a lone sign or separator, which pass the character check above.
    if (!temDigito)
        return false;
    QString s;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (i == ultimoSeparador)
            s += u'.';
        else if (c != u'.' && c != u',' && c != u'+')
            s += c;
    }
    if (s.endsWith(u'.'))
        s.chop(1);
    // Supplies the missing integer digit after any sign: ",5" becomes "0.5" and "-,5" becomes
    // "-0.5".
    if (s.startsWith(u'.') || s.startsWith(u"-."))
        s.insert(s.indexOf(u'.'), u'0');
    canonico = s;
    return true;
}

// Rounds half away from zero on the digits themselves, free of binary error: "1.005" to 2 places
// gives "1.01". Expects the canonical form and `casas` not negative.
QString ArredondarDecimal(const QString &canonico, int casas)
{
    const bool negativo = canonico.startsWith(u'-');
    const QString semSinal = negativo ? canonico.mid(1) : canonico;
    const qsizetype ponto = semSinal.indexOf(u'.');
    QString inteira = ponto < 0 ? semSinal : semSinal.left(ponto);
    QString fracao = ponto < 0 ? QString() : semSinal.mid(ponto + 1);
    if (inteira.isEmpty())
        inteira = u"0"_s;
    // Pads to one digit beyond the kept places, so the deciding digit at `casas` exists even for
    // an integer.
    fracao = fracao.leftJustified(casas + 1, u'0');
    const bool sobe = fracao.at(casas) >= u'5';
    QString digitos = inteira + fracao.left(casas);
    if (sobe) { // add one unit in the last place, carrying to the left
        qsizetype i = digitos.size() - 1;
        while (i >= 0 && digitos.at(i) == u'9')
            digitos[i--] = u'0';
        // Nines all the way need a new leading digit: "9.99" to 1 place makes "99" into "100",
        // which is split again as "10.0".
        if (i < 0)
            digitos.prepend(u'1');
        else
            digitos[i] = QChar(digitos.at(i).unicode() + 1);
    }
    QString inteiraFinal = digitos.left(digitos.size() - casas);
    while (inteiraFinal.size() > 1 && inteiraFinal.startsWith(u'0'))
        inteiraFinal.remove(0, 1);
    if (inteiraFinal.isEmpty())
        inteiraFinal = u"0"_s;
    QString result = casas > 0 ? inteiraFinal + u'.' + digitos.right(casas) : inteiraFinal;
    // Tested after rounding, so "-0.004" to 2 places gives "0.00" without a sign.
    const bool zero = !temDigitoNaoZero(result);
    return negativo && !zero ? u'-' + result : result;
}

} // namespace dfe
