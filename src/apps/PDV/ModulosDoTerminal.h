// The terminal's data modules, each created completely before the next, in the program block's
// order, and kept for the whole run; each is published through its global reference as it is
// made and withdrawn before it goes.
#pragma once

#include <QStringList>

#include <memory>

namespace core {
class TDados;
class TDMEstoque;
class TDMImpressao;
class TdmForte;
} // namespace core
namespace finance {
class TdtmCBR;
}
namespace fiscal {
class TdmNFe;
class TDMSat;
} // namespace fiscal
namespace orders {
class TDadosWeb;
}
namespace sale {
class TdmPDV;
}

namespace pdvapp {

struct ModulosDoTerminal {
    ModulosDoTerminal();
    ~ModulosDoTerminal();
    std::unique_ptr<core::TDados> dados;
    std::unique_ptr<orders::TDadosWeb> web;
    std::unique_ptr<finance::TdtmCBR> cbr;
    std::unique_ptr<core::TDMImpressao> impressao;
    std::unique_ptr<fiscal::TdmNFe> nfe;
    std::unique_ptr<fiscal::TDMSat> sat;
    std::unique_ptr<sale::TdmPDV> pdv;
    std::unique_ptr<core::TDMEstoque> estoque;
    std::unique_ptr<core::TdmForte> forte; // made by the block after the sale screen
    // The classes made, in the order they were made.
    QStringList criados;
};

// Connects TDados (base::Error with the connection message when it cannot) and makes the
// modules that come before the sale screen.
void criaModulos(ModulosDoTerminal &m);

} // namespace pdvapp
