// The PIX client's API operations: charges, locations, received PIX, refunds and webhook.
#include "pix/Pix.h"

#include "pix/PixHttp.h"
#include "platform/base/Error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace pix {

namespace {

// Runs the PIX client's calls to the provider's API and copies the answers into the client's own
// fields. An operation builds its URL, sends it through enviarAPI or enviarAPIResposta and reads
// the answer with lerCobranca, lerPix or lerDevolucao. These overwrite shared state such as m_id,
// m_chavePIX, Valor and Devolucao, so a query changes what a later charge or refund sends. A
// static charge needs no request and only fills QrCode.
constexpr int kExpiracaoCobranca = 3600;
constexpr int kMaxChaveWebHook = 77;

// Encodes '/', '?', '&' and '+' too, so a key stays one piece of the URL: "+5511" becomes
// "%2B5511".
QString segmento(const QString &valor) { return QString::fromLatin1(QUrl::toPercentEncoding(valor)); }

// A missing member, or one of another type, gives an empty object here and an empty string in
// texto, so nested reads need no checks between them.
QJsonObject membro(const QJsonObject &o, const char *nome) { return o.value(QLatin1String(nome)).toObject(); }
QString texto(const QJsonObject &o, const char *nome) { return o.value(QLatin1String(nome)).toString(); }

// A payload that points at a location carries the charge's data there; name and city are
// only required fillers, so a missing one keeps the former "00" and a long one is cut.
QString preenchimentoEmv(const QString &valor, int maximo)
{
    return valor.trimmed().isEmpty() ? QStringLiteral("00") : valor.left(maximo);
}

} // namespace

QString TPix::chaveDesenvolvedor() const
{
    const QString chave = SoftwareHouse.developer_application_key;
    // Stops before a request goes out with an empty key parameter.
    if (chave.isEmpty())
        throw base::Error(QStringLiteral("Não foi informada a chave de aplicação do Desenvolvedor.\r\"%1\"").arg(chave));
    return chave;
}

QString TPix::comChaveDesenvolvedor(const QString &url) const
{
    if (!ForcarParametroDeveloperURL)
        return url;
    // The separator depends on the URL so far: ".../cob/{txid}" gets "?gw-dev-app-key=", while
    // ".../pix?inicio=..." gets "&gw-dev-app-key=". The developer key is required only when this
    // point is reached.
    return url + (url.contains(u'?') ? u'&' : u'?') + QStringLiteral("gw-dev-app-key=") + segmento(chaveDesenvolvedor());
}

net::Response TPix::enviarAPIResposta(const QByteArray &method, const QString &url, const QByteArray &body)
{
    // Must come before the Authorization header below, which copies Token as it stands at that
    // moment.
    VerificarToken();
    aplicarCertificado();
    registrarSegredos();
    net::Request request(method, url);
    request.setHeader("Accept", "*/*");
    request.setHeader("Content-Type", "application/json; charset=UTF-8");
    request.setHeader("Accept-Encoding", "deflate, br");
    request.setHeader("Connection", "keep-alive");
    request.setHeader("cache-control", "no-cache");
    request.setHeader("Authorization", "Bearer " + Token.Acess_token.toUtf8());
    request.body = body;
    // A redirect is not followed, so the bearer token goes only to the URL given; the 3xx answer
    // then fails in objetoResposta. The option stays set on the shared HTTP object.
    HTTP.options().followRedirects = false;
    return HTTP.send(request);
}

QJsonObject TPix::enviarAPI(const QByteArray &method, const QString &url, const QByteArray &body)
{
    return objetoResposta(enviarAPIResposta(method, url, body));
}

// Written as text because QJsonObject would sort the members by name. Each value that comes from a
// field passes through textoJson, which supplies its quotes and escapes.
QByteArray TPix::corpoCobranca() const
{
    QByteArray json = "{\"calendario\":{\"expiracao\":" + QByteArray::number(kExpiracaoCobranca) + "}";
    // The debtor is left out as a whole unless both document and name are filled in.
    if (!Devedor.Documento.trimmed().isEmpty() && !Devedor.Nome.trimmed().isEmpty()) {
        json += ",\"devedor\":{";
        if (Devedor.TipoInscricao == pFisica)
            json += "\"cpf\":" + textoJson(Devedor.Documento) + ",";
        else if (Devedor.TipoInscricao == pJuridica)
            json += "\"cnpj\":" + textoJson(Devedor.Documento) + ",";
        json += "\"nome\":" + textoJson(Devedor.Nome) + "}";
    }
    json += ",\"valor\":{\"original\":" + textoJson(TextoValor(Valor)) + "}";
    json += ",\"chave\":" + textoJson(m_chavePIX);
    json += ",\"solicitacaoPagador\":" + textoJson(DescricaoPagamento) + "}";
    return json;
}

