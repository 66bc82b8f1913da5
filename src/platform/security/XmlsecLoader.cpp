// libxmlsec1 (with its OpenSSL part and libxslt) is opened on the first XML signature made or
// checked (platform/base/BibliotecaAdiada.h), not when a program starts. These are the functions
// XmlSignature calls; the OpenSSL part's library brings the core one with it.
#include "platform/base/BibliotecaAdiada.h"

#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

namespace {

// Defines, under their own C names, the xmlsec functions that XmlSignature.cpp calls, so that file
// is written as if the library were linked in the usual way. Each RIDA_REPASSA entry ties one
// function to the library object this accessor returns, with its return type, a failure value, its
// parameters and the arguments to pass on. The failure values are chosen to fit the checks in
// XmlSignature.cpp, where a negative int, a null pointer or a version result other than 1 already
// counts as an error. The namespace string is defined here as plain data.
const base::BibliotecaAdiada &xmlsec()
{
    // A function-local static is built on the first call, once even when threads race for it, and
    // all the entries below share it. The ".so.1" in the name is the library's binary interface
    // number, which has to agree with the headers these declarations are compiled against.
    static const base::BibliotecaAdiada biblioteca("libxmlsec1-openssl.so.1");
    return biblioteca;
}

// Callers test for results below zero, so this has to stay negative: with 0, initXmlSec would take
// xmlSecInit() >= 0 as a good start, and signXml would take an unsigned template for a signed one.
constexpr int kFalha = -1; // what the library's int functions return on failure

} // namespace

