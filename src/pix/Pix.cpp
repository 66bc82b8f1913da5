// The PIX client's settings: validating properties, provider presets, addresses and the token.
#include "pix/Pix.h"

#include "pix/PixHttp.h"
#include "pix/Validacao.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/fiscalutil/Documento.h"

#include <QJsonDocument>

namespace pix {

namespace {

// The shortest id setId builds has exactly this length: a 4-letter prefix, 14 characters of CNPJ
// and 8 digits.
constexpr int kTxidMinimo = 26;
constexpr int kTxidMaximo = 35;  // the API's limit for a charge's txid

struct Enderecos {
    const char *token;
    const char *api;
};

// Default hosts per provider: [provider][environment]; paths are fixed by each provider's API.
const Enderecos kEnderecos[5][2] = {
    {{"https://oauth.bb.com.br/oauth/token", "https://api.bb.com.br"},
     {"https://oauth.hm.bb.com.br/oauth/token", "https://api.hm.bb.com.br"}},
    {{"https://pix.api.efipay.com.br/oauth/token", "https://pix.api.efipay.com.br"},
     {"https://pix-h.api.efipay.com.br/oauth/token", "https://pix-h.api.efipay.com.br"}},
    {{"", ""}, {"https://trust-pix-h.santander.com.br/sandbox/oauth/token", "https://trust-pix-h.santander.com.br"}},
    {{"https://api.sicoob.com.br/cooperado/pix/token", "https://api.sicoob.com.br"},
     {"https://sandbox.sicoob.com.br/cooperado/pix/token", "https://sandbox.sicoob.com.br"}},
    {{"https://qrpix.bradesco.com.br/auth/server/oauth/token", "https://qrpix.bradesco.com.br"},
     {"https://qrpix-h.bradesco.com.br/auth/server/oauth/token", "https://qrpix-h.bradesco.com.br"}},
};

// The enum value itself is the row index, so the rows of kEnderecos must follow the order of TPSP.
// A provider outside the table gives null, and the caller must then have set its own addresses.
const Enderecos *enderecosPadrao(TPSP psp, TTipoAmbiente ambiente)
{
    if (psp < pspBancoDoBrasil || psp > pspBradesco)
        return nullptr;
    return &kEnderecos[psp][ambiente == taHomologacao ? 1 : 0];
}

} // namespace

TPix::TPix() { setPSP(pspBancoDoBrasil); }

// Overwrites public fields, so choose the provider first and adjust single settings afterwards.
// Fields a case does not list keep their current value; pspOutros changes nothing but the
// provider.
void TPix::setPSP(TPSP psp)
{
    m_psp = psp;
    switch (psp) {
    case pspBancoDoBrasil:
        PrefixoPixURL = true, NomePrefixo = QStringLiteral("/pix"), VersaoAPI = Pix_API_v1;
        ForcarParametroDeveloperURL = true, AutenticarComCertificado = false;
        Token.TipoBody = tbChaveValor, Token.TipoGrantType = gtBody, Token.EnviarEscopo = true;
        break;
    case pspGerenciaNet:
        // With no prefix, NomePrefixo is ignored and the API address is just the base plus "/v2".
        PrefixoPixURL = false, VersaoAPI = Pix_API_v2;
        ForcarParametroDeveloperURL = false, AutenticarComCertificado = true;
        Token.TipoBody = tbJSON, Token.TipoGrantType = gtBody, Token.EnviarEscopo = false;
        break;
    case pspSantander:
        PrefixoPixURL = true, NomePrefixo = QStringLiteral("/api"), VersaoAPI = Pix_API_v1;
        ForcarParametroDeveloperURL = false, AutenticarComCertificado = false;
        // gtParam moves grant_type from the body to the query string: URLToken appends it and
        // corpoToken leaves it out.
        Token.TipoBody = tbChaveValor, Token.TipoGrantType = gtParam;
        break;
    case pspSicoob:
        PrefixoPixURL = true, NomePrefixo = QStringLiteral("/pix/api"), VersaoAPI = Pix_API_v2;
        ForcarParametroDeveloperURL = false;
        Token.TipoBody = tbChaveValor, Token.TipoGrantType = gtBody, Token.EnviarEscopo = true;
        break;
    case pspBradesco:
        PrefixoPixURL = true, NomePrefixo = QStringLiteral("/pix"), VersaoAPI = Pix_API_v2;
        Token.TipoBody = tbChaveValor, Token.TipoGrantType = gtBody;
        break;
    case pspOutros:
        break;
    }
}

// Must succeed before setId, which builds the txid from this value. The text is stored as given,
// and setId strips the punctuation. A refused value leaves the previous one in place.
void TPix::setCNPJRecebedor(const QString &cnpj)
{
    if (cnpj.trimmed().isEmpty())
        throw base::Error(QStringLiteral("CNPJ do Recebedor deve ter um valor."));
    if (!ValidaCNPJ(cnpj))
        throw base::Error(QStringLiteral("CNPJ do Recebedor inválido."));
    m_cnpjRecebedor = cnpj;
}

// Every check throws before m_id is assigned, so a refused number keeps the previous txid.
void TPix::setId(const QString &numero)
{
    const QString digitos = base::onlyDigits(numero);
    if (digitos.isEmpty())
        throw base::Error(QStringLiteral("Campo \"Id\" deve conter somente dígitos."));
    // "abc" has no digits and fails the test above; "12a" reduces to "12", differs from the input
    // and fails here.
    if (digitos != numero)
        throw base::Error(QStringLiteral("Formato de númeração inválida para o campo \"Id\"."));
    if (m_cnpjRecebedor.isEmpty())
        throw base::Error(QStringLiteral("CNPJ do Recebedor deve ter um valor."));
    // The CNPJ's letters stay: the txid allows letters and digits.
    const QString cnpj = fiscalutil::documentoSemPontuacao(m_cnpjRecebedor);
    if (cnpj.size() != 14)
        throw base::Error(QStringLiteral("O CNPJ do Recebedor difere de 14 caracteres."));
    // Number 123 becomes "00000123", giving 26 characters. Padding never cuts: a 17-digit number
    // still fits at 35, and an 18-digit one makes 36 and is refused below.
    const QString id = QStringLiteral("QZRT") + cnpj + digitos.rightJustified(8, u'0');
    if (id.size() < kTxidMinimo)
        throw base::Error(QStringLiteral("Campo \"Id\" deve conter no mínimo 26 caracteres."));
    // The API refuses a longer txid; a charge sent with one would fail only at the provider.
    if (id.size() > kTxidMaximo)
        throw base::Error(QStringLiteral("Campo \"Id\" deve conter no máximo 35 caracteres."));
    m_id = id;
}

// The key is checked against TipoChavePIX, so that field must be set first.
void TPix::setChavePIX(const QString &chave)
{
    // Also lets a stored phone key be assigned again: it already carries "+55", so its 14
    // characters would fail the 11-digit test below.
    if (chave == m_chavePIX)
        return;
    switch (TipoChavePIX) {
    // The length picks the check: 11 characters for a CPF, 14 for a CNPJ. An empty key is accepted
    // and clears the stored one.
    case tcCPF_CNPJ:
        if (chave.size() == 11 && !ValidaCPF(chave))
            throw base::Error(QStringLiteral("Chave Pix CPF inválida."));
        if (chave.size() == 14 && !ValidaCNPJ(chave))
            throw base::Error(QStringLiteral("Chave Pix CNPJ inválida."));
        if (!chave.isEmpty() && chave.size() != 11 && chave.size() != 14)
            throw base::Error(QStringLiteral("Chave Pix CPF ou CNPJ inválida."));
        break;
    case tcEmail:
        if (!ValidaEmail(chave))
            throw base::Error(QStringLiteral("Chave Pix e-mail inválida."));
        break;
    case tcTelefone:
        if (chave.size() != 11 || base::onlyDigits(chave) != chave)
            throw base::Error(QStringLiteral("Chave Pix Telefone inválida."));
        m_chavePIX = QStringLiteral("+55") + chave;
        // Returns here because the assignment after the switch would overwrite the prefixed number
        // with the bare one.
        return;
    case tcChaveAleatoria:
        if (!chave.isEmpty() && !ValidaChaveAleatoria(chave))
            throw base::Error(QStringLiteral("Chave Pix aleatória inválida."));
        break;
    }
    m_chavePIX = chave;
}

// An address set by the caller wins; otherwise the provider's default is written into BaseURLToken
// and used from then on.
QString TPix::URLToken()
{
    if (BaseURLToken.isEmpty())
        if (const Enderecos *padrao = enderecosPadrao(m_psp, TipoAmbiente))
            BaseURLToken = QString::fromLatin1(padrao->token);
    if (BaseURLToken.isEmpty())
        throw base::Error(QStringLiteral("URL do Token deve ser informada."));
    QString url = BaseURLToken;
    // A base ending in "/oauth" becomes "/oauth/token"; one that already contains "/token" is left
    // alone.
    if (!url.contains(QStringLiteral("/token")))
        url += QStringLiteral("/token");
    if (Token.TipoGrantType == gtParam)
        url += QStringLiteral("?grant_type=client_credentials");
    return url;
}

QString TPix::EnderecoAPI()
{
    if (BaseURLApi.isEmpty())
        if (const Enderecos *padrao = enderecosPadrao(m_psp, TipoAmbiente))
            BaseURLApi = QString::fromLatin1(padrao->api);
    if (BaseURLApi.isEmpty())
        throw base::Error(QStringLiteral("URL da API deve ser informada."));
    QString url = BaseURLApi;
    // Computed from the base each time, so the segment never piles up over requests.
    if (m_psp == pspSicoob && !url.endsWith(QStringLiteral("/cooperado")))
        url += QStringLiteral("/cooperado");
    const QString versao = VersaoAPI == Pix_API_v2 ? QStringLiteral("/v2") : QStringLiteral("/v1");
    // The sum binds tighter than the conditional, so the version is added in both cases. Sicoob's
    // preset ends as "/cooperado/pix/api/v2", Banco do Brasil's as "/pix/v1".
    url += PrefixoPixURL ? NomePrefixo + versao : versao;
    if (m_psp == pspSantander && TipoAmbiente == taHomologacao)
        url += QStringLiteral("/sandbox");
    return url;
}

QString TPix::TextoValor(const base::Currency &valor)
{
    // Rounded, not cut: 10.125 is charged as 10.13.
    return TextoCentavos(valor.round(2).raw() / 100);
}

void TPix::VerificarToken()
{
    // Whole seconds, rounded down: with Expires_in 3600 a token still serves at 3599.9 s and is
    // replaced at 3600. An Expires_in of 0 means a new token on each check.
    const qint64 decorrido = (base::Clock::now().toMSecsSinceEpoch() - Token.Recebido) / 1000;
    if (Token.Acess_token.isEmpty() || decorrido >= Token.Expires_in)
        ReceberToken();
}

void TPix::aplicarCertificado()
{
    net::ClientCertificate &certificado = HTTP.options().certificate;
    if (!AutenticarComCertificado) {
        // Clears a certificate left from an earlier configuration, so it is not presented once
        // certificate authentication is off.
        certificado = {};
        return;
    }
    const TCertificado &c = SoftwareHouse.Certificado;
    if (c.Nome.isEmpty() && c.Senha.isEmpty())
        throw base::Error(QStringLiteral("Para autenticação com certicado informar as credenciais."));
    certificado = {net::ClientCertificate::Format::Pem, c.Nome, c.Senha, {}};
}

// The HTTP Basic form, "id:secret" in Base64; "a:b" gives "YTpi".
QString TPix::credenciaisBase64() const
{
    const TSoftwareHouse &s = SoftwareHouse;
    return QString::fromLatin1((s.Client_Id + u':' + s.Client_Secret).toUtf8().toBase64());
}

// Credentials never reach the HTTP log, whatever a caller hooks to it.
void TPix::registrarSegredos()
{
    const TSoftwareHouse &s = SoftwareHouse;
    // The encoded pair is a different text from the id and the secret, so it has to be registered
    // as well.
    for (const QString &segredo : {s.Client_Id, s.Client_Secret, s.Basic, s.developer_application_key,
                                   Token.Acess_token, credenciaisBase64()})
        HTTP.addSecret(segredo);
}

QByteArray TPix::corpoToken() const
{
    // The JSON body holds at most the grant type; client fields and scope go only into the form
    // body. With gtParam the JSON body is empty, since the URL already carries the grant.
    if (Token.TipoBody == tbJSON)
        return Token.TipoGrantType == gtBody ? QByteArray(R"({"grant_type":"client_credentials"})") : QByteArray();
    net::FormFields campos;
    if (m_psp == pspSantander || m_psp == pspSicoob)
        campos << qMakePair(QStringLiteral("client_id"), SoftwareHouse.Client_Id)
               << qMakePair(QStringLiteral("client_secret"), SoftwareHouse.Client_Secret);
    if (Token.TipoGrantType == gtBody)
        campos << qMakePair(QStringLiteral("grant_type"), QStringLiteral("client_credentials"));
    if (Token.EnviarEscopo)
        campos << qMakePair(QStringLiteral("scope"), QStringLiteral("cob.read cob.write pix.read pix.write"));
    return net::formEncode(campos);
}

void TPix::ReceberToken()
{
    // The certificate and the secrets must be in place before the request is sent, and doing both
    // on each call picks up credentials changed since the last token.
    aplicarCertificado();
    registrarSegredos();
    net::Request request("POST", URLToken());
    request.setHeader("Accept", "*/*");
    request.setHeader("Content-Type", Token.TipoBody == tbChaveValor ? "application/x-www-form-urlencoded; charset=UTF-8"
                                                                      : "application/json; charset=UTF-8");
    request.setHeader("Accept-Encoding", "gzip, deflate, br");
    request.setHeader("Connection", "keep-alive");
    request.setHeader("cache-control", "no-cache");
    const QString &basic = SoftwareHouse.Basic;
    // Without a Basic setting the header is built from the client id and secret. A setting that
    // already contains "Basic" is used whole, any other gets the scheme put in front.
    QString autorizacao = basic.isEmpty()                        ? QStringLiteral("Basic ") + credenciaisBase64()
                          : basic.contains(QStringLiteral("Basic")) ? basic
                                                                  : QStringLiteral("Basic ") + basic;
    // A Base64 value pasted over several lines is joined again; a line break would end the header
    // early.
    request.setHeader("Authorization", autorizacao.remove(u'\r').remove(u'\n').toUtf8());
    request.body = corpoToken();

    // If this throws, the Token fields still hold the previous token and its times.
    const QJsonObject resposta = objetoResposta(HTTP.send(request));
    Token.Recebido = base::Clock::now().toMSecsSinceEpoch();
    Token.Acess_token = resposta.value(QStringLiteral("access_token")).toString();
    Token.Token_type = resposta.value(QStringLiteral("token_type")).toString();
    // Accepts the lifetime as a number or as text, "3600" included. A missing one becomes 0, so
    // VerificarToken fetches a new token next time.
    Token.Expires_in = resposta.value(QStringLiteral("expires_in")).toVariant().toInt();
    if (!Token.EnviarEscopo)
        Token.Scope = resposta.value(QStringLiteral("scope")).toString();
    // registrarSegredos ran before the reply and knew only the previous token, so the new one is
    // added here.
    HTTP.addSecret(Token.Acess_token);
}

} // namespace pix
