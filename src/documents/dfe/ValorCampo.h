// The value of one XML field as the field writer takes it (text, number, money, date-time or
// Boolean), and the exact decimal arithmetic the field formats need.
#pragma once

#include "platform/base/Currency.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <concepts>

namespace dfe {

// Day 0 of the date-times of the fiscal layer (1899-12-30): a date field holding it is empty.
QDate DataNula();
// True for the null date and for a null or invalid QDate/QDateTime.
bool EhDataNula(const QDate &data);

class ValorCampo {
public:
    enum class Tipo { Nulo, Texto, Inteiro, Real, Moeda, DataHora, Logico };

    ValorCampo() = default;
    ValorCampo(const QString &texto) : m_tipo(Tipo::Texto), m_texto(texto) {}
    ValorCampo(const char *utf8) : m_tipo(Tipo::Texto), m_texto(QString::fromUtf8(utf8)) {}
    ValorCampo(const char16_t *texto) : m_tipo(Tipo::Texto), m_texto(QString::fromUtf16(texto)) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    ValorCampo(T valor) : m_tipo(Tipo::Inteiro), m_inteiro(qint64(valor)) {}
    template <std::floating_point T>
    ValorCampo(T valor) : m_tipo(Tipo::Real), m_real(double(valor)) {}
    ValorCampo(const base::Currency &valor) : m_tipo(Tipo::Moeda), m_moeda(valor) {}
    ValorCampo(const QDateTime &valor) : m_tipo(Tipo::DataHora), m_data(valor) {}
    // A date alone is that day at midnight; a time alone is that time on the null date.
    ValorCampo(const QDate &valor);
    ValorCampo(const QTime &valor);
    ValorCampo(bool valor) : m_tipo(Tipo::Logico), m_logico(valor) {}
    ValorCampo(const QVariant &valor);

    Tipo tipo() const { return m_tipo; }
    // The value as plain text: numbers with '.' and their significant decimals, dates as
    // dd/MM/yyyy (with hh:mm:ss when the time is not midnight), Booleans "True"/"False".
    QString texto() const;
    // The value as an exact decimal text ("-12.5"); false when it is no number.
    bool decimal(QString &canonico) const;
    // The value as a whole number; false when it is none (or does not fit).
    bool inteiro(qint64 &valor) const;
    // The value as a date-time; throws base::Error when it is none. Empty or null: the null date.
    QDateTime dataHora() const;
    bool logico() const;
    // The fixed-point value when the field was given one (tipo() == Tipo::Moeda).
    const base::Currency &moeda() const { return m_moeda; }

private:
    Tipo m_tipo = Tipo::Nulo;
    QString m_texto;
    qint64 m_inteiro = 0;
    double m_real = 0;
    base::Currency m_moeda;
    QDateTime m_data;
    bool m_logico = false;
};

// A number written with '.' or ',' as decimal character ("1.234,56"): the last separator counts
// and the others are dropped. Gives the exact decimal text ("1234.56"); false for anything else.
bool NumeroDeTexto(QStringView texto, QString &canonico);
// An exact decimal text rounded half away from zero to exactly `casas` places ("2.13").
QString ArredondarDecimal(const QString &canonico, int casas);

} // namespace dfe
