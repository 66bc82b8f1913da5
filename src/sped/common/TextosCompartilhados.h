// Short code texts that the registers of a pass repeat (units, situation codes, CFOP, item codes)
// made to share one string: each was an allocation of its own in the caller's register, held until
// the pass is written. A block compacts a register when the next one of its list is created, so
// the one being filled is never touched; an equal text is what the caller gave, and writing to
// the field later gives it its own copy again.
#pragma once

#include <QHash>
#include <QString>

#include <array>

namespace sped {

class TTextosCompartilhados {
public:
    void compacta(QString &texto)
    {
        // Only a text that holds an allocation of its own, and short enough to repeat.
        if (texto.isEmpty() || texto.size() > kMaiorTexto || !texto.isDetached())
            return;
        QString &lugar = m_lugares[qHash(QStringView(texto)) % m_lugares.size()];
        if (lugar == texto)
            texto = lugar;
        else
            lugar = texto;
    }
    template <class... Textos>
    void compacta(QString &primeiro, Textos &...outros)
    {
        compacta(primeiro);
        (compacta(outros), ...);
    }
private:
    static constexpr qsizetype kMaiorTexto = 24;
    std::array<QString, 509> m_lugares;
};

} // namespace sped
