// TfrmTabelaPreco: the company's surcharge price tables ("Tabela de Preço") that the sale screens apply.
#pragma once

#include "registry/Cadastro.h"

namespace registry {

class TfrmTabelaPreco : public Cadastro {
public:
    explicit TfrmTabelaPreco(core::TDados &dados);

protected:
    void novaLinha(db::Dataset &linha) override;
};

} // namespace registry
