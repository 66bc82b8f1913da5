// The public CNPJ register: one company's registration, read from the JSON of the CNPJ service,
// as the plain texts the person, carrier and company screens copy into their rows.
#pragma once

#include "platform/base/Error.h"

#include <QByteArray>
#include <QString>

namespace net {

class HttpClient;

// The result of one lookup; every field is a text, empty after Clear.
struct TPessoa {
    QString razao, fantasia, logradouro, numero, bairro, municipio, uf, cep, email, complemento, situacao, tipo, porte, cnae,
        ibge, telefone, socioAdministrador;
    void Clear() { *this = TPessoa(); }
};

// The service gave nothing to read: an empty body, or a body that is not a JSON object. The user
// is told with a message rather than an error box.
class CnpjSemResposta : public base::Error {
public:
    using base::Error::Error;
};

// Reads a reply body into `pessoa`, member by member in the record's order. Throws
// CnpjSemResposta for an empty or non-object body, and base::Error naming the first member that
// is missing (the fields before it keep what was read). A JSON null reads as an empty text, a
// number as its digits.
void lePessoaCnpj(const QByteArray &corpo, TPessoa &pessoa);

// GET <base>/api/cnpj/v1/<cnpj> and read the reply as lePessoaCnpj does. An HTTP error status is
// not raised by itself: its body is read like any other (and then lacks the members). Transport
// failures throw HttpError.
void BuscaCNPJ(HttpClient &http, const QString &base, const QString &cnpj, TPessoa &pessoa);

} // namespace net
