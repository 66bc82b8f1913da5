// The registration clients: Itaú's published collection API (OAuth2 client credentials, then one
// JSON request per slip), the answers mapped into the component's answer records.
#include "platform/boleto/RegistroOnline.h"

#include "platform/base/Error.h"
#include "platform/boleto/Banco.h"
#include "platform/boleto/Cobranca.h"
#include "platform/boleto/Febraban.h"
#include "platform/boleto/Registro.h"
#include "platform/net/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace boleto {

// Any one of three signs is enough: a listed rejection, an HTTP status outside 200 to 299, or a
// return code that is not a success.
bool RetornoWeb::recusado() const
{
    if (!ListaRejeicao.empty())
        return true;
    // Status 0 stands for no HTTP result and decides nothing by itself.
    if (HTTPResultCode != 0 && (HTTPResultCode < 200 || HTTPResultCode > 299))
        return true;
    // An empty code, "0", "00" and codes starting with 2, such as "201", count as accepted; "422"
    // is a refusal.
    return !CodRetorno.isEmpty() && CodRetorno != QLatin1String("0") && CodRetorno != QLatin1String("00") &&
           !CodRetorno.startsWith(QLatin1Char('2'));
}

// Builds one line for the general message and one for each rejection, for example "422 - " and the
// message, then "campo: mensagem". The HTTP status appears only when the bank gave no message, and
// with nothing to report the result is empty.
QString RetornoWeb::mensagemBanco() const
{
    QStringList linhas;
    if (!MsgRetorno.isEmpty())
        linhas << (CodRetorno.isEmpty() ? MsgRetorno : CodRetorno + QStringLiteral(" - ") + MsgRetorno);
    else if (HTTPResultCode != 0)
        linhas << QStringLiteral("HTTP %1").arg(HTTPResultCode);
    for (const RejeicaoWeb &r : ListaRejeicao)
        linhas << (r.Campo.isEmpty() ? r.Mensagem : r.Campo + QStringLiteral(": ") + r.Mensagem);
    return linhas.join(QStringLiteral("\r\n"));
}

