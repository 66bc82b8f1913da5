// The seller picker TFrmConsVendedor and the delivery-person picker TFrmConsEntregador: names
// that begin with the typed text; Enter or a double click chooses, Esc keeps the caller's values.
#pragma once

#include "platform/db/Query.h"

#include <QString>

namespace core {
class TDados;
}

namespace registry {

class ConsultaPorNome {
public:
    ConsultaPorNome(core::TDados &dados, const QString &tabela);
    virtual ~ConsultaPorNome() = default;

    db::Query qry;
    QString edtLoc;
    // The code and name chosen, preset by the caller.
    int codigo = 0;
    QString vNome;

    void FormShow();
    void edtLocChange(const QString &texto);
    // Enter or double click: the current row becomes the choice; true when the dialog closes.
    bool escolhe();

protected:
    virtual void aposBusca() {}
    void busca();
};

class TFrmConsVendedor : public ConsultaPorNome {
public:
    explicit TFrmConsVendedor(core::TDados &dados);
    int &idVendedor = codigo;

protected:
    // The caller's seller is highlighted when it is listed.
    void aposBusca() override;
};

class TFrmConsEntregador : public ConsultaPorNome {
public:
    explicit TFrmConsEntregador(core::TDados &dados);
    int &idEntregador = codigo;
};

} // namespace registry
