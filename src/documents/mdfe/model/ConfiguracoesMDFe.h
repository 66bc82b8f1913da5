// The settings of the MDF-e component: ini section "MDFe", the endpoint table "DAZuMDFeServicos",
// the layout version, and the manifest and event folders with the three file switches.
#pragma once

#include "documents/dfe/Configuracoes.h"
#include "documents/mdfe/model/ConversaoMDFe.h"

#include <QDate>
#include <QString>

namespace mdfe {

class TGeralConfMDFe : public dfe::TGeralConf {
public:
    using dfe::TGeralConf::TGeralConf;
    void Assign(const dfe::TGeralConf &origem) override;
    void GravarIni(base::IniFile &ini) const override;
    void LerIni(const base::IniFile &ini) override;

    TVersaoMDFe VersaoDF() const { return m_versaoDF; }
    // Only the version: the documents take it when they are created.
    void SetVersaoDF(TVersaoMDFe valor) { m_versaoDF = valor; }

private:
    TVersaoMDFe m_versaoDF = ve300;
};

class TArquivosConfMDFe : public dfe::TArquivosConf {
public:
    using dfe::TArquivosConf::TArquivosConf;
    void Assign(const dfe::TArquivosConf &origem) override;
    void GravarIni(base::IniFile &ini) const override;
    void LerIni(const base::IniFile &ini) override;

    // The folder of an issuer's manifests (created): PathMDFe by the shared path rule, model
    // folder "MDFe", literal "MDFe".
    QString GetPathMDFe(const QString &CNPJ = {}, const QString &IE = {}, const QDate &Data = {});
    // The folder of the events (created): PathEvento by the shared path rule, literal "Evento";
    // with AdicionarLiteral, one more folder named after the event type.
    QString GetPathEvento(dfe::TpcnTpEvento tipoEvento, const QString &CNPJ = {}, const QString &IE = {},
                          const QDate &Data = {});

    bool EmissaoPathMDFe = false;
    bool SalvarApenasMDFeProcessados = false;
    bool NormatizarMunicipios = false;
    QString PathMDFe;
    QString PathEvento;
    QString PathArquivoMunicipios;

    // The MDF-e schemas of the current layout, where the build installs them.
    static QString PastaSchemasMDFe();

protected:
    QString PastaSchemasPadrao() const override;
};

class TConfiguracoesMDFe : public dfe::TConfiguracoes {
public:
    explicit TConfiguracoesMDFe(dfe::TDAZuDFe *owner = nullptr);

    TGeralConfMDFe &Geral() const { return static_cast<TGeralConfMDFe &>(dfe::TConfiguracoes::Geral()); }
    TArquivosConfMDFe &Arquivos() const
    {
        return static_cast<TArquivosConfMDFe &>(dfe::TConfiguracoes::Arquivos());
    }

protected:
    std::unique_ptr<dfe::TGeralConf> CriarGeralConf() override;
    std::unique_ptr<dfe::TArquivosConf> CriarArquivosConf() override;
};

} // namespace mdfe
