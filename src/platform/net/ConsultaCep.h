// Postal-code lookup: the addresses of a CEP from the ViaCEP or the República Virtual service,
// with the IBGE code of the municipality.
#pragma once

#include <QList>
#include <QString>

namespace net {

class HttpClient;

struct EnderecoCep {
    QString cep;
    QString tipoLogradouro; // "Rua", "Avenida"; empty when the service gives it inside the street
    QString logradouro;
    QString complemento;
    QString bairro;
    QString municipio;
    QString ibge;           // the municipality's IBGE code as text; empty when unknown
    QString uf;

    // The street type, a blank and the street, as the screens store it.
    QString enderecoCompleto() const;
};

enum class WebServiceCep { ViaCep, RepublicaVirtual };

// One search at a time, on the caller's thread.
class ConsultaCep {
public:
    explicit ConsultaCep(HttpClient &http) : m_http(http) {}

    WebServiceCep webService = WebServiceCep::ViaCep;
    QString url;              // the service's base address ("https://viacep.com.br")
    QString chaveAcesso;      // the access key, sent to the service that takes one
    bool pesquisarIBGE = true; // fill `ibge` also when the service does not give it (from the national list)

    // The addresses found (none when the service knows no such CEP). A text that is not eight
    // digits (punctuation aside) throws base::Error without asking; transport failures throw
    // HttpError; an answer that cannot be read throws base::Error.
    QList<EnderecoCep> buscarPorCep(const QString &cep);

private:
    QList<EnderecoCep> viaCep(const QString &cep);
    QList<EnderecoCep> republicaVirtual(const QString &cep);
    HttpClient &m_http;
};

} // namespace net
