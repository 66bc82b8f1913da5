// The raw send: a message the caller made, posted to the address and SOAP action the caller gives,
// the SOAP body of the answer handed back as it came. Nothing is written to disk.
#pragma once

#include "documents/nfe/WebServicesNFe.h"

namespace nfe {

class TNFeEnvioWebService : public TNFeWebService {
public:
    explicit TNFeEnvioWebService(TDAZuNFe &AOwner);
    void Clear() override;

    QString XMLEnvio;
    QString URLEnvio;
    QString SoapActionEnvio;
    // The versao attribute of XMLEnvio, found when the message is sent.
    const QString &Versao() const { return FVersao; }

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TNFeEnvioWebService"); }
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    QString GerarVersaoDadosSoap() override;
    bool TratarResposta() override;
    QString MensagemDoErro(const std::exception &) override;

private:
    QString FVersao;
};

} // namespace nfe
