// TfrmUnidade: units of measure ("Unidade"), keyed by the abbreviation the user types. Products
// keep a unit by its abbreviation, so a unit that products use can be neither renamed nor deleted.
#pragma once

#include "registry/Cadastro.h"

namespace registry {

class TfrmUnidade : public Cadastro {
public:
    explicit TfrmUnidade(core::TDados &dados);

    // How many products use the unit `sigla`.
    int produtosComUnidade(const QString &sigla) const;

protected:
    void aoEditar(db::Dataset &linha) override;
    bool confere(db::Dataset &linha) override;
    bool podeExcluir(db::Dataset &linha) override;
    QString focoEditor() const override { return QStringLiteral("Sigla"); }

private:
    QString m_siglaLida; // the abbreviation of the row being edited, as stored
};

} // namespace registry
