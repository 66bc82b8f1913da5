// TNFeInutilizacao: the voiding of a range of unused numbers, a service tied to no loaded note,
// which keeps the authority's proof (procInutNFe).
#pragma once

#include "documents/nfe/InutNFe.h"
#include "documents/nfe/WebServicesNFe.h"

namespace nfe {

class TNFeInutilizacao : public TNFeWebService {
public:
    explicit TNFeInutilizacao(TDAZuNFe &AOwner);
    void Clear() override;

    QString CNPJ;
    int Modelo = 55;
    int Serie = 0;
    int Ano = 0;
    int NumeroInicial = 0;
    int NumeroFinal = 0;
    const QString &Justificativa() const { return FJustificativa; }
    // Trimmed; refused when empty or shorter than 15 characters.
    void SetJustificativa(const QString &valor);

    QString ID;
    QString Protocolo;
    dfe::TpcnTipoAmbiente TpAmb = dfe::taHomologacao;
    int cUF = 0;
    // The voiding proof, only for an accepted voiding (102).
    QString XML_ProcInutNFe;
    QString NomeArquivo;

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TNFeInutilizacao"); }
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString PrefixoArquivo() override;

private:
    QString FJustificativa;
};

} // namespace nfe
