// The optional number of a register field: empty, a real, money or a whole number, in 9 bytes
// without alignment (so that a run of them packs). A pass holds thousands of documents whose
// optional amounts are mostly empty or plain money, and a QVariant takes 32 bytes for each; any
// other value given as a variant is kept whole, so the fills read exactly what the caller gave.
#pragma once

#include "platform/base/Currency.h"

#include <QVariant>

#include <cstring>

namespace sped {

class TValorOpcional {
public:
    enum class Tipo : quint8 { Nulo, Real, Moeda, Inteiro, Longo, Outro };

    TValorOpcional() = default;
    TValorOpcional(double v) : m_tipo(Tipo::Real) { guarda(v); }
    TValorOpcional(const base::Currency &v) : m_tipo(Tipo::Moeda) { guarda(v.raw()); }
    TValorOpcional(int v) : m_tipo(Tipo::Inteiro) { guarda(qint64(v)); }
    TValorOpcional(qint64 v) : m_tipo(Tipo::Longo) { guarda(v); }
    TValorOpcional(const QVariant &v) { atribui(v); }
    // A text is kept as given: the fill reports it as not a number.
    TValorOpcional(const QString &v) { atribui(QVariant(v)); }
    TValorOpcional(const TValorOpcional &o) { copia(o); }
    TValorOpcional(TValorOpcional &&o) noexcept : m_tipo(o.m_tipo)
    {
        std::memcpy(m_dados, o.m_dados, sizeof m_dados);
        o.m_tipo = Tipo::Nulo;
    }
    TValorOpcional &operator=(const TValorOpcional &o)
    {
        if (this != &o) {
            libera();
            copia(o);
        }
        return *this;
    }
    TValorOpcional &operator=(TValorOpcional &&o) noexcept
    {
        if (this != &o) {
            libera();
            m_tipo = o.m_tipo;
            std::memcpy(m_dados, o.m_dados, sizeof m_dados);
            o.m_tipo = Tipo::Nulo;
        }
        return *this;
    }
    ~TValorOpcional() { libera(); }

    Tipo tipo() const { return m_tipo; }
    bool isNull() const { return m_tipo == Tipo::Nulo || (m_tipo == Tipo::Outro && outro().isNull()); }
    bool isValid() const { return m_tipo != Tipo::Nulo; }
    // Read only for the kind `tipo` names.
    double real() const { return le<double>(); }
    base::Currency moeda() const { return base::Currency::fromRaw(le<qint64>()); }
    qint64 inteiro() const { return le<qint64>(); }
    const QVariant &outro() const { return *le<QVariant *>(); }

    QVariant toVariant() const
    {
        switch (m_tipo) {
        case Tipo::Nulo: return {};
        case Tipo::Real: return QVariant(real());
        case Tipo::Moeda: return QVariant::fromValue(moeda());
        case Tipo::Inteiro: return QVariant(int(inteiro()));
        case Tipo::Longo: return QVariant(qlonglong(inteiro()));
        case Tipo::Outro: return outro();
        }
        return {};
    }
    operator QVariant() const { return toVariant(); }
    QMetaType metaType() const { return toVariant().metaType(); }
    int typeId() const { return metaType().id(); }
    double toDouble(bool *ok = nullptr) const { return toVariant().toDouble(ok); }
    qlonglong toLongLong(bool *ok = nullptr) const { return toVariant().toLongLong(ok); }
    QString toString() const { return toVariant().toString(); }
    template <class T>
    T value() const { return toVariant().value<T>(); }

private:
    void atribui(const QVariant &v)
    {
        if (v.isNull() || !v.isValid())
            return;
        if (v.metaType().id() == QMetaType::Double) {
            m_tipo = Tipo::Real;
            guarda(*static_cast<const double *>(v.constData()));
        } else if (v.metaType() == QMetaType::fromType<base::Currency>()) {
            m_tipo = Tipo::Moeda;
            guarda(static_cast<const base::Currency *>(v.constData())->raw());
        } else if (v.metaType().id() == QMetaType::Int) {
            m_tipo = Tipo::Inteiro;
            guarda(qint64(*static_cast<const int *>(v.constData())));
        } else if (v.metaType().id() == QMetaType::LongLong) {
            m_tipo = Tipo::Longo;
            guarda(qint64(*static_cast<const qlonglong *>(v.constData())));
        } else {
            m_tipo = Tipo::Outro;
            guarda(new QVariant(v));
        }
    }
    void copia(const TValorOpcional &o)
    {
        m_tipo = o.m_tipo;
        if (m_tipo == Tipo::Outro)
            guarda(new QVariant(o.outro()));
        else
            std::memcpy(m_dados, o.m_dados, sizeof m_dados);
    }
    void libera()
    {
        if (m_tipo == Tipo::Outro)
            delete le<QVariant *>();
        m_tipo = Tipo::Nulo;
    }
    template <class T>
    void guarda(T v) { std::memcpy(m_dados, &v, sizeof v); }
    template <class T>
    T le() const
    {
        T v;
        std::memcpy(&v, m_dados, sizeof v);
        return v;
    }

    char m_dados[8] = {};
    Tipo m_tipo = Tipo::Nulo;
};

static_assert(sizeof(TValorOpcional) == 9 && alignof(TValorOpcional) == 1);

} // namespace sped
