// The settings of a document component in five groups (general, web services, certificate,
// files, technical responsible), their ini form and the folders documents are saved in.
#pragma once

#include "documents/dfe/FusoHorario.h"
#include "documents/dfe/Tipos.h"
#include "documents/dfe/TiposConfiguracoes.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <memory>

namespace base {
class IniFile;
}

namespace dfe {

class TDAZuDFe;
class TDFeSSL;
class TConfiguracoes;

// What every group shares: the settings it belongs to, and through them the ini section, the
// key of the secrets and the component's SSL object.
class TGrupoConf {
public:
    explicit TGrupoConf(TConfiguracoes *owner) : fpConfiguracoes(owner) {}
    virtual ~TGrupoConf() = default;
    TGrupoConf(const TGrupoConf &) = delete;
    TGrupoConf &operator=(const TGrupoConf &) = delete;

protected:
    // The component's SSL object; null for settings without a component.
    TDFeSSL *ssl() const;
    const QString &sessao() const;
    TConfiguracoes *fpConfiguracoes;
};

class TGeralConf : public TGrupoConf {
public:
    using TGrupoConf::TGrupoConf;
    virtual void Assign(const TGeralConf &origem);
    virtual void GravarIni(base::IniFile &ini) const;
    virtual void LerIni(const base::IniFile &ini);

    TSSLLib SSLLib() const { return m_sslLib; }
    void SetSSLLib(TSSLLib valor);
    TSSLCryptLib SSLCryptLib() const { return m_cryptLib; }
    void SetSSLCryptLib(TSSLCryptLib valor);
    TSSLHttpLib SSLHttpLib() const { return m_httpLib; }
    void SetSSLHttpLib(TSSLHttpLib valor);
    TSSLXmlSignLib SSLXmlSignLib() const { return m_xmlSignLib; }
    void SetSSLXmlSignLib(TSSLXmlSignLib valor);
    int FormaEmissaoCodigo() const;
    // The default pattern when the text holds none of its placeholders.
    QString FormatoAlerta() const;
    void SetFormatoAlerta(const QString &valor) { m_formatoAlerta = valor; }

    dfe::TpcnTipoEmissao FormaEmissao = dfe::teNormal;
    bool Salvar = true;
    bool ExibirErroSchema = true;
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    bool ValidarDigest = true;

private:
    void recalcularSSLLib();
    TSSLLib m_sslLib = libNone;
    TSSLCryptLib m_cryptLib = cryNone;
    TSSLHttpLib m_httpLib = httpNone;
    TSSLXmlSignLib m_xmlSignLib = xsNone;
    bool m_definindoSSLLib = false;
    QString m_formatoAlerta;
};

class TWebServicesConf : public TGrupoConf {
public:
    using TGrupoConf::TGrupoConf;
    virtual void Assign(const TWebServicesConf &origem);
    virtual void GravarIni(base::IniFile &ini) const;
    virtual void LerIni(const base::IniFile &ini);
    // The endpoint text: the file IniServicos when it exists, else the built-in resource.
    virtual void LerParams();
    virtual QByteArray LerParamsDoArquivo() const;
    virtual QByteArray LerParamsDoRecurso() const;

    const QString &UF() const { return m_uf; }
    int UFCodigo() const { return m_ufCodigo; }
    // Any letter case; an abbreviation that is no state is refused with EDAZuDFeException.
    void SetUF(const QString &valor);
    int AmbienteCodigo() const { return Ambiente == dfe::taProducao ? 1 : 2; }
    int Tentativas() const { return m_tentativas; }
    void SetTentativas(int valor) { m_tentativas = valor < 1 ? 5 : valor; }
    unsigned IntervaloTentativas() const { return m_intervalo; }
    void SetIntervaloTentativas(qint64 valor) { m_intervalo = valor < 1000 ? 1000 : unsigned(valor); }
    const QString &ProxyHost() const { return m_proxyHost; }
    void SetProxyHost(const QString &valor);
    const QString &ProxyPort() const { return m_proxyPort; }
    void SetProxyPort(const QString &valor);
    const QString &ProxyUser() const { return m_proxyUser; }
    void SetProxyUser(const QString &valor);
    const QString &ProxyPass() const { return m_proxyPass; }
    void SetProxyPass(const QString &valor);
    int TimeOut() const { return m_timeOut; }
    void SetTimeOut(int valor);
    bool TimeOutPorThread() const { return m_timeOutPorThread; }
    void SetTimeOutPorThread(bool valor);
    TSSLType SSLType() const { return m_sslType; }
    void SetSSLType(TSSLType valor);

