// The settings of the CT-e component: ini section "CTe", the endpoint table "DAZuCTeServicos", the
// model and layout version, and the CT-e, number-voiding and event folders.
#pragma once

#include "documents/cte/model/ConversaoCTe.h"
#include "documents/dfe/Configuracoes.h"

#include <QDate>
#include <QString>

namespace cte {

class TGeralConfCTe : public dfe::TGeralConf {
public:
    using dfe::TGeralConf::TGeralConf;
    void Assign(const dfe::TGeralConf &origem) override;
    void GravarIni(base::IniFile &ini) const override;
    void LerIni(const base::IniFile &ini) override;

    TModeloCTe ModeloDF() const { return m_modelo; }
    // The code follows the model (57, 64 or 67); a value outside the models has no code and
    // throws base::Error, leaving both as they were.
    void SetModeloDF(TModeloCTe valor);
    int ModeloDFCodigo() const { return m_codigo; }

    TVersaoCTe VersaoDF = ve400;

private:
    TModeloCTe m_modelo = moCTe;
    int m_codigo = 57;
};

class TArquivosConfCTe : public dfe::TArquivosConf {
public:
    using dfe::TArquivosConf::TArquivosConf;
    void Assign(const dfe::TArquivosConf &origem) override;
    void GravarIni(base::IniFile &ini) const override;
    void LerIni(const base::IniFile &ini) override;

    // Modelo 0: the settings' own model name ("CTe" without a component); 57 "CTe", 64 "GTVe",
    // 67 "CTeOS"; any other number no literal.
    QString GetPathCTe(const QDate &Data = {}, const QString &CNPJ = {}, const QString &IE = {}, int Modelo = 0);
    QString GetPathInu(const QDate &Data = {}, const QString &CNPJ = {}, const QString &IE = {});
    // Created with its parents; with AdicionarLiteral one more folder named after the event kind.
    QString GetPathEvento(dfe::TpcnTpEvento tipoEvento, const QString &CNPJ = {}, const QString &IE = {},
                          const QDate &Data = {});

    bool EmissaoPathCTe = false;
    bool SalvarApenasCTeProcessados = false;
    bool NormatizarMunicipios = false;
    QString PathCTe;
    QString PathInu;
    QString PathEvento;
    QString PathArquivoMunicipios;

    // The CT-e schemas of the current layout, where the build installs them.
    static QString PastaSchemasCTe();

protected:
    QString PastaSchemasPadrao() const override;
};

class TConfiguracoesCTe : public dfe::TConfiguracoes {
public:
    explicit TConfiguracoesCTe(dfe::TDAZuDFe *owner = nullptr);

    TGeralConfCTe &Geral() const { return static_cast<TGeralConfCTe &>(dfe::TConfiguracoes::Geral()); }
    TArquivosConfCTe &Arquivos() const { return static_cast<TArquivosConfCTe &>(dfe::TConfiguracoes::Arquivos()); }

protected:
    std::unique_ptr<dfe::TGeralConf> CriarGeralConf() override;
    std::unique_ptr<dfe::TArquivosConf> CriarArquivosConf() override;
};

} // namespace cte
