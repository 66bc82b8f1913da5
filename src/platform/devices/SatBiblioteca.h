// The SAT device library (the maker's shared object) loaded at run time, cdecl calling convention.
#pragma once

#include "platform/devices/SatChamada.h"

#include <QLibrary>

namespace devices {

class SatBiblioteca : public SatMeio {
public:
    // Loads the library; a missing file or one that is not a library raises a message naming it.
    explicit SatBiblioteca(const QString &arquivo);
    QByteArray chamar(const SatChamada &chamada) override;

private:
    QLibrary m_biblioteca;
};

} // namespace devices
