// libcurl is loaded on the first transfer, not when a program starts: with the TLS, Kerberos,
// LDAP and SSH libraries it brings, loading it was the largest part of the programs' start-up
// loading (about 6 ms, more than a bare Qt window takes to show), and a session may send nothing
// for a long while. The library calls libcurl only through the functions defined here, each of
// which forwards to the real one; the program itself does not list libcurl among its libraries.
#include "platform/base/BibliotecaAdiada.h"

#include <curl/curl.h>

#include <cstdarg>

namespace {

// The library's interface version (its file name has carried it since 2006).
const base::BibliotecaAdiada &libcurl()
{
    static const base::BibliotecaAdiada biblioteca("libcurl.so.4");
    return biblioteca;
}

} // namespace

extern "C" {

RIDA_REPASSA(libcurl, CURLcode, curl_global_init, CURLE_FAILED_INIT, (long flags), (flags))
RIDA_REPASSA(libcurl, CURL *, curl_easy_init, nullptr, (void), ())
RIDA_REPASSA(libcurl, void, curl_easy_cleanup, void(), (CURL * curl), (curl))
RIDA_REPASSA(libcurl, void, curl_easy_reset, void(), (CURL * curl), (curl))
RIDA_REPASSA(libcurl, CURLcode, curl_easy_perform, CURLE_FAILED_INIT, (CURL * curl), (curl))
RIDA_REPASSA(libcurl, const char *, curl_easy_strerror, "a biblioteca libcurl não pôde ser carregada", (CURLcode code), (code))
RIDA_REPASSA(libcurl, curl_slist *, curl_slist_append, nullptr, (curl_slist * list, const char *text), (list, text))
RIDA_REPASSA(libcurl, void, curl_slist_free_all, void(), (curl_slist * list), (list))
RIDA_REPASSA(libcurl, curl_mime *, curl_mime_init, nullptr, (CURL * curl), (curl))
RIDA_REPASSA(libcurl, void, curl_mime_free, void(), (curl_mime * mime), (mime))
RIDA_REPASSA(libcurl, curl_mimepart *, curl_mime_addpart, nullptr, (curl_mime * mime), (mime))
RIDA_REPASSA(libcurl, CURLcode, curl_mime_name, CURLE_FAILED_INIT, (curl_mimepart * part, const char *name), (part, name))
RIDA_REPASSA(libcurl, CURLcode, curl_mime_filename, CURLE_FAILED_INIT, (curl_mimepart * part, const char *name), (part, name))
RIDA_REPASSA(libcurl, CURLcode, curl_mime_type, CURLE_FAILED_INIT, (curl_mimepart * part, const char *type), (part, type))
RIDA_REPASSA(libcurl, CURLcode, curl_mime_filedata, CURLE_FAILED_INIT, (curl_mimepart * part, const char *file), (part, file))
RIDA_REPASSA(libcurl, CURLcode, curl_mime_data, CURLE_FAILED_INIT, (curl_mimepart * part, const char *data, size_t size),
                  (part, data, size))

// The value's type follows the option's range, as libcurl itself reads it.
CURLcode curl_easy_setopt(CURL *curl, CURLoption option, ...)
{
    static const auto funcao = libcurl().funcao<CURLcode (*)(CURL *, CURLoption, ...)>("curl_easy_setopt");
    if (!funcao)
        return CURLE_FAILED_INIT;
    va_list valores;
    va_start(valores, option);
    CURLcode resultado;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        resultado = funcao(curl, option, va_arg(valores, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        resultado = funcao(curl, option, va_arg(valores, void *));
    else if (option < CURLOPTTYPE_OFF_T)
        resultado = funcao(curl, option, va_arg(valores, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        resultado = funcao(curl, option, va_arg(valores, curl_off_t));
    else
        resultado = funcao(curl, option, va_arg(valores, void *));
    va_end(valores);
    return resultado;
}

// Every piece of information is written through the one pointer given.
CURLcode curl_easy_getinfo(CURL *curl, CURLINFO info, ...)
{
    static const auto funcao = libcurl().funcao<CURLcode (*)(CURL *, CURLINFO, ...)>("curl_easy_getinfo");
    if (!funcao)
        return CURLE_FAILED_INIT;
    va_list valores;
    va_start(valores, info);
    const CURLcode resultado = funcao(curl, info, va_arg(valores, void *));
    va_end(valores);
    return resultado;
}

} // extern "C"
