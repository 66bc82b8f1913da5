// What every libcurl transfer of this library shares: one global start-up and the TLS policy.
// Internal to platform_net: other libraries go through HttpClient and Mail.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <curl/curl.h>

namespace net {

// curl_global_init once per process, before the first handle.
void ensureCurlGlobalInit();

// Owns the strings whose pointers libcurl holds for the length of one transfer.
class CurlStrings {
public:
    const char *operator()(const QString &text)
    {
        m_keep.append(text.toUtf8());
        return m_keep.last().constData();
    }

private:
    QList<QByteArray> m_keep;
};

// TLS 1.2 at least (older protocols are broken and no peer of this system needs them; a caller
// may ask for 1.3), the peer verified unless the caller turns it off, and an extra trusted CA
// file when given.
void setTlsPolicy(CURL *curl, CurlStrings &keep, bool verifyPeer, const QString &caFile, bool tls13Minimum = false);

} // namespace net
