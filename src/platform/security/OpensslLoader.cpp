// libcrypto is opened on the first password checked, secret read or certificate used
// (platform/base/BibliotecaAdiada.h), not when a program starts: the login window shows before
// any of these. These are the functions this library and the document sync call; a library
// opened later that needs libcrypto (the XML signatures, libcurl) shares the same loaded one.
#include "platform/base/BibliotecaAdiada.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

const base::BibliotecaAdiada &libcrypto()
{
    // Built once, on the first call, with other threads waiting until it is ready. The 3 in the
    // file name is the binary interface of OpenSSL 3, and the list below depends on it: the
    // OSSL_PROVIDER functions do not exist in the 1.1 series, whose library has another file name.
    // Moving to another major version means changing this name together with the headers the
    // program is built with, since the parameter lists below are checked against those headers and
    // not against the library that is opened.
    static const base::BibliotecaAdiada biblioteca("libcrypto.so.3");
    // All forwarders receive this same object, which matters for pairs of calls: a context made by
    // EVP_CIPHER_CTX_new has to be filled, used and released by the very library that allocated
    // it. The static object outlives the call, so returning a reference is valid and nothing is
    // opened a second time.
    return biblioteca;
}

// OpenSSL's usual convention is 1 for success and 0 for failure, so this value fits where callers
// test for 1. It must not be used where 0 is a good answer. CRYPTO_memcmp and OBJ_cmp return 0 for
// "equal", so their entries give 1 and -1: with 0, two different authentication values would
// compare as the same. X509_NAME_get_index_by_NID gives -1 because 0 is the position of the first
// entry, and ASN1_STRING_to_UTF8 gives -1 because 0 is the length of an empty text.
constexpr int kFalha = 0; // what the library's int functions return on failure

} // namespace

