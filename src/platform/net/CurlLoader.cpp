// libcurl is loaded on the first transfer, not when a program starts: with the TLS, Kerberos,
// LDAP and SSH libraries it brings, loading it was the largest part of the programs' start-up
// loading (about 6 ms, more than a bare Qt window takes to show), and a session may send nothing
// for a long while. The library calls libcurl only through the functions defined here, each of
// which forwards to the real one; the program itself does not list libcurl among its libraries.
#include <curl/curl.h>

#include <cstdarg>
#include <dlfcn.h>

namespace {

// The library's interface version (its file name has carried it since 2006).
constexpr char kLibcurl[] = "libcurl.so.4";

void *libcurl()
{
    static void *const biblioteca = ::dlopen(kLibcurl, RTLD_NOW | RTLD_LOCAL);
    return biblioteca;
}

template <typename F>
F real(const char *nome)
{
    void *biblioteca = libcurl();
    return biblioteca ? reinterpret_cast<F>(::dlsym(biblioteca, nome)) : nullptr;
}

} // namespace

// A function of fixed arguments: the real one, or `falha` when libcurl cannot be loaded.
#define RIDA_CURL_REPASSA(tipo, nome, falha, parametros, argumentos)                                                   \
    tipo nome parametros                                                                                               \
    {                                                                                                                  \
        static const auto funcao = real<tipo(*) parametros>(#nome);                                                    \
        if (!funcao)                                                                                                   \
            return falha;                                                                                              \
        return funcao argumentos;                                                                                      \
    }

extern "C" {

RIDA_CURL_REPASSA(CURLcode, curl_global_init, CURLE_FAILED_INIT, (long flags), (flags))
RIDA_CURL_REPASSA(CURL *, curl_easy_init, nullptr, (void), ())
RIDA_CURL_REPASSA(void, curl_easy_cleanup, void(), (CURL * curl), (curl))
RIDA_CURL_REPASSA(void, curl_easy_reset, void(), (CURL * curl), (curl))
RIDA_CURL_REPASSA(CURLcode, curl_easy_perform, CURLE_FAILED_INIT, (CURL * curl), (curl))
RIDA_CURL_REPASSA(const char *, curl_easy_strerror, "a biblioteca libcurl não pôde ser carregada", (CURLcode code), (code))
RIDA_CURL_REPASSA(curl_slist *, curl_slist_append, nullptr, (curl_slist * list, const char *text), (list, text))
RIDA_CURL_REPASSA(void, curl_slist_free_all, void(), (curl_slist * list), (list))
RIDA_CURL_REPASSA(curl_mime *, curl_mime_init, nullptr, (CURL * curl), (curl))
RIDA_CURL_REPASSA(void, curl_mime_free, void(), (curl_mime * mime), (mime))
RIDA_CURL_REPASSA(curl_mimepart *, curl_mime_addpart, nullptr, (curl_mime * mime), (mime))
RIDA_CURL_REPASSA(CURLcode, curl_mime_name, CURLE_FAILED_INIT, (curl_mimepart * part, const char *name), (part, name))
RIDA_CURL_REPASSA(CURLcode, curl_mime_filename, CURLE_FAILED_INIT, (curl_mimepart * part, const char *name), (part, name))
RIDA_CURL_REPASSA(CURLcode, curl_mime_type, CURLE_FAILED_INIT, (curl_mimepart * part, const char *type), (part, type))
RIDA_CURL_REPASSA(CURLcode, curl_mime_filedata, CURLE_FAILED_INIT, (curl_mimepart * part, const char *file), (part, file))
RIDA_CURL_REPASSA(CURLcode, curl_mime_data, CURLE_FAILED_INIT, (curl_mimepart * part, const char *data, size_t size),
                  (part, data, size))

// The value's type follows the option's range, as libcurl itself reads it.
CURLcode curl_easy_setopt(CURL *curl, CURLoption option, ...)
{
    static const auto funcao = real<CURLcode (*)(CURL *, CURLoption, ...)>("curl_easy_setopt");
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
    static const auto funcao = real<CURLcode (*)(CURL *, CURLINFO, ...)>("curl_easy_getinfo");
    if (!funcao)
        return CURLE_FAILED_INIT;
    va_list valores;
    va_start(valores, info);
    const CURLcode resultado = funcao(curl, info, va_arg(valores, void *));
    va_end(valores);
    return resultado;
}

} // extern "C"