extern "C" {

// The signature namespace is the library's one piece of data the signing reads.
const xmlChar xmlSecDSigNs[] = "http://www.w3.org/2000/09/xmldsig#";

// The version check fails with 0 and not kFalha, as its caller accepts exactly 1; the list size
// also uses 0, which makes the loop over references run no times. Many names differ from those
// written in XmlSignature.cpp because the xmlsec headers map them with macros: xmlSecCryptoInit
// becomes xmlSecOpenSSLInit, and xmlSecTransformSha1Id becomes a call to
// xmlSecOpenSSLTransformSha1GetKlass. An algorithm newly used there therefore needs its GetKlass
// function here, with parameters that match the header's declaration.
RIDA_REPASSA(xmlsec, int, xmlSecCheckVersionExt, 0, (int major, int minor, int subminor, xmlSecCheckVersionMode mode),
             (major, minor, subminor, mode))
RIDA_REPASSA(xmlsec, int, xmlSecInit, kFalha, (void), ())
RIDA_REPASSA(xmlsec, int, xmlSecOpenSSLAppInit, kFalha, (const char *config), (config))
RIDA_REPASSA(xmlsec, int, xmlSecOpenSSLInit, kFalha, (void), ())
RIDA_REPASSA(xmlsec, void, xmlSecErrorsSetCallback, void(), (xmlSecErrorsCallback callback), (callback))
RIDA_REPASSA(xmlsec, void, xmlSecBase64SetDefaultLineSize, void(), (int columns), (columns))
RIDA_REPASSA(xmlsec, void, xmlSecSetDefaultLineFeed, void(), (const xmlChar *linefeed), (linefeed))
RIDA_REPASSA(xmlsec, xmlSecKeysMngrPtr, xmlSecKeysMngrCreate, nullptr, (void), ())
RIDA_REPASSA(xmlsec, void, xmlSecKeysMngrDestroy, void(), (xmlSecKeysMngrPtr manager), (manager))
RIDA_REPASSA(xmlsec, int, xmlSecOpenSSLAppDefaultKeysMngrInit, kFalha, (xmlSecKeysMngrPtr manager), (manager))
RIDA_REPASSA(xmlsec, xmlSecDSigCtxPtr, xmlSecDSigCtxCreate, nullptr, (xmlSecKeysMngrPtr manager), (manager))
RIDA_REPASSA(xmlsec, void, xmlSecDSigCtxDestroy, void(), (xmlSecDSigCtxPtr context), (context))
RIDA_REPASSA(xmlsec, int, xmlSecDSigCtxEnableReferenceTransform, kFalha, (xmlSecDSigCtxPtr context, xmlSecTransformId id),
             (context, id))
RIDA_REPASSA(xmlsec, int, xmlSecDSigCtxEnableSignatureTransform, kFalha, (xmlSecDSigCtxPtr context, xmlSecTransformId id),
             (context, id))
RIDA_REPASSA(xmlsec, int, xmlSecDSigCtxSign, kFalha, (xmlSecDSigCtxPtr context, xmlNodePtr tmpl), (context, tmpl))
RIDA_REPASSA(xmlsec, int, xmlSecDSigCtxVerify, kFalha, (xmlSecDSigCtxPtr context, xmlNodePtr node), (context, node))
RIDA_REPASSA(xmlsec, xmlSecKeyPtr, xmlSecKeyCreate, nullptr, (void), ())
RIDA_REPASSA(xmlsec, void, xmlSecKeyDestroy, void(), (xmlSecKeyPtr key), (key))
RIDA_REPASSA(xmlsec, int, xmlSecKeySetValue, kFalha, (xmlSecKeyPtr key, xmlSecKeyDataPtr value), (key, value))
RIDA_REPASSA(xmlsec, int, xmlSecKeyAdoptData, kFalha, (xmlSecKeyPtr key, xmlSecKeyDataPtr data), (key, data))
RIDA_REPASSA(xmlsec, xmlSecKeyDataPtr, xmlSecKeyDataCreate, nullptr, (xmlSecKeyDataId id), (id))
RIDA_REPASSA(xmlsec, xmlSecKeyDataPtr, xmlSecOpenSSLEvpKeyAdopt, nullptr, (EVP_PKEY * key), (key))
RIDA_REPASSA(xmlsec, int, xmlSecOpenSSLKeyDataX509AdoptCert, kFalha, (xmlSecKeyDataPtr data, X509 *cert), (data, cert))
RIDA_REPASSA(xmlsec, int, xmlSecOpenSSLKeyDataX509AdoptKeyCert, kFalha, (xmlSecKeyDataPtr data, X509 *cert), (data, cert))
RIDA_REPASSA(xmlsec, xmlSecKeyDataId, xmlSecOpenSSLKeyDataX509GetKlass, nullptr, (void), ())
RIDA_REPASSA(xmlsec, xmlSecTransformId, xmlSecOpenSSLTransformRsaSha1GetKlass, nullptr, (void), ())
RIDA_REPASSA(xmlsec, xmlSecTransformId, xmlSecOpenSSLTransformRsaSha256GetKlass, nullptr, (void), ())
RIDA_REPASSA(xmlsec, xmlSecTransformId, xmlSecOpenSSLTransformSha1GetKlass, nullptr, (void), ())
RIDA_REPASSA(xmlsec, xmlSecTransformId, xmlSecOpenSSLTransformSha256GetKlass, nullptr, (void), ())
RIDA_REPASSA(xmlsec, xmlSecTransformId, xmlSecTransformEnvelopedGetKlass, nullptr, (void), ())
RIDA_REPASSA(xmlsec, xmlSecTransformId, xmlSecTransformExclC14NGetKlass, nullptr, (void), ())
RIDA_REPASSA(xmlsec, xmlSecTransformId, xmlSecTransformInclC14NGetKlass, nullptr, (void), ())
RIDA_REPASSA(xmlsec, xmlSecPtr, xmlSecPtrListGetItem, nullptr, (xmlSecPtrListPtr list, xmlSecSize position), (list, position))
RIDA_REPASSA(xmlsec, xmlSecSize, xmlSecPtrListGetSize, 0, (xmlSecPtrListPtr list), (list))
RIDA_REPASSA(xmlsec, xmlNodePtr, xmlSecTmplSignatureCreate, nullptr,
             (xmlDocPtr doc, xmlSecTransformId c14n, xmlSecTransformId sign, const xmlChar *id), (doc, c14n, sign, id))
RIDA_REPASSA(xmlsec, xmlNodePtr, xmlSecTmplSignatureAddReference, nullptr,
             (xmlNodePtr signature, xmlSecTransformId digest, const xmlChar *id, const xmlChar *uri, const xmlChar *type),
             (signature, digest, id, uri, type))
RIDA_REPASSA(xmlsec, xmlNodePtr, xmlSecTmplReferenceAddTransform, nullptr, (xmlNodePtr reference, xmlSecTransformId id),
             (reference, id))
RIDA_REPASSA(xmlsec, xmlNodePtr, xmlSecTmplSignatureEnsureKeyInfo, nullptr, (xmlNodePtr signature, const xmlChar *id),
             (signature, id))
RIDA_REPASSA(xmlsec, xmlNodePtr, xmlSecTmplKeyInfoAddX509Data, nullptr, (xmlNodePtr keyInfo), (keyInfo))
RIDA_REPASSA(xmlsec, xmlNodePtr, xmlSecTmplX509DataAddCertificate, nullptr, (xmlNodePtr x509Data), (x509Data))

} // extern "C"
