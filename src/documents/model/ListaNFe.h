// TListaNFe: the owning list of the fiscal document models. Items keep their address while they
// are in the list; copying a list copies every item.
#pragma once

#include "platform/base/Error.h"

#include <QString>

#include <memory>
#include <vector>

namespace docfiscal {

template <typename T>
class TListaNFe {
public:
    TListaNFe() = default;
    TListaNFe(const TListaNFe &outra) { copiarDe(outra); }
    TListaNFe &operator=(const TListaNFe &outra)
    {
        if (this != &outra)
            copiarDe(outra);
        return *this;
    }
    TListaNFe(TListaNFe &&) noexcept = default;
    TListaNFe &operator=(TListaNFe &&) noexcept = default;

    // A new item made by its own constructor, appended; the list owns it.
    T *New()
    {
        m_itens.push_back(std::make_unique<T>());
        return m_itens.back().get();
    }
    T *Add() { return New(); }

    int Count() const { return int(m_itens.size()); }
    T *GetItem(int indice) const { return m_itens[posicao(indice)].get(); }
    T *Items(int indice) const { return GetItem(indice); }
    T &operator[](int indice) const { return *GetItem(indice); }
    // The list takes `item` over and frees the one it replaces; refused for a bad index, it
    // still frees `item`, which the caller gave up.
    void SetItem(int indice, T *item)
    {
        std::unique_ptr<T> novo(item);
        m_itens[posicao(indice)] = std::move(novo);
    }
    void Delete(int indice) { m_itens.erase(m_itens.begin() + posicao(indice)); }
    void Clear() { m_itens.clear(); }
    void Assign(const TListaNFe &Source) { *this = Source; }

private:
    size_t posicao(int indice) const
    {
        if (indice < 0 || indice >= Count())
            throw base::Error(QStringLiteral("Índice da lista fora dos limites (%1)").arg(indice));
        return size_t(indice);
    }
    void copiarDe(const TListaNFe &outra)
    {
        std::vector<std::unique_ptr<T>> copia;
        copia.reserve(outra.m_itens.size());
        for (const auto &item : outra.m_itens)
            copia.push_back(std::make_unique<T>(*item));
        m_itens = std::move(copia);
    }

    std::vector<std::unique_ptr<T>> m_itens;
};

} // namespace docfiscal
