// libzip is opened on the first archive read or written (BibliotecaAdiada.h): backups and
// document packages are not part of a program's start. These are the functions ZipArchive calls.
#include "platform/base/BibliotecaAdiada.h"

#include <zip.h>

namespace {

// Gives the forwarding functions below their one shared loader. As a function-local static it is
// constructed on the first call, not at program start, and C++ makes that construction happen once
// even with several threads.
const base::BibliotecaAdiada &libzip()
{
    static const base::BibliotecaAdiada biblioteca("libzip.so.4");
    return biblioteca;
}

// Stands in for libzip's own error text. Being a static array, it can be returned as a const char
// pointer that stays valid.
constexpr char kSemLibzip[] = "a biblioteca libzip não pôde ser carregada";

} // namespace

extern "C" {

// Each entry gives the loader, result type, libzip name, fallback result, parameters and the
// arguments to forward. The fallbacks are the failure values ZipArchive.cpp already tests for: a
// null from zip_open leads to its error branch, where zip_error_strerror supplies the text above.
// C linkage and signatures identical to zip.h let the ordinary calls bind to these definitions.
// Another libzip function called there needs its own entry here to be deferred as well.
RIDA_REPASSA(libzip, zip_t *, zip_open, nullptr, (const char *path, int flags, int *error), (path, flags, error))
RIDA_REPASSA(libzip, int, zip_close, -1, (zip_t * zip), (zip))
RIDA_REPASSA(libzip, void, zip_discard, void(), (zip_t * zip), (zip))
RIDA_REPASSA(libzip, const char *, zip_strerror, kSemLibzip, (zip_t * zip), (zip))
RIDA_REPASSA(libzip, void, zip_error_init_with_code, void(), (zip_error_t * error, int code), (error, code))
RIDA_REPASSA(libzip, void, zip_error_fini, void(), (zip_error_t * error), (error))
RIDA_REPASSA(libzip, const char *, zip_error_strerror, kSemLibzip, (zip_error_t * error), (error))
RIDA_REPASSA(libzip, zip_int64_t, zip_get_num_entries, -1, (zip_t * zip, zip_flags_t flags), (zip, flags))
RIDA_REPASSA(libzip, const char *, zip_get_name, nullptr, (zip_t * zip, zip_uint64_t index, zip_flags_t flags),
             (zip, index, flags))
RIDA_REPASSA(libzip, int, zip_file_get_external_attributes, -1,
             (zip_t * zip, zip_uint64_t index, zip_flags_t flags, zip_uint8_t *system, zip_uint32_t *attributes),
             (zip, index, flags, system, attributes))
RIDA_REPASSA(libzip, zip_file_t *, zip_fopen_index, nullptr, (zip_t * zip, zip_uint64_t index, zip_flags_t flags),
             (zip, index, flags))
RIDA_REPASSA(libzip, zip_int64_t, zip_fread, -1, (zip_file_t * file, void *buffer, zip_uint64_t size), (file, buffer, size))
RIDA_REPASSA(libzip, int, zip_fclose, -1, (zip_file_t * file), (file))
RIDA_REPASSA(libzip, zip_source_t *, zip_source_file, nullptr,
             (zip_t * zip, const char *path, zip_uint64_t start, zip_int64_t length), (zip, path, start, length))
RIDA_REPASSA(libzip, void, zip_source_free, void(), (zip_source_t * source), (source))
RIDA_REPASSA(libzip, zip_int64_t, zip_file_add, -1,
             (zip_t * zip, const char *name, zip_source_t *source, zip_flags_t flags), (zip, name, source, flags))
RIDA_REPASSA(libzip, int, zip_set_file_compression, -1,
             (zip_t * zip, zip_uint64_t index, zip_int32_t method, zip_uint32_t flags), (zip, index, method, flags))

} // extern "C"
