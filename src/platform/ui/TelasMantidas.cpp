// The screens kept for the whole run.
#include "platform/ui/TelasMantidas.h"

#include <stdexcept>

namespace ui {

namespace {
TelasMantidas *g_mantidas = nullptr;
}

TelasMantidas::TelasMantidas() : m_antes(g_mantidas) { g_mantidas = this; }

TelasMantidas::~TelasMantidas()
{
    g_mantidas = m_antes;
    while (!m_telas.empty()) {
        delete m_telas.back().tela.data(); // the screen before the logic it shows
        m_telas.pop_back();
    }
}

void TelasMantidas::guarda(const QString &classe, std::shared_ptr<void> logica, QWidget *tela)
{
    // Two kept screens of one class would leave callers reaching only the first.
    if (busca(classe))
        throw std::logic_error("screen kept twice: " + classe.toStdString());
    m_telas.push_back({classe, std::move(logica), tela});
}

QWidget *TelasMantidas::busca(const QString &classe) const
{
    for (const Mantida &m : m_telas)
        if (m.classe == classe)
            return m.tela;
    return nullptr;
}

TelasMantidas *telasMantidas() { return g_mantidas; }

QStringList TelasMantidas::classes() const
{
    QStringList nomes;
    for (const Mantida &m : m_telas)
        nomes << m.classe;
    return nomes;
}

} // namespace ui