void TPix::CriarCobranca()
{
    if (TipoQrCode == tqEstatico) {
        // Drops any payload written earlier, which PayLoad would prefer to the fields. It leaves
        // TxId, the merchant fields and UniquePayment alone, so they are assigned here each time.
        QrCode.clear();
        QrCode.PixKey = m_chavePIX;
        QrCode.TxId = QStringLiteral("***");
        // Raises an error for an amount of zero or less, or one that rounds to 0.00.
        QrCode.setAmount(Valor);
        QrCode.Description = DescricaoPagamento;
        QrCode.MerchantName = Devedor.Nome;
        QrCode.MerchantCity = Devedor.Cidade;
        QrCode.UniquePayment = true;
        return;
    }
    const QString url = comChaveDesenvolvedor(EnderecoAPI() + QStringLiteral("/cob/{txid}"));
    if (m_id.isEmpty())
        throw base::Error(QStringLiteral("Campo do ID deve ser informado na transação."));
    const net::Response resposta = enviarAPIResposta("PUT", QString(url).replace(QStringLiteral("{txid}"), m_id),
                                                     corpoCobranca());
    // Throws on a failed answer before Retorno and the charge fields change, so they keep their
    // earlier values.
    const QJsonObject cobranca = objetoResposta(resposta);
    Retorno = QString::fromUtf8(resposta.body);
    lerCobranca(cobranca);
    preencherQrCodeDinamico();
}

// Members absent from the answer become empty or 0; only DescricaoPagamento keeps its value. Must
// run before preencherQrCodeDinamico, which uses Location and Loc.Id.
void TPix::lerCobranca(const QJsonObject &c)
{
    Location = texto(c, "location");
    m_status = texto(c, "status");
    if (c.contains(QStringLiteral("solicitacaoPagador")))
        DescricaoPagamento = texto(c, "solicitacaoPagador");
    Revisao = c.value(QStringLiteral("revisao")).toInt();
    Calendario.Criacao = texto(membro(c, "calendario"), "criacao");
    Calendario.Expiracao = membro(c, "calendario").value(QStringLiteral("expiracao")).toInt();
    const QJsonObject loc = membro(c, "loc");
    // Going through QVariant accepts the id as a number or as text: 7 and "7" both give 7.
    Loc.Id = loc.value(QStringLiteral("id")).toVariant().toInt();
    Loc.Location = texto(loc, "location");
    Loc.TipoCob = texto(loc, "tipoCob");
}

void TPix::preencherQrCodeDinamico()
{
    // The provider supplies payload and image, at the cost of another request. An answer without
    // "loc" leaves Loc.Id at 0, which GerarQRCodeLocation refuses.
    if (QrCode.QrCodeFromAPI) {
        GerarQRCodeLocation(QString::number(Loc.Id));
        return;
    }
    // Also clears the key and the amount, so the payload built later carries the location and no
    // amount field.
    QrCode.clear();
    QrCode.Location = Location;
    QrCode.TxId = QStringLiteral("***");
    QrCode.MerchantName = preenchimentoEmv(Devedor.Nome, TQrCode::kMaxMerchantName);
    QrCode.MerchantCity = preenchimentoEmv(Devedor.Cidade, TQrCode::kMaxMerchantCity);
    QrCode.UniquePayment = true;
}