namespace {

// Amounts as the API writes them: 17 digits, the last two the cents.
QString valor17(const base::Currency &v)
{
    // 150.75 is 15075 cents and is written "00000000000015075". rightJustified pads but does not
    // cut.
    return QString::number(v.round(2).toScaled(-2)).rightJustified(17, u'0');
}

// The inverse of valor17: "00000000000015075" is read as 15075 cents. Text that is not a number
// reads as 0, so an answer without the field gives a zero amount.
QString valorDeTexto17(const QString &texto)
{
    const qint64 centavos = texto.toLongLong();
    return base::Currency::fromScaled(centavos, -2).toString();
}

// An invalid date gives an empty string, so the JSON key is still sent, with an empty value.
QString dataIso(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

// Holds no state between calls: enviar passes the HTTP client, the token and the settings down to
// static helpers. For each title, corpo builds the JSON, registra sends it and resposta turns the
// answer into a RetornoWeb.
class RegistroItau : public ServicoRegistro {
public:
    // One client and one token serve the whole batch, and the answers come back in the order of
    // the titles. A refusal by the bank is an ordinary entry in the list, while an exception, such
    // as a failed authentication or a field that does not fit, ends the call without a list.
    std::vector<RetornoWeb> enviar(const Cobranca &cobranca, const CedenteWS &cedente,
                                   const ConfiguracaoWebService &config) override
    {
        net::HttpClient http;
        // The timeout, CA file and certificate must be set before the token request, which is the
        // first one sent.
        configura(http, config);
        // The secret is registered with the client before the request that carries it, and the
        // token as soon as it is known, before the first slip is sent. Keep this order when adding
        // requests.
        http.addSecret(cedente.ClientSecret);
        const QString token = tokenDeAcesso(http, cedente, config);
        http.addSecret(token);
        std::vector<RetornoWeb> respostas;
        for (const Titulo &t : cobranca.ListadeBoletos())
            respostas.push_back(registra(http, token, cobranca, t, cedente, config));
        return respostas;
    }

private:
    static void configura(net::HttpClient &http, const ConfiguracaoWebService &config)
    {
        http.options().timeoutMs = config.TimeoutMs;
        http.options().caFile = config.ArquivoCA;
        // Without a certificate file the client's certificate options stay as they were; with one,
        // it is read as PKCS#12 with the configured password.
        if (!config.ArquivoCertificado.isEmpty()) {
            http.options().certificate.format = net::ClientCertificate::Format::Pkcs12;
            http.options().certificate.certificateFile = config.ArquivoCertificado;
            http.options().certificate.password = config.SenhaCertificado;
        }
    }

    static QString urlToken(const ConfiguracaoWebService &c)
    {
        // A configured address wins over the environment. Any environment other than production
        // goes to the sandbox, and urlBoletos follows the same rule.
        if (!c.UrlToken.isEmpty())
            return c.UrlToken;
        return c.Ambiente == AmbienteWS::tawsProducao ? QStringLiteral("https://sts.itau.com.br/api/oauth/token")
                                                       : QStringLiteral("https://sandbox.devportal.itau.com.br/api/oauth/jwt");
    }

    static QString urlBoletos(const ConfiguracaoWebService &c)
    {
        if (!c.UrlServico.isEmpty())
            return c.UrlServico;
        return c.Ambiente == AmbienteWS::tawsProducao
                   ? QStringLiteral("https://api.itau.com.br/cash_management/v2/boletos")
                   : QStringLiteral("https://sandbox.devportal.itau.com.br/itau-ep9-gtw-cash-management-ext-v2/v2/boletos");
    }

    static QString tokenDeAcesso(net::HttpClient &http, const CedenteWS &cedente, const ConfiguracaoWebService &config)
    {
        // Checked before any network traffic, so missing credentials are reported as a
        // configuration error and not as a refusal by the bank.
        if (cedente.ClientID.isEmpty() || cedente.ClientSecret.isEmpty())
            throw base::Error(QStringLiteral("Client ID e Client Secret do web service do banco não informados."));
        net::Request pedido;
        pedido.method = "POST";
        pedido.url = urlToken(config);
        pedido.setForm({{QStringLiteral("grant_type"), QStringLiteral("client_credentials")},
                        {QStringLiteral("client_id"), cedente.ClientID},
                        {QStringLiteral("client_secret"), cedente.ClientSecret}});
        const net::Response r = http.send(pedido);
        const QJsonObject json = QJsonDocument::fromJson(r.body).object();
        const QString token = json.value(QStringLiteral("access_token")).toString();
        // A success status is not enough: a body that is not a JSON object parses to an empty one
        // and leaves the token empty. The message quotes at most 500 bytes of the answer to stay
        // short.
        if (!r.ok() || token.isEmpty())
            throw base::Error(QStringLiteral("O banco recusou a autenticação (HTTP %1): %2")
                                  .arg(r.status)
                                  .arg(QString::fromUtf8(r.body.left(500))));
        return token;
    }

    // Builds the request for one title. Lengths are treated in two ways: account numbers and
    // wallet go through zeros, which throws when they do not fit, while names and address texts
    // are simply cut.
    static QJsonObject corpo(const Cobranca &cobranca, const Titulo &t, const CedenteWS &cedente,
                             const ConfiguracaoWebService &config)
    {
        const Cedente &c = cobranca.cedente();
        const Banco &banco = cobranca.bancoAtual();
        // Agency and account need their exact widths because they are joined without separators
        // into id_beneficiario and also feed the check digit.
        const QString agencia = zeros(c.Agencia, 4, QStringLiteral("Agência"));
        const QString conta = zeros(c.Conta, 5, QStringLiteral("Conta"));
        // A digit given in the account data is used as it is, and only an empty one is calculated.
        // For agency 1234 and account 12345 the modulo 10 of "123412345" is 1, so the beneficiary
        // becomes "123400123451".
        const QString dac = c.ContaDigito.isEmpty() ? QString::number(modulo10(agencia + conta)) : c.ContaDigito;
        const QString documento = caracteresInscricao(t.Sacado.CNPJCPF);
        // The same limit as in tipoInscricao: more than 11 characters means a company. It selects
        // both the person type and the name of the key that carries the document, so the two
        // always agree.
        const bool juridica = documento.size() > 11;
        QJsonObject tipoPessoa{{QStringLiteral("codigo_tipo_pessoa"), juridica ? QStringLiteral("J") : QStringLiteral("F")}};
        tipoPessoa.insert(juridica ? QStringLiteral("numero_cadastro_nacional_pessoa_juridica")
                                   : QStringLiteral("numero_cadastro_pessoa_fisica"),
                          documento);
        // caracteresInscricao serves here to take the punctuation out of the postal code:
        // "01310-100" becomes "01310100".
        const QJsonObject pagador{
            {QStringLiteral("pessoa"), QJsonObject{{QStringLiteral("nome_pessoa"), t.Sacado.NomeSacado.left(50)},
                                                   {QStringLiteral("tipo_pessoa"), tipoPessoa}}},
            {QStringLiteral("endereco"),
             QJsonObject{{QStringLiteral("nome_logradouro"), (t.Sacado.Logradouro + QStringLiteral(", ") + t.Sacado.Numero).left(45)},
                         {QStringLiteral("nome_bairro"), t.Sacado.Bairro.left(15)},
                         {QStringLiteral("nome_cidade"), t.Sacado.Cidade.left(20)},
                         {QStringLiteral("sigla_UF"), t.Sacado.UF},
                         {QStringLiteral("numero_CEP"), caracteresInscricao(t.Sacado.CEP)}}}};
        // The title's own reference falls back to the document number when it is empty, and the
        // cut to 10 characters applies to whichever was chosen.
        QJsonObject individual{{QStringLiteral("numero_nosso_numero"), banco.nossoNumero(t, c)},
                               {QStringLiteral("data_vencimento"), dataIso(t.Vencimento)},
                               {QStringLiteral("valor_titulo"), valor17(t.ValorDocumento)},
                               {QStringLiteral("texto_seu_numero"), (t.SeuNumero.isEmpty() ? t.NumeroDocumento : t.SeuNumero).left(10)}};
        // The request carries a single individual slip, so the total and the slip's own amount are
        // the same value. The wallet is brought to three digits: "9" becomes "009".
        QJsonObject dado{{QStringLiteral("descricao_instrumento_cobranca"), cedente.IndicadorPix ? QStringLiteral("boleto_pix")
                                                                                                   : QStringLiteral("boleto")},
                         {QStringLiteral("tipo_boleto"), QStringLiteral("a vista")},
                         {QStringLiteral("codigo_carteira"), zeros(t.Carteira, 3, QStringLiteral("Carteira"))},
                         {QStringLiteral("valor_total_titulo"), valor17(t.ValorDocumento)},
                         {QStringLiteral("codigo_especie"), QStringLiteral("01")},
                         {QStringLiteral("data_emissao"), dataIso(t.DataDocumento)},
                         {QStringLiteral("codigo_aceite"), t.Aceite == Aceite::atSim ? QStringLiteral("S") : QStringLiteral("N")},
                         {QStringLiteral("pagador"), pagador},
                         {QStringLiteral("dados_individuais_boleto"), QJsonArray{individual}}};
        // The key is left out altogether when there is no rebate, unlike interest and fine, which
        // are always sent with a code.
        if (!t.ValorAbatimento.isZero())
            dado.insert(QStringLiteral("valor_abatimento"), valor17(t.ValorAbatimento));
        // Interest: exempt ("05"), or a daily amount ("93").
        dado.insert(QStringLiteral("juros"), t.ValorMoraJuros.isZero()
                                                 ? QJsonObject{{QStringLiteral("codigo_tipo_juros"), QStringLiteral("05")}}
                                                 : QJsonObject{{QStringLiteral("codigo_tipo_juros"), QStringLiteral("93")},
                                                               {QStringLiteral("valor_juros"), valor17(t.ValorMoraJuros)}});
        // No fine is sent as "03" without a percentage, otherwise "02" with five implied decimals
        // in 12 digits: 2 percent is 200000 and is written "000000200000".
        dado.insert(QStringLiteral("multa"), t.PercentualMulta.isZero()
                                                 ? QJsonObject{{QStringLiteral("codigo_tipo_multa"), QStringLiteral("03")}}
                                                 : QJsonObject{{QStringLiteral("codigo_tipo_multa"), QStringLiteral("02")},
                                                               {QStringLiteral("percentual_multa"),
                                                                QString::number(t.PercentualMulta.round(5).toScaled(-5)).rightJustified(12, u'0')}});
        // The stage follows the environment and not the address, so a configured UrlServico
        // outside production still asks for a simulation.
        return QJsonObject{
            {QStringLiteral("etapa_processo_boleto"),
             config.Ambiente == AmbienteWS::tawsProducao ? QStringLiteral("efetivacao") : QStringLiteral("simulacao")},
            {QStringLiteral("codigo_canal_operacao"), QStringLiteral("API")},
            {QStringLiteral("beneficiario"), QJsonObject{{QStringLiteral("id_beneficiario"), agencia + QStringLiteral("00") + conta + dac}}},
            {QStringLiteral("dado_boleto"), dado}};
    }

    // Does not throw on an HTTP error status by itself: the response goes to resposta whatever its
    // status, so a refused slip does not keep the following ones from being sent.
    static RetornoWeb registra(net::HttpClient &http, const QString &token, const Cobranca &cobranca, const Titulo &t,
                               const CedenteWS &cedente, const ConfiguracaoWebService &config)
    {
        net::Request pedido;
        pedido.method = "POST";
        pedido.url = urlBoletos(config);
        pedido.setHeader("Authorization", "Bearer " + token.toUtf8());
        pedido.setHeader("x-itau-apikey", cedente.ClientID.toUtf8());
        // Both identifiers are created anew for each slip, so no two requests of a batch share
        // them.
        pedido.setHeader("x-itau-correlationID", QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8());
        pedido.setHeader("x-itau-flowID", QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8());
        pedido.setJson(QJsonDocument(corpo(cobranca, t, cedente, config)).toJson(QJsonDocument::Compact));
        const net::Response r = http.send(pedido);
        return resposta(r, t);
    }

    // Status, raw body, operation and document number are filled before the outcome is looked at,
    // so a refused answer can also be matched to its title. CodRetorno is set only on failure; on
    // success it stays empty, which recusado accepts.
    static RetornoWeb resposta(const net::Response &r, const Titulo &t)
    {
        RetornoWeb w;
        w.HTTPResultCode = r.status;
        w.JSON = QString::fromUtf8(r.body);
        w.Header.Operacao = QStringLiteral("INCLUI_BOLETO");
        w.Consulta.NumeroDocumento = t.NumeroDocumento;
        const QJsonObject json = QJsonDocument::fromJson(r.body).object();
        if (!r.ok()) {
            // toVariant lets the code arrive as a JSON number or as a string. When it is missing,
            // the HTTP status takes its place, so a failed answer always has a code.
            w.CodRetorno = json.value(QStringLiteral("codigo")).toVariant().toString();
            if (w.CodRetorno.isEmpty())
                w.CodRetorno = QString::number(r.status);
            w.MsgRetorno = json.value(QStringLiteral("mensagem")).toString();
            // The HTTP reason phrase stands in when the body has no message, for instance when it
            // is not JSON.
            if (w.MsgRetorno.isEmpty())
                w.MsgRetorno = QString::fromUtf8(r.reason);
            // One rejection is kept for each field the bank names. An absent list reads as an
            // empty array, so the loop does nothing.
            for (const QJsonValue &v : json.value(QStringLiteral("campos")).toArray()) {
                const QJsonObject o = v.toObject();
                // The values are matched to the members of RejeicaoWeb by position, and the empty
                // braces keep the unused places. Reordering that struct would put texts in the
                // wrong member.
                w.ListaRejeicao.push_back({o.value(QStringLiteral("campo")).toString(), {}, {},
                                           o.value(QStringLiteral("mensagem")).toString(), {},
                                           o.value(QStringLiteral("valor")).toVariant().toString()});
            }
            return w;
        }
        // Each missing level yields an empty object, and first() on an empty array yields an
        // undefined value, so an unexpected success body leaves the fields empty instead of
        // failing.
        const QJsonObject dado = json.value(QStringLiteral("data")).toObject().value(QStringLiteral("dado_boleto")).toObject();
        const QJsonObject ind = dado.value(QStringLiteral("dados_individuais_boleto")).toArray().first().toObject();
        // Reads a value of the individual slip as text, whether the JSON holds a string or a
        // number. It refers to `ind`, so it is usable only inside this method.
        const auto texto = [&](const char *nome) { return ind.value(QLatin1String(nome)).toVariant().toString(); };
        w.IDBoleto.CodBarras = texto("codigo_barras");
        w.IDBoleto.LinhaDig = texto("numero_linha_digitavel");
        w.IDBoleto.NossoNum = texto("numero_nosso_numero");
        // Text that is not an ISO date gives an invalid date, with no exception.
        w.Consulta.Vencimento = QDate::fromString(texto("data_vencimento"), Qt::ISODate);
        w.Consulta.Valor = valorDeTexto17(texto("valor_titulo"));
        // The title record repeats values already stored in IDBoleto and Consulta, so those must
        // be filled first; copying them keeps the records equal.
        auto &tr = w.TituloRet;
        tr.Vencimento = w.Consulta.Vencimento;
        tr.Carteira = dado.value(QStringLiteral("codigo_carteira")).toString();
        tr.NossoNumero = w.IDBoleto.NossoNum;
        tr.SeuNumero = texto("texto_seu_numero");
        tr.EspecieDoc = dado.value(QStringLiteral("codigo_especie")).toString();
        tr.CodBarras = w.IDBoleto.CodBarras;
        tr.LinhaDig = w.IDBoleto.LinhaDig;
        tr.DataDocumento = QDate::fromString(dado.value(QStringLiteral("data_emissao")).toString(), Qt::ISODate);
        tr.ValorDocumento = w.Consulta.Valor;
        return w;
    }
};

} // namespace

// Each call creates a new service owned by the caller. A bank without a client throws, so the
// result is never null; support for another bank needs its own branch before the throw.
std::unique_ptr<ServicoRegistro> servicoRegistro(TipoCobranca tipo)
{
    if (tipo == TipoCobranca::cobItau)
        return std::make_unique<RegistroItau>();
    throw base::Error(QStringLiteral("Registro online não disponível para o banco: %1").arg(nomeTipoCobranca(tipo)));
}

} // namespace boleto
