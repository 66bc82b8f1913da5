// TfrmCadPessoaRapido: a delivery customer's name, address, city and mobile on the dialog's own
// one-row query of PESSOA; no document is asked or checked.
#pragma once

#include "registry/Rotinas.h"

#include "platform/db/Query.h"

namespace core {
class TDados;
}

namespace registry {

class TfrmCadPessoaRapido {
public:
    explicit TfrmCadPessoaRapido(core::TDados &dados);

    db::Query qryPessoas;
    core::TDados &dados() const { return m_dados; }
    TDMRotinas rotinas;
    QString foco;

    // The calling protocol of the sale screen: the customer `codigo` into edit, or a new row when
    // there is none (0 for a new customer).
    void abre(int codigo);
    // For callers that load the row themselves.
    void Insere();
    void altera();

    void FormShow();
    void DBEdit22Exit();
    void DBLookupComboboxEh1Exit();
    // "F5 | Salvar": true when the dialog closes.
    bool cxGravarClick();
    void cxSairClick();
    // "F2 | CEP" with the text as typed (República Virtual; the city code from the local table).
    void btnCEPClick(const QString &cep);

    bool editando() const;

private:
    void novaLinha(db::Dataset &d);
    core::TDados &m_dados;
};

} // namespace registry