    dfe::TpcnTipoAmbiente Ambiente = dfe::taHomologacao;
    bool Visualizar = false;
    unsigned AguardarConsultaRet = 0;
    bool AjustaAguardaConsultaRet = false;
    bool Salvar = false;
    QString Params;
    QString QuebradeLinha = QStringLiteral("|");
    dfe::TTimeZoneConf TimeZoneConf;
    QString ResourceName = QStringLiteral("DAZuServicos");

private:
    QString m_uf = QStringLiteral("SP");
    int m_ufCodigo = 35;
    int m_tentativas = 5;
    unsigned m_intervalo = 1000;
    QString m_proxyHost, m_proxyPort, m_proxyUser, m_proxyPass;
    int m_timeOut = 5000;
    bool m_timeOutPorThread = false;
    TSSLType m_sslType = LT_TLSv1_2;
};

class TCertificadosConf : public TGrupoConf {
public:
    using TGrupoConf::TGrupoConf;
    virtual void Assign(const TCertificadosConf &origem);
    virtual void GravarIni(base::IniFile &ini) const;
    virtual void LerIni(const base::IniFile &ini);

    const QString &URLPFX() const { return m_urlPfx; }
    void SetURLPFX(const QString &valor);
    const QString &ArquivoPFX() const { return m_arquivoPfx; }
    void SetArquivoPFX(const QString &valor);
    const QByteArray &DadosPFX() const { return m_dadosPfx; }
    void SetDadosPFX(const QByteArray &valor);
    const QString &NumeroSerie() const { return m_numeroSerie; }
    // Blanks removed, upper case.
    void SetNumeroSerie(const QString &valor);
    const QString &Senha() const { return m_senha; }
    void SetSenha(const QString &valor);

    bool VerificarValidade = true;

private:
    QString m_urlPfx, m_arquivoPfx, m_numeroSerie, m_senha;
    QByteArray m_dadosPfx;
};

// The name a folder-order item is shown under: "(nenhum)", "CNPJ", "Modelo", "Data", "Literal", "IE".
QString OrdenacaoPathDescricao(TTagOrdenacaoPath item);

struct TDownloadConf {
    QString PathDownload;
    bool SepararPorNome = false;
};

class TArquivosConf : public TGrupoConf {
public:
    using TGrupoConf::TGrupoConf;
    virtual void Assign(const TArquivosConf &origem);
    virtual void GravarIni(base::IniFile &ini) const;
    virtual void LerIni(const base::IniFile &ini);
    // The folder for a document: the base (APath, else PathSalvar), then the parts of
    // OrdenacaoPath in order (the flags' default order on first use), created on disk.
    virtual QString GetPath(const QString &APath, const QString &ALiteral, const QString &CNPJ = {},
                            const QString &IE = {}, const QDate &Data = {}, const QString &ModeloDescr = {});
    QString GetPathDownload(const QString &xNome = {}, const QString &CNPJ = {}, const QString &IE = {},
                            const QDate &Data = {});
    // The download folder's "Evento" folder, with the event's code below it when AdicionarLiteral is set.
    QString GetPathDownloadEvento(dfe::TpcnTpEvento tipoEvento, const QString &xNome = {}, const QString &CNPJ = {},
                                  const QString &IE = {}, const QDate &Data = {});

    // The defaults (program folder + "Docs"/"Schemas"/ResourceName + ".ini") fill an empty value
    // on first read; the two folders always end with a separator.
    QString PathSalvar() const;
    void SetPathSalvar(const QString &valor) { m_pathSalvar = valor; }
    QString PathSchemas() const;
    void SetPathSchemas(const QString &valor) { m_pathSchemas = valor; }
    QString IniServicos() const;
    void SetIniServicos(const QString &valor) { m_iniServicos = valor; }
    bool SepararPorMes() const { return m_porMes; }
    void SetSepararPorMes(bool valor);
    bool SepararPorDia() const { return m_porDia; }
    void SetSepararPorDia(bool valor);

