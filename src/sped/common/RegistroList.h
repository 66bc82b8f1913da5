// Owning lists of SPED registers and the look-up of the parent a new child register hangs on.
#pragma once

#include "sped/common/SPED.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace sped {

// The registers of a block written in passes are kept for the next pass: Clear empties the list
// but keeps its registers, and New hands one back reset to its defaults, so that a month of a
// million documents allocates and destroys only the registers of its largest pass. Assigning an
// empty list (a register reset to its defaults) empties this one the same way, keeping the
// registers of its children for reuse too.
template <class T>
class TRegistroList {
public:
    TRegistroList() = default;
    TRegistroList(const TRegistroList &) = delete;
    TRegistroList &operator=(const TRegistroList &) = delete;
    // A list moved from is left empty, as a moved vector is.
    TRegistroList(TRegistroList &&outra) noexcept : m_items(std::move(outra.m_items)), m_n(std::exchange(outra.m_n, 0))
    {
        outra.m_items.clear();
    }
    TRegistroList &operator=(TRegistroList &&outra) noexcept
    {
        if (this == &outra)
            return *this;
        if (outra.m_n == 0) {
            Clear();
        } else {
            m_items.swap(outra.m_items);
            m_n = std::exchange(outra.m_n, 0);
        }
        return *this;
    }

    // Creates a register (or resets a kept one), appends it and returns it.
    T *New()
    {
        if (m_n < m_items.size()) {
            T &registro = *m_items[m_n++];
            registro = T();
            return &registro;
        }
        m_items.push_back(std::make_unique<T>());
        ++m_n;
        return m_items.back().get();
    }
    T *Items(int index) const
    {
        if (index < 0 || index >= Count())
            throw EDAZuSPEDException(QStringLiteral("Índice de registro fora da lista (%1)").arg(index));
        return m_items[size_t(index)].get();
    }
    int Count() const { return int(m_n); }
    bool IsEmpty() const { return m_n == 0; }
    T *Last() const { return m_n == 0 ? nullptr : m_items[m_n - 1].get(); }
    void Clear() { m_n = 0; }
    // True when a register satisfies `pred` (a linear search, as the lists are short).
    template <class Pred>
    bool Localiza(Pred &&pred) const
    {
        for (const auto &item : *this)
            if (pred(*item))
                return true;
        return false;
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.begin() + std::ptrdiff_t(m_n); }

private:
    std::vector<std::unique_ptr<T>> m_items;
    // The registers in the list; those after them are kept for New.
    size_t m_n = 0;
};

// A list searched by one text field of its registers (`LocalizaRegistro`); with a TXT field
// (`ComTexto`), also the 1-based position of the first register whose TXT or key equals a value.
template <class T, QString T::*Chave>
class TRegistroListChave : public TRegistroList<T> {
public:
    bool LocalizaRegistro(const QString &valor) const
    {
        return this->Localiza([&](const T &r) { return r.*Chave == valor; });
    }
    QString LocalizaRegistro(const QString &valor, bool buscaTxt) const
    {
        int pos = 0;
        for (const auto &r : *this) {
            ++pos;
            if ((buscaTxt ? r->TXT : (*r).*Chave) == valor)
                return QString::number(pos);
        }
        return {};
    }
};

// A list of participants (register 0150 of either file) searched by one text: 14 characters are
// a CNPJ, 11 a CPF, any other length a participant code.
template <class T>
class TRegistroListParticipantes : public TRegistroList<T> {
public:
    bool LocalizaRegistro(const QString &Value) const
    {
        return this->Localiza([&](const T &r) {
            if (Value.size() == 14)
                return r.CNPJ == Value;
            if (Value.size() == 11)
                return r.CPF == Value;
            return r.COD_PART == Value;
        });
    }
};

// The message every block gives when a child register is asked for without its parent.
inline QString MensagemSemPai(const QString &filho, const QString &pai)
{
    return QStringLiteral("O registro %1 deve ser filho do registro %2, e não existe nenhum %2 pai!").arg(filho, pai);
}

// The last register of a list on the path to a new child. Every level of the path is checked
// with the same message, so a missing grandparent is reported as clearly as a missing parent.
// The names are turned into text only for the message: adding a register costs no string.
inline QString NomeRegistro(const QString &nome) { return nome; }
inline QString NomeRegistro(const char *nome) { return QString::fromLatin1(nome); }
template <class E, class T, class Filho, class Pai>
T *UltimoPai(const TRegistroList<T> &lista, const Filho &filho, const Pai &pai)
{
    if (lista.IsEmpty())
        throw E(MensagemSemPai(NomeRegistro(filho), NomeRegistro(pai)));
    return lista.Last();
}

} // namespace sped
