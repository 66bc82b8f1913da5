// The back office's data modules, each created completely before the next, in the program
// block's order, and kept for the whole run; each is published through its global reference as
// it is made and withdrawn before it goes.
#pragma once

#include <QStringList>

#include <functional>
#include <memory>

namespace bookkeeping {
class TDadosSped;
}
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
namespace transport {
class TDmMDFe;
class TdmCTe;
} // namespace transport

namespace ui {
class TelasMantidas;
}

namespace backofficeui {

struct ModulosDeDados {
    ModulosDeDados();
    ~ModulosDeDados();
    core::TDados *dados = nullptr; // made before the others, by the block, and outliving them
    std::unique_ptr<core::TDMImpressao> impressao;
    std::unique_ptr<bookkeeping::TDadosSped> sped;
    std::unique_ptr<orders::TDadosWeb> web;
    std::unique_ptr<fiscal::TdmNFe> nfe;
    std::unique_ptr<fiscal::TDMSat> sat;
    std::unique_ptr<transport::TDmMDFe> mdfe;
    std::unique_ptr<transport::TdmCTe> cte;
    std::unique_ptr<sale::TdmPDV> pdv;
    std::unique_ptr<core::TDMEstoque> estoque;
    std::unique_ptr<core::TdmForte> forte;
    std::unique_ptr<finance::TdtmCBR> cbr;
    // The classes made, in the order they were made.
    QStringList criados;
};

// Makes the modules after TDados (connected already, `dados` set); `entreModulos` runs between
// the slower ones (the login window takes what is typed meanwhile).
void criaModulosDeDados(ModulosDeDados &m, const std::function<void()> &entreModulos = {});

// The screens kept for the whole run, made after the main window's logic in this order: the
// question box, the stock adjustment by group, the template labels and the birthday list.
void criaTelasMantidas(ui::TelasMantidas &mantidas, core::TDados &dados);

} // namespace backofficeui
