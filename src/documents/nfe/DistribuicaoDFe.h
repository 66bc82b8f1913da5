// Two services of the national environment and the NFC-e issuer: the administration of the CSC
// (query, new, revoke; its messages are never written to disk, the code being a secret) and the
// distribution of the documents held for an interested CNPJ/CPF, each saved under its own name.
#pragma once

#include "documents/model/AdmCSCNFCe.h"
#include "documents/model/RetDistDFeInt.h"
#include "documents/nfe/WebServicesNFe.h"

#include <QStringList>

#include <memory>

namespace nfe {

class TAdministrarCSCNFCe : public TNFeWebService {
public:
    explicit TAdministrarCSCNFCe(TDAZuNFe &AOwner);
    void Clear() override;

    QString RaizCNPJ;
    docfiscal::TpcnIndOperacao indOP = docfiscal::ioConsultaCSC;
    int idCsc = 0;
    QString codigoCsc;
    docfiscal::TRetAdmCSCNFCe &retAdmCSCNFCe() { return *FretAdmCSCNFCe; }

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TAdministrarCSCNFCe"); }
    void PrepararServico() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;

private:
    std::unique_ptr<docfiscal::TRetAdmCSCNFCe> FretAdmCSCNFCe;
};

class TDistribuicaoDFe : public TNFeWebService {
public:
    explicit TDistribuicaoDFe(TDAZuNFe &AOwner);
    void Clear() override;

    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chNFe;
    // The file of the last document handled, and the files of every named document of the answer.
    QString NomeArq;
    QStringList ListaArqs;
    docfiscal::TRetDistDFeInt &retDistDFeInt() { return *FretDistDFeInt; }

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TDistribuicaoDFe"); }
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;

private:
    QString NomeDoDocumento(const docfiscal::TdocZipCollectionItem &item) const;
    QString PastaDocZip(const docfiscal::TdocZipCollectionItem &item);

    std::unique_ptr<docfiscal::TRetDistDFeInt> FretDistDFeInt;
};

} // namespace nfe
