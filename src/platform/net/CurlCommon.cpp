// What every libcurl transfer of this library shares: one global start-up and the TLS policy.
#include "platform/net/CurlCommon.h"

namespace net {

void ensureCurlGlobalInit()
{
    struct CurlGlobal {
        CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    };
    static CurlGlobal global;
    (void)global;
}

void setTlsPolicy(CURL *curl, CurlStrings &keep, bool verifyPeer, const QString &caFile, bool tls13Minimum)
{
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(tls13Minimum ? CURL_SSLVERSION_TLSv1_3 : CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, verifyPeer ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, verifyPeer ? 2L : 0L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, keep(caFile));
}

} // namespace net
