// TNFeConsultaCadastro: the taxpayer-registry query of a state, a service tied to no loaded note.
#pragma once

#include "documents/model/RetConsCad.h"
#include "documents/nfe/WebServicesNFe.h"

#include <memory>

namespace nfe {

class TNFeConsultaCadastro : public TNFeWebService {
public:
    explicit TNFeConsultaCadastro(TDAZuNFe &AOwner);
    void Clear() override;

    QString UF;
    const QString &IE() const { return FIE; }
    const QString &CNPJ() const { return FCNPJ; }
    const QString &CPF() const { return FCPF; }
    // Setting one document to a non-empty value empties the other two.
    void SetIE(const QString &valor);
    void SetCNPJ(const QString &valor);
    void SetCPF(const QString &valor);

    // cStat 111: one registration found; 112: more than one.
    int cUF = 0;
    QDateTime DhCons;
    docfiscal::TRetConsCad &RetConsCad() { return *FRetConsCad; }

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TNFeConsultaCadastro"); }
    void PrepararServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    QString TagUFCabecalho() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    void EncerrarServico() override;
    QString MensagemDoLog() override;

private:
    bool MatoGrosso4() const;

    QString FIE, FCNPJ, FCPF;
    QString FOldBodyElement;
    std::unique_ptr<docfiscal::TRetConsCad> FRetConsCad;
};

} // namespace nfe
