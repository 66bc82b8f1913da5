// TfrmLCP: the service list of the service invoices ("Lista de Serviços"); its four-character code
// is typed on a new row, and the screen asks before an edit is discarded.
#pragma once

#include "registry/Cadastro.h"

namespace registry {

class TfrmLCP : public Cadastro {
public:
    explicit TfrmLCP(core::TDados &dados);

protected:
    void novaLinha(db::Dataset &linha) override;
    bool confere(db::Dataset &linha) override;
    QString focoEditor() const override;
};

} // namespace registry
