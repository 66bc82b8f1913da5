// The numbering of a list's filter requests: every keystroke, click or date change asks for the
// list again, and a request older than one already served is dropped, so the latest filter is
// always the one the list shows.
#pragma once

#include <QtGlobal>

namespace fiscal {

class PedidosFiltro {
public:
    // The number of a new request, higher than every earlier one.
    quint64 novo() { return ++m_ultimo; }
    // Whether `pedido` may still be served: false for one older than the last served. Request 0
    // (a refresh after an action, asked by no control) is always served.
    bool serve(quint64 pedido)
    {
        if (pedido == 0)
            return true;
        if (pedido < m_servido)
            return false;
        m_servido = pedido;
        return true;
    }

private:
    quint64 m_ultimo = 0, m_servido = 0;
};

} // namespace fiscal
