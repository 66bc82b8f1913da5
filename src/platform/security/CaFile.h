// A file of trusted certificate authorities, as the TLS client takes it (the chain that signed
// the tax authorities' server certificates): read here to tell the user whether it serves.
#pragma once

#include <QString>

namespace security {

// The number of certificates in `path` (PEM, one or more, or a single DER certificate). Throws
// base::Error naming the file when it is missing, unreadable or holds no certificate.
int countCaCertificates(const QString &path);

} // namespace security