void TPix::ConsultarCobranca()
{
    const QString url = comChaveDesenvolvedor(EnderecoAPI() + QStringLiteral("/cob/{txid}"));
    if (m_id.isEmpty())
        throw base::Error(QStringLiteral("Campo do ID deve ser informado na transação."));
    // Declared outside the try so that the handler can read the status of an answer objetoResposta
    // rejected.
    net::Response resposta;
    try {
        resposta = enviarAPIResposta("GET", QString(url).replace(QStringLiteral("{txid}"), m_id), {});
        // Called only for its checks; the object is read again below, once the answer is known to
        // be good.
        objetoResposta(resposta);
    } catch (const base::Error &e) {
        // The query's caller polls again; it is told what failed and the operation ends here.
        QString mensagem = e.message();
        if (resposta.status == 400)
            mensagem = QStringLiteral("Não há informações para os dados informados.\n") + mensagem;
        if (OnErroConsulta)
            OnErroConsulta(mensagem);
        return;
    }
    Retorno = QString::fromUtf8(resposta.body);
    const QJsonObject c = QJsonDocument::fromJson(resposta.body).object();
    const QJsonObject devedor = membro(c, "devedor");
    // The checks for presence keep the debtor, amount and key already set when the answer does not
    // repeat them.
    if (devedor.contains(QStringLiteral("nome")))
        Devedor.Nome = texto(devedor, "nome");
    if (devedor.contains(QStringLiteral("cpf")) || devedor.contains(QStringLiteral("cnpj")))
        Devedor.Documento = devedor.contains(QStringLiteral("cpf")) ? texto(devedor, "cpf") : texto(devedor, "cnpj");
    if (c.contains(QStringLiteral("valor")))
        Valor = valorMembro(membro(c, "valor").value(QStringLiteral("original")));
    if (c.contains(QStringLiteral("chave")))
        m_chavePIX = texto(c, "chave");
    lerCobranca(c);
    // Runs after lerCobranca, so a received payment's amount and key replace the charge's. With
    // several payments the last one stays in the fields.
    for (const QJsonValue &pix : c.value(QStringLiteral("pix")).toArray())
        lerPix(pix.toObject());
    // m_id may have been replaced by the payment's txid in lerPix, and the callback gets that
    // value.
    if (m_status.trimmed() == QStringLiteral("CONCLUIDA") && OnStatusCobConcluida)
        OnStatusCobConcluida(m_id, m_status);
    // Only a charge still open for payment gets a QR code. This is outside the try, so a failure
    // here reaches the caller as an exception, not through OnErroConsulta.
    if (m_status == QStringLiteral("ATIVA"))
        preencherQrCodeDinamico();
}

void TPix::lerPix(const QJsonObject &pix)
{
    if (pix.contains(QStringLiteral("txid")))
        m_id = texto(pix, "txid");
    if (pix.contains(QStringLiteral("endToEndId")))
        EndToEndId = texto(pix, "endToEndId");
    if (pix.contains(QStringLiteral("valor")))
        Valor = valorMembro(pix.value(QStringLiteral("valor")));
    if (pix.contains(QStringLiteral("chave")))
        m_chavePIX = texto(pix, "chave");
    // Devolucao holds a single refund, so the last one in the list remains.
    for (const QJsonValue &devolucao : pix.value(QStringLiteral("devolucoes")).toArray())
        lerDevolucao(devolucao.toObject());
}

void TPix::lerDevolucao(const QJsonObject &d)
{
    Devolucao.Id = texto(d, "id");
    Devolucao.RtrId = texto(d, "rtrId");
    Devolucao.Valor = valorMembro(d.value(QStringLiteral("valor")));
    Devolucao.Horario.Solicitacao = texto(membro(d, "horario"), "solicitacao");
    if (membro(d, "horario").contains(QStringLiteral("liquidacao")))
        Devolucao.Horario.Liquidacao = texto(membro(d, "horario"), "liquidacao");
    Devolucao.Status = texto(d, "status");
}

void TPix::GerarQRCodeLocation(const QString &ALoc_Id)
{
    bool numero = false;
    const int id = ALoc_Id.trimmed().toInt(&numero);
    // Refuses empty text, "abc" and "0" before any request is made.
    if (!numero || id <= 0)
        throw base::Error(QStringLiteral("Location Id não definido para gerar o QR Code."));
    const QJsonObject resposta =
        enviarAPI("GET", comChaveDesenvolvedor(EnderecoAPI() + QStringLiteral("/loc/%1/qrcode").arg(id)));
    // From here PayLoad returns this text instead of building one, until it is cleared or
    // replaced.
    QrCode.setPayLoad(texto(resposta, "qrcode"));
    QString imagem = texto(resposta, "imagemQrcode");
    // The prefix has to go first: fromBase64 skips invalid characters but would decode the
    // prefix's letters as image data.
    imagem.remove(QStringLiteral("data:image/png;base64,"));
    ImagemQrCode = QImage::fromData(QByteArray::fromBase64(imagem.toLatin1()), "PNG");
}

void TPix::ConsultarPIXRecebidos(const QDate &ADataInicial, const QDate &ADataFinal)
{
    // An empty id means no filter: each payment is read in turn and the fields end up with the
    // last one.
    ConsultarPIXRecebidos(QString(), ADataInicial, ADataFinal);
}

