// Two services tied to no loaded note: the voiding of a range of unused numbers, which keeps the
// authority's proof (procInutNFe), and the taxpayer-registry query of a state.
#pragma once

#include "documents/model/RetConsCad.h"
#include "documents/nfe/InutNFe.h"
#include "documents/nfe/WebServicesNFe.h"

#include <memory>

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
    QString versao;
    dfe::TpcnTipoAmbiente TpAmb = dfe::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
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

    QString versao;
    QString verAplic;
    // 111: one registration found; 112: more than one.
    int cStat = 0;
    QString xMotivo;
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
