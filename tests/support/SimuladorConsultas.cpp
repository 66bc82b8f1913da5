// The lookup services' replies: BrasilAPI's CNPJ object and its not-found error, ViaCEP's address
// object and {"erro": true}, República Virtual's "resultado" object.
#include "support/SimuladorConsultas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace testsupport {

SimuladorConsultas::SimuladorConsultas()
{
    // The handler uses this object's maps and mutex; m_servidor is declared last, so it is
    // destroyed before them.
    m_servidor.setHandler([this](const RecordedRequest &p) { return responde(p); });
}

// Only the CNPJ varies; the rest is fixed sample data. The object is returned by value, so a test
// can change or remove members before passing it to empresa().
QJsonObject SimuladorConsultas::empresaCompleta(const QString &cnpj)
{
    QJsonObject socio1{{QStringLiteral("nome_socio"), QStringLiteral("MARIA DAS GRACAS SOUZA")},
                       {QStringLiteral("qualificacao_socio"), QStringLiteral("Sócio-Administrador")}};
    QJsonObject socio2{{QStringLiteral("nome_socio"), QStringLiteral("JOAO CARLOS SOUZA")},
                       {QStringLiteral("qualificacao_socio"), QStringLiteral("Sócio")}};
    // The members differ in JSON type on purpose of the format: codes are numbers, the Simples
    // option is a boolean, and the postal code and telephones are strings of digits. The second
    // telephone is present but empty, and the partners come as an array.
    return QJsonObject{
        {QStringLiteral("cnpj"), cnpj},
        {QStringLiteral("identificador_matriz_filial"), 1},
        {QStringLiteral("descricao_identificador_matriz_filial"), QStringLiteral("MATRIZ")},
        {QStringLiteral("razao_social"), QStringLiteral("Comercial Souza & Filhos Ltda")},
        {QStringLiteral("nome_fantasia"), QStringLiteral("Mercado Souza")},
        {QStringLiteral("situacao_cadastral"), 2},
        {QStringLiteral("descricao_situacao_cadastral"), QStringLiteral("ATIVA")},
        {QStringLiteral("data_situacao_cadastral"), QStringLiteral("2005-11-03")},
        {QStringLiteral("data_inicio_atividade"), QStringLiteral("1998-04-20")},
        {QStringLiteral("cnae_fiscal"), 4711302},
        {QStringLiteral("cnae_fiscal_descricao"), QStringLiteral("Comércio varejista de mercadorias em geral")},
        {QStringLiteral("descricao_tipo_de_logradouro"), QStringLiteral("RUA")},
        {QStringLiteral("logradouro"), QStringLiteral("DAS ACACIAS")},
        {QStringLiteral("numero"), QStringLiteral("1500")},
        {QStringLiteral("complemento"), QStringLiteral("SALA 2")},
        {QStringLiteral("bairro"), QStringLiteral("Centro")},
        {QStringLiteral("cep"), QStringLiteral("88010400")},
        {QStringLiteral("uf"), QStringLiteral("SC")},
        {QStringLiteral("codigo_municipio"), 8105},
        {QStringLiteral("codigo_municipio_ibge"), 4205407},
        {QStringLiteral("municipio"), QStringLiteral("Florianópolis")},
        {QStringLiteral("ddd_telefone_1"), QStringLiteral("4833224455")},
        {QStringLiteral("ddd_telefone_2"), QStringLiteral("")},
        {QStringLiteral("email"), QStringLiteral("contato@mercadosouza.com.br")},
        {QStringLiteral("porte"), QStringLiteral("MICRO EMPRESA")},
        {QStringLiteral("opcao_pelo_simples"), true},
        {QStringLiteral("qsa"), QJsonArray{socio1, socio2}},
    };
}

// Stores the bytes untouched, so a test can also have an error status or a body that is not valid
// JSON sent. A second call for the same number replaces the first reply.
void SimuladorConsultas::respostaCnpj(const QString &numero, const QByteArray &corpo, int status)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_cnpjs.insert(numero, {status, corpo});
}

// Takes no lock itself: respostaCnpj() locks m_mutex, and a std::mutex must not be locked twice by
// the same thread.
void SimuladorConsultas::empresa(const QString &numero, const QJsonObject &resposta)
{
    respostaCnpj(numero, QJsonDocument(resposta).toJson(QJsonDocument::Compact));
}

// One entry feeds both postal-code services, so their replies agree. The key is compared as text
// and has to be the eight digits without a hyphen for viaCep() to find it.
void SimuladorConsultas::endereco(const QString &cep, const EnderecoSimulado &e)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_enderecos.insert(cep, e);
}

