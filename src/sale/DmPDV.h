// TdmPDV: the terminal's sale queries as a data module of the program. They are the item
// service's own (the sale header, its items and the product search of TItensVenda), never a
// second set: the module is made in the program block before the stock service, so it makes
// its service the first time it is asked, over the stock service running by then.
#pragma once

#include <memory>

namespace core {
class TDados;
class TDMEstoque;
} // namespace core

namespace sale {

class TItensVenda;

class TdmPDV {
public:
    explicit TdmPDV(core::TDados &dados);
    ~TdmPDV();
    TdmPDV(const TdmPDV &) = delete;
    TdmPDV &operator=(const TdmPDV &) = delete;

    // The sale queries, over the program's stock service; base::Error when it has not started.
    TItensVenda &itens();

private:
    core::TDados &m_dados;
    std::unique_ptr<TItensVenda> m_itens;
};

// The program's module (null until the program block makes it).
extern TdmPDV *dmPDV;

} // namespace sale
