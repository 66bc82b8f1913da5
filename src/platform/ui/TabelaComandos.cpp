// The command table.
#include "platform/ui/TabelaComandos.h"

#include <stdexcept>

namespace ui {

void TabelaComandos::registra(const QString &item, Comando comando)
{
    // Two libraries claiming one menu item would leave one of them silently unreachable.
    if (!m_comandos.emplace(item, std::move(comando)).second)
        throw std::logic_error("menu item registered twice: " + item.toStdString());
}

const Comando *TabelaComandos::busca(const QString &item) const
{
    const auto i = m_comandos.find(item);
    return i == m_comandos.end() ? nullptr : &i->second;
}

} // namespace ui
