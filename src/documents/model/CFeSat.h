// The SAT/MF-e driver with the CF-e documents: the sale's CF-e, its cancellation and the network
// settings that the device exchanges, written from the models and the device's answers read back
// into them. The driver itself (platform) only moves bytes; the models live here, above it.
#pragma once

#include "documents/model/CFe.h"
#include "documents/model/CFeCanc.h"
#include "documents/model/Rede.h"

#include <QString>

namespace devices {
class Sat;
}

namespace docfiscal {

class CFeSat {
public:
    explicit CFeSat(devices::Sat &sat) : m_sat(sat) {}

    TCFe CFe;
    TCFeCanc CFeCanc;
    TRede Rede;

    // Sends CFe's application form (its writer's alerts stay in CFe.ListaDeAlertas for the caller:
    // the device has the last word on the layout). On 06000 the device's CF-e is read into CFe
    // and kept byte for byte as its XML of record.
    QString EnviarDadosVenda();
    // Cancels the CF-e held in CFe (issued or loaded from its stored XML): CFeCanc is filled from
    // it and its application form sent. On 07000 the device's cancellation is read into CFeCanc
    // and kept byte for byte. A CF-e without its 44-digit key raises base::Error; nothing is sent.
    QString CancelarUltimaVenda();
    // Sends Rede as the configuration XML; with `dadosConfiguracao` given, that XML is read into
    // Rede and sent as it is.
    QString ConfigurarInterfaceDeRede(const QByteArray &dadosConfiguracao = {});

private:
    devices::Sat &m_sat;
};

} // namespace docfiscal
