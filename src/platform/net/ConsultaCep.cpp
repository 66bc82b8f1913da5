// The two postal-code services' JSON replies read into addresses.
#include "platform/net/ConsultaCep.h"

#include "platform/base/Error.h"
#include "platform/fiscalutil/Municipio.h"
#include "platform/net/HttpClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace net {

namespace {

// Turns a typed postal code into addresses by asking one of two web services. buscarPorCep checks
// the text, picks the service by webService and can fill in missing municipality codes afterwards;
// the private methods build the request and map the reply's names to EnderecoCep. The caller must
// set url to match webService, because each method appends its own path to it. Trailing slashes
// are dropped first, so the join does not double them.
QString semBarraFinal(QString s)
{
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

QJsonObject objeto(const Response &r)
{
    // Text that is not JSON gives a null document, so it ends in the same error as an array.
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject())
        throw base::Error(QStringLiteral("Resposta inválida do serviço de CEP (HTTP %1).").arg(r.status));
    return doc.object();
}

QString texto(const QJsonObject &o, const char *nome)
{
    // A number and its text read alike, 1 and "1" both giving "1"; an absent name gives an empty
    // string.
    const QJsonValue v = o.value(QString::fromLatin1(nome));
    return v.isDouble() ? QString::number(qint64(v.toDouble())) : v.toString();
}

} // namespace

QString EnderecoCep::enderecoCompleto() const
{
    // Trimming removes the blank left over when the type or the street is empty.
    return (tipoLogradouro + QLatin1Char(' ') + logradouro).trimmed();
}

QList<EnderecoCep> ConsultaCep::buscarPorCep(const QString &cep)
{
    QString digitos;
    for (QChar c : cep) {
        if (c.isDigit())
            digitos += c;
        else if (c != QLatin1Char('-') && c != QLatin1Char('.') && !c.isSpace())
            digitos += QLatin1Char('x'); // a letter makes the text no CEP
    }
    // Length alone would not do: "01310-10a" also yields eight characters, the last being the
    // mark.
    if (digitos.size() != 8 || digitos.contains(QLatin1Char('x')))
        throw base::Error(QStringLiteral("CEP inválido: ") + cep);
    QList<EnderecoCep> lista = webService == WebServiceCep::ViaCep ? viaCep(digitos) : republicaVirtual(digitos);
    if (pesquisarIBGE) {
        for (EnderecoCep &e : lista) {
            // A code given by the service is kept; a name not found in the list leaves the field
            // empty.
            if (e.ibge.isEmpty()) {
                const int codigo = fiscalutil::codigoMunicipioPorNome(e.municipio, e.uf);
                if (codigo > 0)
                    e.ibge = QString::number(codigo);
            }
        }
    }
    return lista;
}

// GET <url>/ws/<cep>/json/: one object; {"erro": true} when the CEP does not exist. The street
// comes with its type.
QList<EnderecoCep> ConsultaCep::viaCep(const QString &cep)
{
    const Response r = m_http.send(Request("GET", semBarraFinal(url) + QStringLiteral("/ws/") + cep + QStringLiteral("/json/")));
    // Tested before objeto, which would throw if the body of such a reply were not a JSON object.
    if (r.status == 400 || r.status == 404)
        return {};
    const QJsonObject o = objeto(r);
    // Only the presence of the name counts, whatever type its value has.
    if (o.contains(QStringLiteral("erro")))
        return {};
    EnderecoCep e;
    e.cep = texto(o, "cep");
    e.logradouro = texto(o, "logradouro");
    e.complemento = texto(o, "complemento");
    e.bairro = texto(o, "bairro");
    e.municipio = texto(o, "localidade");
    e.uf = texto(o, "uf");
    e.ibge = texto(o, "ibge");
    return {e};
}

// GET <url>/web_cep.php?cep=<cep>&formato=json: "resultado" 1 (full address), 2 (a city with
// one CEP: city and state only) or 0 (not found); street type and street apart.
QList<EnderecoCep> ConsultaCep::republicaVirtual(const QString &cep)
{
    const auto enc = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    QString consulta = QStringLiteral("cep=") + cep + QStringLiteral("&formato=json");
    // Encoding keeps a character such as "&" in the key from starting another parameter.
    if (!chaveAcesso.isEmpty())
        consulta += QStringLiteral("&chave=") + enc(chaveAcesso);
    const Response r = m_http.send(Request("GET", semBarraFinal(url) + QStringLiteral("/web_cep.php?") + consulta));
    const QJsonObject o = objeto(r);
    const QString resultado = texto(o, "resultado");
    if (resultado != QLatin1String("1") && resultado != QLatin1String("2"))
        return {};
    EnderecoCep e;
    // The code comes back as the eight digits asked for, while viaCep returns the service's own
    // text. `ibge` is left empty here, so only the look-up in buscarPorCep can fill it.
    e.cep = cep;
    e.tipoLogradouro = texto(o, "tipo_logradouro");
    e.logradouro = texto(o, "logradouro");
    e.bairro = texto(o, "bairro");
    e.municipio = texto(o, "cidade");
    e.uf = texto(o, "uf");
    return {e};
}

} // namespace net
