// What another library adds to a window once the window is built (a tab, a panel, a button): the
// window calls every extension registered for it with the places it offers, so that a library
// above the window extends it without the window knowing that library.
#pragma once

#include <functional>
#include <vector>

namespace ui {

template <class... Lugares>
class Extensoes {
public:
    using Extensao = std::function<void(Lugares...)>;

    void adiciona(Extensao e) { m_extensoes.push_back(std::move(e)); }
    void limpa() { m_extensoes.clear(); }
    void aplica(Lugares... lugares) const
    {
        for (const Extensao &e : m_extensoes)
            e(lugares...);
    }

private:
    std::vector<Extensao> m_extensoes;
};

} // namespace ui
