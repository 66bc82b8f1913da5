// The NF-e/NFC-e component over the document-component base: its settings, model name,
// namespace and the schema of each service.
#pragma once

#include "documents/nfe/ConfiguracoesNFe.h"
#include "documents/nfe/DAZuDFe.h"

namespace nfe {

class EDAZuNFeException : public EDAZuDFeException {
public:
    using EDAZuDFeException::EDAZuDFeException;
};

class TDAZuNFe : public TDAZuDFe {
public:
    TConfiguracoesNFe &Configuracoes() { return static_cast<TConfiguracoesNFe &>(TDAZuDFe::Configuracoes()); }

    // "NFe" or "NFCe" by the configured model.
    QString GetNomeModeloDFe() const override;
    QString GetNameSpaceURI() const override;
    // The base name of the schema that validates the service's message ("nfe", "consStatServ"...);
    // empty for a name that is no service of the layout.
    QString SchemaDoServico(const QString &NomeServico) const override;

protected:
    std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override;
};

} // namespace nfe
