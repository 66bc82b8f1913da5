// Client of the central bank's standard PIX API: token, charges, locations, received PIX,
// refunds and webhook, with the presets of the supported payment service providers.
#pragma once

#include "pix/PixTipos.h"
#include "pix/QrCode.h"
#include "platform/base/Currency.h"
#include "platform/net/HttpClient.h"

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <functional>

namespace pix {

class TPix;

struct TCertificado {
    QString Nome;   // client-certificate file (PEM)
    QString Senha;  // private-key file (PEM)
};

struct TSoftwareHouse {
    QString Client_Id;
    QString Client_Secret;
    TCertificado Certificado;
    QString Basic;  // the whole Authorization value of the token request, when set
    QString developer_application_key;
};

struct TToken {
    QString Acess_token;
    TTipoBody TipoBody = tbChaveValor;
    TTipoGrantType TipoGrantType = gtBody;
    bool EnviarEscopo = false;
    bool BasicOnHeader = false;  // kept for settings that carry it; not consulted
    qint64 Recebido = 0;         // milliseconds since the epoch at which the token arrived
    int Expires_in = 0;          // seconds
    QString Token_type;
    QString Scope;
};

struct TDevedor {
    QString Nome;
    QString Documento;
    QString Telefone;
    QString Email;
    TPessoa TipoInscricao = pFisica;
    QString Cidade;
};

struct TLoc {
    int Id = 0;
    QString Location;
    QString TipoCob;
};

struct TCalendario {
    QString Criacao;
    int Expiracao = 0;
};

struct TDevolucaoHorario {
    QString Solicitacao;
    QString Liquidacao;
};

struct TDevolucao {
    QString Id;
    QString RtrId;
    base::Currency Valor;
    TDevolucaoHorario Horario;
    QString Status;
};

class TWebHook {
public:
    explicit TWebHook(TPix &pix) : m_pix(pix) {}
    QString WebHookUrl;
    QString Chave;
    QString Cricao;

    void ConfigurarWebHook(const QString &AChavePix, const QString &AWebHookURL);
    void ConsultarWebHook(const QString &AChavePix);

private:
    QString endereco(const QString &chave) const;
    TPix &m_pix;
};

class TPix {
public:
    TPix();
    TPix(const TPix &) = delete;
    TPix &operator=(const TPix &) = delete;

    // Validating properties.
    QString Id() const { return m_id; }
    void setId(const QString &numero);  // "QZRT" + receiver's CNPJ + number padded to 8 digits
    QString ChavePIX() const { return m_chavePIX; }
    void setChavePIX(const QString &chave);
    QString CNPJRecebedor() const { return m_cnpjRecebedor; }
    void setCNPJRecebedor(const QString &cnpj);
    TPSP PSP() const { return m_psp; }
    void setPSP(TPSP psp);  // stores it and applies the provider's preset
    QString Status() const { return m_status; }

    TTipoQrCode TipoQrCode = tqDinamico;
    TTipoChavePIX TipoChavePIX = tcCPF_CNPJ;
    base::Currency Valor;
    QString DescricaoPagamento;
    TToken Token;
    TDevedor Devedor;
    bool ForcarParametroDeveloperURL = false;
    TTipoAmbiente TipoAmbiente = taProducao;
    TVersionAPI VersaoAPI = Pix_API_v1;
    bool AutenticarComCertificado = false;
    bool PrefixoPixURL = false;
    QString NomePrefixo;
    TQrCode QrCode;
    // Raised by ConsultarCobranca when the charge's status is "CONCLUIDA".
    std::function<void(const QString &TxId, const QString &Status)> OnStatusCobConcluida;
    // Receives the text of a failed charge query, which then ends without raising.
    std::function<void(const QString &mensagem)> OnErroConsulta;
    net::HttpClient HTTP;
    QString BaseURLToken;
    QString BaseURLApi;
    TSoftwareHouse SoftwareHouse;
    int Revisao = 0;
    QString Retorno;
    QString Location;
    TLoc Loc;
    TCalendario Calendario;
    QString EndToEndId;
    TDevolucao Devolucao;
    TWebHook WebHook{*this};
    QImage ImagemQrCode;  // image of the last GerarQRCodeLocation

    QString URLToken();
    void ReceberToken();
    void CriarCobranca();
    void ConsultarCobranca();
    void GerarQRCodeLocation(const QString &ALoc_Id);
    void ConsultarPIXRecebidos(const QDate &ADataInicial, const QDate &ADataFinal);
    void ConsultarPIXRecebidos(const QString &AId, const QDate &ADataInicial, const QDate &ADataFinal);
    void ConsultarPIX(const QString &AEndToEndId);
    void DevolucaoPIX(const QString &AEndToEndId, const base::Currency &AValor);
    void DevolucaoPIX(const QString &AEndToEndId, const QString &AId, const base::Currency &AValor);
    void ConsultarDevolucaoPIX(const QString &AEndToEndId, const QString &AId);

    // The API address: base, "/cooperado" for Sicoob, prefix and version, "/sandbox" for
    // Santander in homologation.
    QString EnderecoAPI();
    // Amount text of the API: rounded to cents half away from zero ("10.50").
    static QString TextoValor(const base::Currency &valor);

private:
    friend class TWebHook;
    struct Defaults;
    void VerificarToken();
    void aplicarCertificado();
    void registrarSegredos();
    QString credenciaisBase64() const;
    QByteArray corpoToken() const;
    QString chaveDesenvolvedor() const;
    QString comChaveDesenvolvedor(const QString &url) const;
    QJsonObject enviarAPI(const QByteArray &method, const QString &url, const QByteArray &body = {});
    net::Response enviarAPIResposta(const QByteArray &method, const QString &url, const QByteArray &body);
    QByteArray corpoCobranca() const;
    void lerCobranca(const QJsonObject &reply);
    void lerPix(const QJsonObject &pix);
    void lerDevolucao(const QJsonObject &devolucao);
    void preencherQrCodeDinamico();

    QString m_id;
    QString m_chavePIX;
    QString m_cnpjRecebedor;
    TPSP m_psp = pspOutros;
    QString m_status;
};

} // namespace pix