    bool Salvar = true;
    bool AdicionarLiteral = false;
    bool SepararPorCNPJ = false;
    bool SepararPorIE = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    QList<TTagOrdenacaoPath> OrdenacaoPath;
    TDownloadConf DownloadDFe;

    // The folder of a document kind's schema set ("NFe") that the build installs beside the
    // programs; the schemas folder itself for a kind without one of its own.
    static QString PastaSchemasInstalada(const QString &modeloDFe);
    // Empty when `pasta` (`padrao` when empty) holds a schema; else the validator's message naming
    // the folder, so that the settings say it before the first send does.
    static QString AvisoPastaSchemas(const QString &pasta, const QString &padrao);

protected:
    // The schema folder when none is set.
    virtual QString PastaSchemasPadrao() const;

private:
    QString pastaDownload(const QString &xNome);
    mutable QString m_pathSalvar, m_pathSchemas, m_iniServicos;
    bool m_porMes = false;
    bool m_porDia = false;
};

class TRespTecConf : public TGrupoConf {
public:
    using TGrupoConf::TGrupoConf;
    virtual void Assign(const TRespTecConf &origem);
    virtual void GravarIni(base::IniFile &ini) const;
    virtual void LerIni(const base::IniFile &ini);

    int IdCSRT = 0;
    QString CSRT;
};

class TConfiguracoes {
public:
    // `owner` may be null (settings on their own) or the component that owns them.
    explicit TConfiguracoes(TDAZuDFe *owner = nullptr);
    TConfiguracoes(TDAZuDFe *owner, const QString &aSessaoIni);
    virtual ~TConfiguracoes();
    TConfiguracoes(const TConfiguracoes &) = delete;
    TConfiguracoes &operator=(const TConfiguracoes &) = delete;

    // Builds the groups through the factories; a derived class calls it from its constructor.
    void CriarGrupos();
    virtual void Assign(const TConfiguracoes &origem);
    virtual void GravarIni(base::IniFile &ini) const;
    virtual void LerIni(const base::IniFile &ini);
    // Raises "Arquivo de Parâmetro não encontrado: " + name for a missing file; otherwise the
    // endpoint text is emptied so that the next lookup reads it again.
    void LerParams(const QString &NomeArqParams);

    TGeralConf &Geral() const { return *m_geral; }
    TWebServicesConf &WebServices() const { return *m_webServices; }
    TCertificadosConf &Certificados() const { return *m_certificados; }
    TArquivosConf &Arquivos() const { return *m_arquivos; }
    TRespTecConf &RespTec() const { return *m_respTec; }
    TDAZuDFe *Owner() const { return m_owner; }

    QString SessaoIni;
    // When empty the secrets (certificate and proxy passwords, CSRT, CSC) are not written to the
    // ini; when set they are written protected by the suite's secret store. Older files enciphered
    // their secrets under this key, which reading them still needs.
    QByteArray ChaveCryptINI;

protected:
    virtual std::unique_ptr<TGeralConf> CriarGeralConf();
    virtual std::unique_ptr<TWebServicesConf> CriarWebServicesConf();
    virtual std::unique_ptr<TCertificadosConf> CriarCertificadosConf();
    virtual std::unique_ptr<TArquivosConf> CriarArquivosConf();
    virtual std::unique_ptr<TRespTecConf> CriarRespTecConf();

private:
    TDAZuDFe *m_owner;
    std::unique_ptr<TGeralConf> m_geral;
    std::unique_ptr<TWebServicesConf> m_webServices;
    std::unique_ptr<TCertificadosConf> m_certificados;
    std::unique_ptr<TArquivosConf> m_arquivos;
    std::unique_ptr<TRespTecConf> m_respTec;
};

// The secrets of the ini: written protected (only when ChaveCryptINI is set), read back from the
// protected form or from the forms of older files: enciphered under `chaveAntiga` (repeating-key
// XOR of the bytes, then Base64), Base64 alone, or clear.
QString GravarSegredoIni(const QString &valor);
QString LerSegredoIni(const QString &armazenado, const QByteArray &chaveAntiga);
// The older files' cipher, kept to read them (applying it twice restores the text).
QByteArray CifraXorAntiga(const QByteArray &dados, const QByteArray &chave);

} // namespace dfe