extern "C" {

// Several names here never appear in calling code, because OpenSSL's headers turn familiar calls
// into them: OPENSSL_free becomes CRYPTO_free with the source file and line added,
// BIO_get_mem_data becomes BIO_ctrl, and the typed sk_X509 calls become the OPENSSL_sk ones. The
// list therefore has to name the function really exported. An entry holds accessor, return type,
// name, failure value, parameters and arguments, with parentheses protecting the commas.
// OPENSSL_sk_num fails with -1, as OpenSSL itself answers for a null stack, so a loop counting up
// from 0 makes no pass.
RIDA_REPASSA(libcrypto, void, CRYPTO_free, void(), (void *ptr, const char *file, int line), (ptr, file, line))
RIDA_REPASSA(libcrypto, int, CRYPTO_memcmp, 1, (const void *a, const void *b, size_t size), (a, b, size))
RIDA_REPASSA(libcrypto, void, ERR_clear_error, void(), (void), ())
RIDA_REPASSA(libcrypto, OSSL_PROVIDER *, OSSL_PROVIDER_try_load, nullptr, (OSSL_LIB_CTX * context, const char *name, int fallbacks),
             (context, name, fallbacks))
RIDA_REPASSA(libcrypto, int, OSSL_PROVIDER_unload, kFalha, (OSSL_PROVIDER * provider), (provider))

RIDA_REPASSA(libcrypto, BIO *, BIO_new, nullptr, (const BIO_METHOD *type), (type))
RIDA_REPASSA(libcrypto, int, BIO_free, kFalha, (BIO * bio), (bio))
RIDA_REPASSA(libcrypto, const BIO_METHOD *, BIO_s_mem, nullptr, (void), ())
RIDA_REPASSA(libcrypto, BIO *, BIO_new_mem_buf, nullptr, (const void *buffer, int size), (buffer, size))
RIDA_REPASSA(libcrypto, long, BIO_ctrl, 0, (BIO * bio, int command, long number, void *pointer), (bio, command, number, pointer))

RIDA_REPASSA(libcrypto, const EVP_MD *, EVP_sha256, nullptr, (void), ())
RIDA_REPASSA(libcrypto, const EVP_MD *, EVP_sha1, nullptr, (void), ())
RIDA_REPASSA(libcrypto, EVP_MD_CTX *, EVP_MD_CTX_new, nullptr, (void), ())
RIDA_REPASSA(libcrypto, void, EVP_MD_CTX_free, void(), (EVP_MD_CTX * context), (context))
RIDA_REPASSA(libcrypto, int, EVP_DigestSignInit, kFalha,
             (EVP_MD_CTX * context, EVP_PKEY_CTX **keyContext, const EVP_MD *type, ENGINE *engine, EVP_PKEY *key),
             (context, keyContext, type, engine, key))
RIDA_REPASSA(libcrypto, int, EVP_DigestSign, kFalha,
             (EVP_MD_CTX * context, unsigned char *signature, size_t *signatureSize, const unsigned char *data,
              size_t dataSize),
             (context, signature, signatureSize, data, dataSize))
RIDA_REPASSA(libcrypto, const EVP_CIPHER *, EVP_aes_256_gcm, nullptr, (void), ())
RIDA_REPASSA(libcrypto, EVP_CIPHER_CTX *, EVP_CIPHER_CTX_new, nullptr, (void), ())
RIDA_REPASSA(libcrypto, void, EVP_CIPHER_CTX_free, void(), (EVP_CIPHER_CTX * context), (context))
RIDA_REPASSA(libcrypto, int, EVP_CIPHER_CTX_ctrl, kFalha, (EVP_CIPHER_CTX * context, int type, int arg, void *pointer),
             (context, type, arg, pointer))
RIDA_REPASSA(libcrypto, int, EVP_EncryptInit_ex, kFalha,
             (EVP_CIPHER_CTX * context, const EVP_CIPHER *cipher, ENGINE *engine, const unsigned char *key, const unsigned char *iv),
             (context, cipher, engine, key, iv))
RIDA_REPASSA(libcrypto, int, EVP_EncryptUpdate, kFalha,
             (EVP_CIPHER_CTX * context, unsigned char *out, int *outSize, const unsigned char *in, int inSize),
             (context, out, outSize, in, inSize))
RIDA_REPASSA(libcrypto, int, EVP_EncryptFinal_ex, kFalha, (EVP_CIPHER_CTX * context, unsigned char *out, int *outSize),
             (context, out, outSize))
RIDA_REPASSA(libcrypto, int, EVP_DecryptInit_ex, kFalha,
             (EVP_CIPHER_CTX * context, const EVP_CIPHER *cipher, ENGINE *engine, const unsigned char *key, const unsigned char *iv),
             (context, cipher, engine, key, iv))
RIDA_REPASSA(libcrypto, int, EVP_DecryptUpdate, kFalha,
             (EVP_CIPHER_CTX * context, unsigned char *out, int *outSize, const unsigned char *in, int inSize),
             (context, out, outSize, in, inSize))
RIDA_REPASSA(libcrypto, int, EVP_DecryptFinal_ex, kFalha, (EVP_CIPHER_CTX * context, unsigned char *out, int *outSize),
             (context, out, outSize))
RIDA_REPASSA(libcrypto, void, EVP_PKEY_free, void(), (EVP_PKEY * key), (key))
RIDA_REPASSA(libcrypto, int, EVP_PKEY_up_ref, kFalha, (EVP_PKEY * key), (key))
RIDA_REPASSA(libcrypto, int, PKCS5_PBKDF2_HMAC, kFalha,
             (const char *pass, int passSize, const unsigned char *salt, int saltSize, int iterations, const EVP_MD *digest,
              int keySize, unsigned char *out),
             (pass, passSize, salt, saltSize, iterations, digest, keySize, out))

RIDA_REPASSA(libcrypto, void, ASN1_OBJECT_free, void(), (ASN1_OBJECT * object), (object))
RIDA_REPASSA(libcrypto, const unsigned char *, ASN1_STRING_get0_data, nullptr, (const ASN1_STRING *text), (text))
RIDA_REPASSA(libcrypto, int, ASN1_STRING_length, 0, (const ASN1_STRING *text), (text))
RIDA_REPASSA(libcrypto, int, ASN1_STRING_to_UTF8, -1, (unsigned char **out, const ASN1_STRING *in), (out, in))
RIDA_REPASSA(libcrypto, int, ASN1_TIME_to_tm, kFalha, (const ASN1_TIME *time, struct tm *tm), (time, tm))
RIDA_REPASSA(libcrypto, int, OBJ_cmp, -1, (const ASN1_OBJECT *a, const ASN1_OBJECT *b), (a, b))
RIDA_REPASSA(libcrypto, ASN1_OBJECT *, OBJ_txt2obj, nullptr, (const char *text, int noName), (text, noName))
RIDA_REPASSA(libcrypto, int, OPENSSL_sk_num, -1, (const OPENSSL_STACK *stack), (stack))
RIDA_REPASSA(libcrypto, void *, OPENSSL_sk_value, nullptr, (const OPENSSL_STACK *stack, int index), (stack, index))
RIDA_REPASSA(libcrypto, void, OPENSSL_sk_pop_free, void(), (OPENSSL_STACK * stack, void (*release)(void *)), (stack, release))
RIDA_REPASSA(libcrypto, void, GENERAL_NAMES_free, void(), (GENERAL_NAMES * names), (names))

RIDA_REPASSA(libcrypto, X509 *, X509_dup, nullptr, (const X509 *cert), (cert))
RIDA_REPASSA(libcrypto, void, X509_free, void(), (X509 * cert), (cert))
RIDA_REPASSA(libcrypto, const ASN1_TIME *, X509_get0_notAfter, nullptr, (const X509 *cert), (cert))
RIDA_REPASSA(libcrypto, const ASN1_TIME *, X509_get0_notBefore, nullptr, (const X509 *cert), (cert))
RIDA_REPASSA(libcrypto, const ASN1_INTEGER *, X509_get0_serialNumber, nullptr, (const X509 *cert), (cert))
RIDA_REPASSA(libcrypto, void *, X509_get_ext_d2i, nullptr, (const X509 *cert, int nid, int *critical, int *index),
             (cert, nid, critical, index))
RIDA_REPASSA(libcrypto, X509_NAME *, X509_get_issuer_name, nullptr, (const X509 *cert), (cert))
RIDA_REPASSA(libcrypto, X509_NAME *, X509_get_subject_name, nullptr, (const X509 *cert), (cert))
RIDA_REPASSA(libcrypto, X509_NAME_ENTRY *, X509_NAME_get_entry, nullptr, (const X509_NAME *name, int position), (name, position))
RIDA_REPASSA(libcrypto, int, X509_NAME_get_index_by_NID, -1, (const X509_NAME *name, int nid, int last), (name, nid, last))
RIDA_REPASSA(libcrypto, ASN1_STRING *, X509_NAME_ENTRY_get_data, nullptr, (const X509_NAME_ENTRY *entry), (entry))
RIDA_REPASSA(libcrypto, int, X509_NAME_print_ex, -1, (BIO * out, const X509_NAME *name, int indent, unsigned long flags),
             (out, name, indent, flags))
RIDA_REPASSA(libcrypto, X509 *, d2i_X509, nullptr, (X509 * *out, const unsigned char **in, long size), (out, in, size))
RIDA_REPASSA(libcrypto, X509 *, PEM_read_bio_X509, nullptr, (BIO * in, X509 **out, pem_password_cb *callback, void *user),
             (in, out, callback, user))
RIDA_REPASSA(libcrypto, int, i2d_X509_bio, kFalha, (BIO * out, const X509 *cert), (out, cert))
RIDA_REPASSA(libcrypto, int, PEM_write_bio_X509, kFalha, (BIO * out, const X509 *cert), (out, cert))
RIDA_REPASSA(libcrypto, int, PEM_write_bio_PrivateKey, kFalha,
             (BIO * out, const EVP_PKEY *key, const EVP_CIPHER *cipher, const unsigned char *pass, int passSize,
              pem_password_cb *callback, void *user),
             (out, key, cipher, pass, passSize, callback, user))

RIDA_REPASSA(libcrypto, PKCS12 *, d2i_PKCS12, nullptr, (PKCS12 * *out, const unsigned char **in, long size), (out, in, size))
RIDA_REPASSA(libcrypto, int, i2d_PKCS12_bio, kFalha, (BIO * out, const PKCS12 *bundle), (out, bundle))
RIDA_REPASSA(libcrypto, void, PKCS12_free, void(), (PKCS12 * bundle), (bundle))
RIDA_REPASSA(libcrypto, int, PKCS12_mac_present, kFalha, (const PKCS12 *bundle), (bundle))
RIDA_REPASSA(libcrypto, int, PKCS12_verify_mac, kFalha, (PKCS12 * bundle, const char *pass, int passSize), (bundle, pass, passSize))
RIDA_REPASSA(libcrypto, int, PKCS12_parse, kFalha,
             (PKCS12 * bundle, const char *pass, EVP_PKEY **key, X509 **cert, STACK_OF(X509) * *chain), (bundle, pass, key, cert, chain))
RIDA_REPASSA(libcrypto, PKCS12 *, PKCS12_create, nullptr,
             (const char *pass, const char *name, EVP_PKEY *key, X509 *cert, STACK_OF(X509) * chain, int keyNid, int certNid,
              int iterations, int macIterations, int keyType),
             (pass, name, key, cert, chain, keyNid, certNid, iterations, macIterations, keyType))

} // extern "C"