void TPix::ConsultarPIXRecebidos(const QString &AId, const QDate &ADataInicial, const QDate &ADataFinal)
{
    const QString inicio = ADataInicial.toString(QStringLiteral("yyyy-MM-dd"));
    const QString fim = ADataFinal.toString(QStringLiteral("yyyy-MM-dd"));
    QString url;
    if (m_psp == pspBancoDoBrasil) {
        // The developer key is sent here whatever ForcarParametroDeveloperURL says. arg() applies
        // to the date literal alone; an escape such as "%2F" in the encoded key would otherwise be
        // taken for a place marker.
        url = EnderecoAPI() + QStringLiteral("/?gw-dev-app-key=") + segmento(chaveDesenvolvedor()) +
              QStringLiteral("&inicio=%1T00:00:00.00-03:00&fim=%2T00:00:00.00-03:00").arg(inicio, fim);
    } else {
        url = comChaveDesenvolvedor(EnderecoAPI() +
                                    QStringLiteral("/pix?inicio=%1T00:00:00.000Z&fim=%2T00:00:00.000Z").arg(inicio, fim));
        if (!AId.isEmpty())
            url += QStringLiteral("&txId=") + segmento(AId);
    }
    const QJsonArray recebidos = enviarAPI("GET", url).value(QStringLiteral("pix")).toArray();
    for (const QJsonValue &pix : recebidos) {
        lerPix(pix.toObject());
        if (!AId.isEmpty())
            break;
    }
}

void TPix::ConsultarPIX(const QString &AEndToEndId)
{
    // Refused before any request is made.
    if (m_psp == pspSantander)
        throw base::Error(QStringLiteral("EndPoint não disponivel para o Banco Santander na API v1.1"));
    QString url = EnderecoAPI() + QStringLiteral("/pix/") + segmento(AEndToEndId);
    url = m_psp == pspBancoDoBrasil ? url + QStringLiteral("/?gw-dev-app-key=") + segmento(chaveDesenvolvedor())
                                    : comChaveDesenvolvedor(url);
    const QJsonObject pix = enviarAPI("GET", url);
    // Unlike lerPix, this overwrites the fields even when the members are absent. DevolucaoPIX
    // relies on m_id being set here.
    m_id = texto(pix, "txid");
    m_chavePIX = texto(pix, "chave");
    Valor = valorMembro(pix.value(QStringLiteral("valor")));
}

void TPix::DevolucaoPIX(const QString &AEndToEndId, const base::Currency &AValor)
{
    // For this provider the refund id is the txid read from the payment itself, which also
    // replaces m_chavePIX and Valor. For the others m_id must already be set.
    if (m_psp == pspGerenciaNet)
        ConsultarPIX(AEndToEndId);
    DevolucaoPIX(AEndToEndId, m_id, AValor);
}

void TPix::DevolucaoPIX(const QString &AEndToEndId, const QString &AId, const base::Currency &AValor)
{
    // Both values go in with one arg() call, so an escape like "%2B" in the first is not mistaken
    // for the marker of the second.
    const QString url = comChaveDesenvolvedor(EnderecoAPI() + QStringLiteral("/pix/%1/devolucao/%2")
                                                                  .arg(segmento(AEndToEndId), segmento(AId)));
    lerDevolucao(enviarAPI("PUT", url, "{\"valor\":" + textoJson(TextoValor(AValor)) + "}"));
}

void TPix::ConsultarDevolucaoPIX(const QString &AEndToEndId, const QString &AId)
{
    const QString url = comChaveDesenvolvedor(EnderecoAPI() + QStringLiteral("/pix/%1/devolucao/%2")
                                                                  .arg(segmento(AEndToEndId), segmento(AId)));
    lerDevolucao(enviarAPI("GET", url));
}

QString TWebHook::endereco(const QString &chave) const
{
    // Counts the key before encoding, so '+' is one character although it is sent as "%2B"; 77
    // characters pass and 78 do not.
    if (chave.size() > kMaxChaveWebHook)
        throw base::Error(QStringLiteral("Chave pix: %1 inválida para configuração de WebHook.").arg(chave));
    const QString url = m_pix.EnderecoAPI() + QStringLiteral("/webhook/:chave");
    // The key is placed in the path before the developer key is appended, so the replacement
    // touches nothing in the query.
    return m_pix.comChaveDesenvolvedor(QString(url).replace(QStringLiteral(":chave"), segmento(chave)));
}

void TWebHook::ConfigurarWebHook(const QString &AChavePix, const QString &AWebHookURL)
{
    // The answer's content is not used; a failure shows only as the exception from enviarAPI.
    m_pix.enviarAPI("PUT", endereco(AChavePix), "{\"webhookUrl\":" + textoJson(AWebHookURL) + "}");
}

void TWebHook::ConsultarWebHook(const QString &AChavePix)
{
    // Throws on failure, leaving the three fields as they were.
    const QJsonObject resposta = m_pix.enviarAPI("GET", endereco(AChavePix));
    Chave = texto(resposta, "chave");
    WebHookUrl = texto(resposta, "webhookUrl");
    Cricao = texto(resposta, "criacao");
}

} // namespace pix
