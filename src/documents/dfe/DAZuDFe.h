// The base of every fiscal-document component: its settings and SSL object, the endpoint table
// with its versioned, redirecting lookup, the schema lookup, saving, logging and e-mailing.
#pragma once

#include "documents/dfe/Configuracoes.h"
#include "documents/dfe/DFeSSL.h"
#include "platform/base/Error.h"
#include "platform/base/IniFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace net {
class Mail;
}

namespace dfe {

class EDAZuDFeException : public base::Error {
public:
    explicit EDAZuDFeException(const QString &msg) : base::Error(msg) {}
    static EDAZuDFeException Create(const QString &msg) { return EDAZuDFeException(msg); }
    static EDAZuDFeException CreateDef(const QString &msg) { return EDAZuDFeException(msg); }
};

class EDAZuDFeExceptionNoPrivateKey : public EDAZuDFeException {
public:
    using EDAZuDFeException::EDAZuDFeException;
};

// The mail component a document component e-mails through: the transport and the sender.
struct TDAZuMail {
    net::Mail *Mail = nullptr;
    QString From;
    QString FromName;
    // Addresses that receive every message besides its own recipient (the sender's copy).
    QStringList Destinatarios{};
    // Asks the reader's program for a reading confirmation to the sender.
    bool ConfirmacaoLeitura = false;
    // The message text goes as plain text only, with no HTML part.
    bool SomenteTexto = false;
};

class IntegradorDFe;

class TDAZuDFe {
public:
    using TDAZuGravarLog = std::function<void(const QString &ALogLine, bool &Tratado)>;
    using TDAZuDFeOnTransmit =
        std::function<void(const QString &Dados, const QString &URL, const QString &SoapAction, const QString &MimeType,
                           QString &Resposta, int &HTTPResultCode, int &InternalErrorCode)>;
    using TDAZuDFeOnTransmitError =
        std::function<void(int HttpError, int InternalError, const QString &URL, const QString &DadosEnviados,
                           const QString &SoapAction, bool &Retentar, bool &Tratado)>;

    TDAZuDFe();
    virtual ~TDAZuDFe();
    TDAZuDFe(const TDAZuDFe &) = delete;
    TDAZuDFe &operator=(const TDAZuDFe &) = delete;

    // Created on first use through CriarConfiguracoes (so a derived component's settings), and the
    // SSL object loaded from them.
    TConfiguracoes &Configuracoes();
    TDFeSSL &SSL() { return m_ssl; }

    TDAZuMail *MAIL = nullptr;
    // The linked fiscal integrator (MF-e), or none: the services send through it when linked.
    IntegradorDFe *Integrador = nullptr;
    TDAZuGravarLog OnGerarLog;
    TDAZuDFeOnTransmit OnTransmit;
    TDAZuDFeOnTransmitError OnTransmitError;
    std::function<void()> OnStatusChange;
    TDFeSSL::TDFeSSLAntesDeAssinar &OnAntesDeAssinar() { return m_ssl.AntesDeAssinar; }

    virtual void CarregarIniParams(bool SoSeNaoCarregado = true);
    virtual QString SchemaDoServico(const QString &NomeServico) const;
    virtual QString VersaoDoArqSchema(const QString &NomeArquivo) const;
    virtual QString VersaoComoTexto(double Versao) const;
    virtual double TextoComoVersao(const QString &Texto) const;
    // The schema file of NomeSchema for the wanted version: the exact file, else Versao becomes the
    // newest version installed not above it (0 when none) and ArqSchema stays empty.
    virtual void LerVersaoSchema(const QString &NomeSchema, double &Versao, QString &ArqSchema);
    virtual QString GetNomeModeloDFe() const { return {}; }
    virtual QString GetNameSpaceURI() const { return {}; }
    virtual void EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                             const QStringList &sCC = {}, const QStringList &Anexos = {}, QIODevice *StreamNFe = nullptr,
                             const QString &NomeArq = {}, const QStringList &sReplyTo = {},
                             const QStringList &sBCC = {});
    virtual double LerVersaoDeParams(const QString &ModeloDFe, const QString &UF, dfe::TpcnTipoAmbiente TipoAmbiente,
                                     const QString &NomeServico, double VersaoBase);
    virtual QString LerURLDeParams(const QString &ModeloDFe, const QString &UF, dfe::TpcnTipoAmbiente TipoAmbiente,
                                   const QString &NomeServico, double VersaoBase);

    // Saves XML text as UTF-8 (see the .cpp); true when saved, false when the log handler took the
    // error; raises otherwise.
    bool Gravar(const QString &NomeArquivo, const QString &ConteudoXML, const QString &aPath = {},
                bool ConteudoEhUTF8 = false);
    // The endpoint lookup: Versao goes in as the wanted layout version and comes back as the
    // version of the address key found. When the service has a schema, that version's schema must
    // be installed: a message declared in an older layout must not go to a newer address.
    void LerServicoDeParams(const QString &ModeloDFe, const QString &UF, dfe::TpcnTipoAmbiente TipoAmbiente,
                            const QString &NomeServico, double &Versao, QString &URL, QString &Servico,
                            QString &SoapAction);
    void LerServicoDeParams(const QString &ModeloDFe, const QString &UF, dfe::TpcnTipoAmbiente TipoAmbiente,
                            const QString &NomeServico, double &Versao, QString &URL);
    void LerServicoChaveDeParams(const QString &NomeSessao, const QString &NomeServico, double &Versao, QString &URL);
    void LerDeParams(const QString &NomeSessao, const QString &NomeServico, double &Versao, QString &Servico);
    void FazerLog(const QString &Msg, bool &Tratado);
    void GerarException(const QString &Msg, const std::exception *E = nullptr);
    // Now in the configured time zone for the configured state.
    QDateTime AgoraNoFusoConfigurado();

protected:
    virtual std::unique_ptr<TConfiguracoes> CriarConfiguracoes();

private:
    void carregarSSL();
    const base::IniFile &params();
    bool temSchemaDoTipo(const QString &NomeSchema) const;

    TDFeSSL m_ssl;
    std::unique_ptr<TConfiguracoes> m_configuracoes;
    std::unique_ptr<base::IniFile> m_iniParams;
    bool m_iniParamsCarregado = false;
    QStringList m_listaDeSchemas;
    QString m_pathSchemas;
    QString m_separadorVersaoSchema = QStringLiteral("_v");
};

} // namespace dfe
