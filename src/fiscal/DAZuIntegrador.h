// TDAZuIntegrador: the MF-e fiscal integrator as a DF-e component links it. A message is one
// request file of its component and method with the parameters set, in the integrator's input
// folder; the answer's "retorno" text, split at "|", gives the answer lines the services read.
#pragma once

#include "documents/dfe/IntegradorDFe.h"
#include "platform/devices/Integrador.h"

namespace fiscal {

// The integrator's exchange folders beside the program ("Integrador/Input", "Integrador/Output").
devices::IntegradorConfig ConfigIntegradorPadrao();

class TDAZuIntegrador : public dfe::IntegradorDFe {
public:
    devices::IntegradorConfig Config = ConfigIntegradorPadrao();

    QStringList Enviar(const QString &metodo) override;
};

} // namespace fiscal
