// The CNPJ service's reply read into TPessoa.
#include "platform/net/ConsultaCnpj.h"

#include "platform/net/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QUrl>

namespace net {

namespace {

// Looks the member up with contains() first, because value() on a missing member gives an
// undefined value that would read as empty, just like a JSON null.
QString texto(const QJsonObject &o, const char *membro)
{
    const QString nome = QString::fromLatin1(membro);
    if (!o.contains(nome))
        throw base::Error(QStringLiteral("Campo \"%1\" não encontrado na resposta da API.").arg(nome));
    const QJsonValue v = o.value(nome);
    if (v.isDouble()) {
        const double d = v.toDouble();
        // A whole number is printed through qint64 to keep all its digits: 3550308 gives
        // "3550308", where the default double format would give "3.55031e+06". A fraction such as
        // 12.5 fails the comparison and is written with up to 17 significant digits, enough to
        // restore the same double.
        const qint64 inteiro = qint64(d);
        return double(inteiro) == d ? QString::number(inteiro) : QString::number(d, 'g', 17);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.isString() ? v.toString() : QString(); // null (and anything else) reads as empty
}

} // namespace

void lePessoaCnpj(const QByteArray &corpo, TPessoa &p)
{
    if (corpo.trimmed().isEmpty())
        throw CnpjSemResposta(QStringLiteral("A resposta da API está vazia."));
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        throw CnpjSemResposta(QStringLiteral("Não foi possível parsear o JSON de resposta ou o objeto raiz é nulo."));
    const QJsonObject o = doc.object();
    p.razao = texto(o, "razao_social");
    p.fantasia = texto(o, "nome_fantasia");
    p.logradouro = texto(o, "descricao_tipo_de_logradouro") + QLatin1Char(' ') + texto(o, "logradouro");
    p.numero = texto(o, "numero");
    p.bairro = texto(o, "bairro");
    p.municipio = texto(o, "municipio");
    p.uf = texto(o, "uf");
    p.cep = texto(o, "cep");
    p.email = texto(o, "email");
    p.complemento = texto(o, "complemento");
    p.situacao = texto(o, "descricao_situacao_cadastral");
    p.tipo = texto(o, "descricao_identificador_matriz_filial");
    p.porte = texto(o, "porte");
    p.cnae = texto(o, "cnae_fiscal");
    p.ibge = texto(o, "codigo_municipio_ibge");
    p.telefone = texto(o, "ddd_telefone_1");
    QStringList socios;
    // Unlike the members above, the partner list is optional: a missing, null or non-array "qsa"
    // leaves the text empty instead of throwing. Entries that are not objects are skipped, and
    // partners A and B become "A, B".
    const QJsonValue qsa = o.value(QStringLiteral("qsa"));
    if (qsa.isArray()) {
        for (const QJsonValue &s : qsa.toArray()) {
            if (s.isObject())
                socios << s.toObject().value(QStringLiteral("nome_socio")).toString();
        }
    }
    p.socioAdministrador = socios.join(QStringLiteral(", "));
}

void BuscaCNPJ(HttpClient &http, const QString &base, const QString &cnpj, TPessoa &pessoa)
{
    // Trailing slashes are cut so that the fixed path, which starts with its own, is not doubled:
    // "host/base//" becomes "host/base/api/cnpj/v1/...".
    QString raiz = base;
    while (raiz.endsWith(QLatin1Char('/')))
        raiz.chop(1);
    // Percent-encoding keeps the number in one path segment: the slash of a punctuated CNPJ goes
    // out as %2F.
    Request pedido("GET", raiz + QStringLiteral("/api/cnpj/v1/") + QString::fromLatin1(QUrl::toPercentEncoding(cnpj)));
    pedido.setHeader("Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,");
    pedido.setHeader("Accept-Charset", "utf-8, *;q=0.8");
    const Response resposta = http.send(pedido);
    lePessoaCnpj(resposta.body, pessoa);
}

} // namespace net