// Chooses the service by path alone, without looking at the HTTP method. It holds no lock, because
// each reply method locks m_mutex itself and a lock here would block it.
HttpReply SimuladorConsultas::responde(const RecordedRequest &pedido)
{
    const QString caminho = QString::fromUtf8(pedido.path());
    // The prefix is 13 characters long. The rest is percent-decoded so that it compares equal to
    // the number as the test registered it.
    if (caminho.startsWith(QStringLiteral("/api/cnpj/v1/")))
        return cnpj(QUrl::fromPercentEncoding(caminho.mid(13).toUtf8()));
    // Cuts the 4 characters of "/ws/" and the 6 of "/json/": "/ws/88010400/json/" has 18, which
    // leaves the 8 of the CEP.
    if (caminho.startsWith(QStringLiteral("/ws/")) && caminho.endsWith(QStringLiteral("/json/")))
        return viaCep(caminho.mid(4, caminho.size() - 4 - 6));
    // Here the CEP comes in the query string; without that parameter the lookup is made with an
    // empty key.
    if (caminho == QLatin1String("/web_cep.php"))
        return republicaVirtual(QUrlQuery(QString::fromUtf8(pedido.query())).queryItemValue(QStringLiteral("cep")));
    return HttpReply::text(404, "Not Found");
}

// Looks the number up exactly as written, so punctuation counts. A number the test did not
// register gets the service's not-found error with status 404.
HttpReply SimuladorConsultas::cnpj(const QString &numero)
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (m_cnpjs.contains(numero)) {
        // value() returns a copy; binding it to a const reference keeps that copy alive until the
        // reply is built.
        const auto &[status, corpo] = m_cnpjs.value(numero);
        return HttpReply::json(status, corpo);
    }
    const QJsonObject erro{{QStringLiteral("message"), QStringLiteral("CNPJ %1 não encontrado.").arg(numero)},
                           {QStringLiteral("type"), QStringLiteral("not_found")},
                           {QStringLiteral("name"), QStringLiteral("CnpjNotFoundError")}};
    return HttpReply::json(404, QJsonDocument(erro).toJson(QJsonDocument::Compact));
}

// Has three outcomes: 400 with an HTML body for a wrong length, 200 with an error member for an
// unknown CEP, and 200 with the address.
HttpReply SimuladorConsultas::viaCep(const QString &cep)
{
    // Only the length is tested; eight characters that are not digits pass on and end as an
    // unknown CEP unless registered.
    if (cep.size() != 8)
        return HttpReply::text(400, "<h1>Http 400</h1>");
    std::lock_guard<std::mutex> l(m_mutex);
    // The status is 200 here too, so a client can tell a missing address only by reading the body.
    if (!m_enderecos.contains(cep))
        return HttpReply::json(200, "{\n  \"erro\": \"true\"\n}");
    const EnderecoSimulado e = m_enderecos.value(cep);
    // "88010400" goes out as "88010-400", and "Rua" with "das Acácias" as one street text.
    // trimmed() removes the stray space when either part is empty. The ddd and siafi values are
    // the same for every address.
    const QJsonObject o{{QStringLiteral("cep"), cep.left(5) + QLatin1Char('-') + cep.mid(5)},
                        {QStringLiteral("logradouro"), (e.tipoLogradouro + QLatin1Char(' ') + e.logradouro).trimmed()},
                        {QStringLiteral("complemento"), e.complemento},
                        {QStringLiteral("unidade"), QString()},
                        {QStringLiteral("bairro"), e.bairro},
                        {QStringLiteral("localidade"), e.cidade},
                        {QStringLiteral("uf"), e.uf},
                        {QStringLiteral("ibge"), e.ibge},
                        {QStringLiteral("gia"), QString()},
                        {QStringLiteral("ddd"), QStringLiteral("48")},
                        {QStringLiteral("siafi"), QStringLiteral("8105")}};
    return HttpReply::json(200, QJsonDocument(o).toJson());
}

// Found and not found both answer 200 and differ in "resultado", "1" or "0". Unlike viaCep(), it
// does not check the length, so a malformed CEP is simply not found.
HttpReply SimuladorConsultas::republicaVirtual(const QString &cep)
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (!m_enderecos.contains(cep))
        return HttpReply::json(200, R"({"resultado":"0","resultado_txt":"sucesso - cep não encontrado"})");
    const EnderecoSimulado e = m_enderecos.value(cep);
    // The street type stays separate from the street name here, and neither the complement nor the
    // IBGE code is sent; a client gets those two only from the ViaCEP reply.
    const QJsonObject o{{QStringLiteral("resultado"), QStringLiteral("1")},
                        {QStringLiteral("resultado_txt"), QStringLiteral("sucesso - cep completo")},
                        {QStringLiteral("uf"), e.uf},
                        {QStringLiteral("cidade"), e.cidade},
                        {QStringLiteral("bairro"), e.bairro},
                        {QStringLiteral("tipo_logradouro"), e.tipoLogradouro},
                        {QStringLiteral("logradouro"), e.logradouro}};
    return HttpReply::json(200, QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace testsupport
