// The upload of one XML file to the accountant document service and the reading of its reply.
#pragma once

#include "platform/base/Error.h"
#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QString>

namespace docsync {

class TLog;

// A reply that is JSON but not an object: the service is not answering as it should, so the
// folder being sent ends here and its remaining files wait for the next run.
class ErroResposta : public base::Error {
public:
    using base::Error::Error;
};

// POSTs a multipart form to `endereco`: a field `key` with the service key, then a part `file`
// with `conteudo` under the file name of `caminho`. True when the reply is a JSON object whose
// member "msg" reads "100" (text or number); the HTTP status is not looked at. A refusal, a reply
// that is not JSON or one without "msg" gives false with an ERRO line. Throws net::HttpError on
// transport failures and ErroResposta on JSON that is not an object.
bool UploadXML(net::HttpClient &http, const QString &endereco, const QString &key, const QString &caminho,
               const QByteArray &conteudo, TLog &log);

// A JSON object written back as compact text with every character outside 32..127 escaped.
QString jsonEscapado(const QByteArray &compactJson);

} // namespace docsync
