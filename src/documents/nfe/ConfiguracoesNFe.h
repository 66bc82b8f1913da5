// The settings of the NF-e/NFC-e component: ini section "NFe", the NF-e endpoint resource, the
// model, layout, NFC-e security code and QR-code version, and the NF-e, voiding and event folders.
#pragma once

#include "documents/model/ConversaoNFe.h"
#include "documents/dfe/Conversao.h"
#include "documents/dfe/Configuracoes.h"

namespace nfe {

class TGeralConfNFe : public dfe::TGeralConf {
public:
    using dfe::TGeralConf::TGeralConf;
    void Assign(const dfe::TGeralConf &origem) override;
    void GravarIni(base::IniFile &ini) const override;
    void LerIni(const base::IniFile &ini) override;

    docfiscal::TpcnModeloDF ModeloDF() const { return m_modelo; }
    void SetModeloDF(docfiscal::TpcnModeloDF valor) { m_modelo = valor; }
    int ModeloDFCodigo() const;
    const QString &IdCSC() const { return m_idCSC; }
    // Kept as a six-digit number ("12" -> "000012"); text that is no number gives "000000".
    void SetIdCSC(const QString &valor);
    const QString &CSC() const { return m_csc; }
    void SetCSC(const QString &valor) { m_csc = valor.trimmed(); }

    docfiscal::TpcnVersaoDF VersaoDF = docfiscal::ve400;
    bool AtualizarXMLCancelado = false;
    docfiscal::TpcnVersaoQrCode VersaoQRCode = docfiscal::veqr200;
    bool CamposFatObrigatorios = true;
    docfiscal::TForcarGeracaoTag ForcarGerarTagRejeicao938 = docfiscal::fgtNunca;
    docfiscal::TForcarGeracaoTag ForcarGerarTagRejeicao906 = docfiscal::fgtNunca;

private:
    docfiscal::TpcnModeloDF m_modelo = docfiscal::moNFe;
    QString m_idCSC;
    QString m_csc;
};

class TArquivosConfNFe : public dfe::TArquivosConf {
public:
    using dfe::TArquivosConf::TArquivosConf;
    void Assign(const dfe::TArquivosConf &origem) override;
    void GravarIni(base::IniFile &ini) const override;
    void LerIni(const base::IniFile &ini) override;

    // Modelo 0: the component's model name ("NFe" without one); 55 "NFe"; 65 "NFCe".
    QString GetPathNFe(const QDate &Data = {}, const QString &CNPJ = {}, const QString &IE = {}, int Modelo = 0);
    QString GetPathInu(const QString &CNPJ = {}, const QString &IE = {});
    QString GetPathEvento(dfe::TpcnTpEvento tipoEvento, const QString &CNPJ = {}, const QString &IE = {},
                          const QDate &Data = {});

    bool EmissaoPathNFe = false;
    bool SalvarEvento = false;
    bool SalvarApenasNFeProcessadas = false;
    bool NormatizarMunicipios = false;
    QString PathNFe;
    QString PathInu;
    QString PathEvento;
    QString PathArquivoMunicipios;

    // The folder of the NF-e and NFC-e schemas the build installs beside the programs: where the
    // validator looks when no folder is set, and the folder a new company's settings name.
    static QString PastaSchemasNFe();
    // Empty when `pasta` (the default folder when empty) holds a schema; else the validator's
    // message naming the folder, so that the settings say it before the first send does.
    static QString AvisoPastaSchemas(const QString &pasta);

protected:
    // The NF-e schemas of the current layout, where the programs install them.
    QString PastaSchemasPadrao() const override;
};

class TConfiguracoesNFe : public dfe::TConfiguracoes {
public:
    explicit TConfiguracoesNFe(dfe::TDAZuDFe *owner = nullptr);

    TGeralConfNFe &Geral() const { return static_cast<TGeralConfNFe &>(dfe::TConfiguracoes::Geral()); }
    TArquivosConfNFe &Arquivos() const { return static_cast<TArquivosConfNFe &>(dfe::TConfiguracoes::Arquivos()); }

protected:
    std::unique_ptr<dfe::TGeralConf> CriarGeralConf() override;
    std::unique_ptr<dfe::TArquivosConf> CriarArquivosConf() override;
};

} // namespace nfe
