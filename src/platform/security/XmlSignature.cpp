// Enveloped XML signatures on xmlsec1 (OpenSSL back end).
#include "platform/security/XmlSignature.h"

#include "platform/base/Error.h"
#include "platform/security/XmlParse.h"
#include "platform/security/XmlTextSpan.h"

#include <libxml/parser.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <openssl/x509.h>

#include <mutex>

namespace security {

namespace {

// Signs one element of an XML document, and checks or reads such a signature, working on two views
// of the same input. The libxml2 tree is where openTarget finds the element and xmlsec computes;
// the original bytes are what signXml returns, with just the serialized Signature spliced in at
// the offsets from findSignaturePlace. Signing and verifying run initXmlSec first, while reading a
// digest needs the tree alone. xmlsec's error text travels through a thread-local string, cleared
// right before each sign or verify call and read when that call fails.
const QString kNoLibrary = QStringLiteral("Não foi possível iniciar a biblioteca de assinatura XML (xmlsec).");

// The last xmlsec error of this thread, for a message; xmlsec would otherwise print to stderr.
thread_local QString lastXmlSecError;

// Null strings count as empty, and simplified() closes the gaps they leave: object "rsa-sha1", no
// subject or message and reason 4 give "rsa-sha1 (código 4)".
void keepXmlSecError(const char *, int, const char *, const char *errorObject, const char *errorSubject, int reason,
                     const char *msg)
{
    // The first error names the cause; the later ones only say which caller gave up.
    if (!lastXmlSecError.isEmpty())
        return;
    lastXmlSecError = QStringLiteral("%1 %2 %3 (código %4)")
                          .arg(QString::fromUtf8(errorObject ? errorObject : ""),
                               QString::fromUtf8(errorSubject ? errorSubject : ""), QString::fromUtf8(msg ? msg : ""))
                          .arg(reason)
                          .simplified();
}

// Runs the setup once per process. The outcome stays in `ready`, so after a failed start each
// later call throws again without retrying.
void initXmlSec()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        xmlInitParser();
        // The chain stops at the first step that fails. The callback is installed after
        // xmlSecInit, which sets xmlsec's default one; a failure in this chain is therefore
        // reported by the fixed message alone.
        ready = xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 && xmlSecCryptoAppInit(nullptr) >= 0 &&
                xmlSecCryptoInit() >= 0;
        xmlSecErrorsSetCallback(keepXmlSecError);
        // The authorities refuse formatting characters between tags: the signature is written on
        // one line and its Base64 values unbroken.
        xmlSecSetDefaultLineFeed(reinterpret_cast<const xmlChar *>(""));
        xmlSecBase64SetDefaultLineSize(1 << 20);  // longer than any value it writes
    });
    if (!ready)
        throw base::Error(kNoLibrary);
}

const xmlChar *xc(const char *text) { return reinterpret_cast<const xmlChar *>(text); }

// libxml2 holds its strings in UTF-8 whatever encoding the document declares.
QString textOf(const xmlChar *text) { return QString::fromUtf8(reinterpret_cast<const char *>(text)); }

QString attribute(xmlNode *node, const char *name)
{
    // xmlGetProp returns a copy that the caller must free, or null when the attribute is absent.
    xmlChar *value = xmlGetProp(node, xc(name));
    const QString out = value ? textOf(value) : QString();
    xmlFree(value);
    return out;
}

// Compares the namespace and not the prefix, so "ds:Signature" and an unprefixed Signature in the
// default namespace both match. A null node is simply no match.
bool isDsig(xmlNode *node, const char *name)
{
    return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, xc(name)) && node->ns &&
           xmlStrEqual(node->ns->href, xmlSecDSigNs);
}

// The document parsed, its element found and its Id registered as an ID attribute, which is what
// lets the reference "#<Id>" find it.
struct Target {
    // Owns the tree that `element` points into; the element is valid only while this lives.
    XmlDocPtr doc{nullptr, xmlFreeDoc};
    xmlNode *element = nullptr;
    QString id;
};

Target openTarget(const QByteArray &xml, const QString &element)
{
    Target target;
    QString error;
    target.doc = parseXml(xml, &error);
    if (!target.doc)
        throw base::Error(error);
    target.element = findElementWithId(xmlDocGetRootElement(target.doc.get()), element);
    // The document root is refused too: its parent is the document node, and the Signature needs
    // an enclosing element to become the signed element's sibling.
    if (!target.element || !target.element->parent || target.element->parent->type != XML_ELEMENT_NODE)
        throw base::Error(QStringLiteral("Elemento %1 com atributo Id não encontrado no XML.").arg(element));
    xmlAttr *idAttr = xmlHasProp(target.element, xc("Id"));
    target.id = attribute(target.element, "Id");
    const QByteArray id = target.id.toUtf8();
    if (!xmlGetID(target.doc.get(), xc(id.constData())) &&
        !xmlAddID(nullptr, target.doc.get(), xc(id.constData()), idAttr))
        throw base::Error(QStringLiteral("Id \"%1\" de %2 repetido no XML.").arg(target.id, element));
    return target;
}

// Returns the first match, and null for a null node, so lookups can be nested without checking
// each level.
xmlNode *child(xmlNode *node, const char *name)
{
    for (xmlNode *c = node ? node->children : nullptr; c; c = c->next)
        if (isDsig(c, name))
            return c;
    return nullptr;
}

// The Signature among the element's following siblings whose reference is "#<Id>".
xmlNode *signatureOf(const Target &target)
{
    for (xmlNode *node = target.element->next; node; node = node->next) {
        xmlNode *reference = child(child(node, "SignedInfo"), "Reference");
        if (isDsig(node, "Signature") && reference && attribute(reference, "URI") == u'#' + target.id)
            return node;
    }
    return nullptr;
}

// Reads the Base64 text as stored, without recomputing it. On a fresh template it has a value only
// once xmlSecDSigCtxSign has filled the node.
QString digestOf(xmlNode *signature)
{
    xmlNode *digest = child(child(child(signature, "SignedInfo"), "Reference"), "DigestValue");
    xmlChar *content = digest ? xmlNodeGetContent(digest) : nullptr;
    const QString out = content ? textOf(content).trimmed() : QString();
    xmlFree(content);
    return out;
}

// The signing key with the signer's certificate alone: the chain of the PFX stays out of KeyInfo,
// whose X509Data the schemas allow one certificate in.
xmlSecKeyPtr signingKey(const Certificate &certificate)
{
    // The adopting call below takes over one reference to the key; this extra one keeps the
    // Certificate's own valid after xmlsec releases its share.
    EVP_PKEY_up_ref(certificate.privateKey());
    xmlSecKeyDataPtr value = xmlSecOpenSSLEvpKeyAdopt(certificate.privateKey());
    xmlSecKeyPtr key = xmlSecKeyCreate();
    xmlSecKeyDataPtr x509 = xmlSecKeyDataCreate(xmlSecOpenSSLKeyDataX509Id);
    // Each adopting call takes ownership of what it receives, hence a separate X509_dup for each.
    // Once value and data are in the key, destroying the key frees them.
    if (!value || !key || !x509 || xmlSecKeySetValue(key, value) < 0 ||
        xmlSecOpenSSLKeyDataX509AdoptKeyCert(x509, X509_dup(certificate.x509())) < 0 ||
        xmlSecOpenSSLKeyDataX509AdoptCert(x509, X509_dup(certificate.x509())) < 0 || xmlSecKeyAdoptData(key, x509) < 0) {
        if (key)
            xmlSecKeyDestroy(key);
        throw base::Error(QStringLiteral("A chave privada do certificado digital não pode ser usada para assinar."));
    }
    return key;
}

// Builds a detached Signature whose digest, signature value and certificate nodes are empty, for
// xmlSecDSigCtxSign to fill. The caller must link it into the tree.
xmlNode *signatureTemplate(xmlDoc *doc, const QString &id)
{
    xmlNode *signature = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    const QByteArray uri = '#' + id.toUtf8();
    xmlNode *reference = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha1Id, nullptr, xc(uri.constData()),
                                                         nullptr);
    // Transforms run in the order they are added: the enveloped one works on nodes, then C14N
    // turns the result into the bytes that SHA-1 digests.
    xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId);
    xmlSecTmplReferenceAddTransform(reference, xmlSecTransformInclC14NId);
    xmlSecTmplX509DataAddCertificate(xmlSecTmplKeyInfoAddX509Data(xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr)));
    return signature;
}

QByteArray dump(xmlDoc *doc, xmlNode *node)
{
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), xmlBufferFree);
    xmlNodeDump(buffer.get(), doc, node, 0, 0);
    return QByteArray(reinterpret_cast<const char *>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
}

using DSigCtxPtr = std::unique_ptr<xmlSecDSigCtx, decltype(&xmlSecDSigCtxDestroy)>;

} // namespace

SignedXml signXml(const QByteArray &xml, const QString &element, const Certificate &certificate)
{
    initXmlSec();
    Target target = openTarget(xml, element);
    const SignaturePlace place = findSignaturePlace(xml, element, target.id);
    if (!place.found || place.insertAt < 0)
        throw base::Error(QStringLiteral("Elemento %1 com atributo Id não encontrado no XML.").arg(element));

    // The Signature must stand in its final place before signing: inclusive C14N carries the
    // namespaces inherited from its ancestors into the signed bytes of SignedInfo.
    xmlNode *signature = signatureTemplate(target.doc.get(), target.id);
    xmlNode *previous = nullptr;
    // Takes the first Signature whatever its reference says, unlike signatureOf, so that an empty
    // block is replaced as well.
    for (xmlNode *node = target.element->next; node && !previous; node = node->next)
        previous = isDsig(node, "Signature") ? node : nullptr;
    if (previous) {
        // xmlReplaceNode only unlinks the old node, which then has to be freed separately.
        xmlReplaceNode(previous, signature);
        xmlFreeNode(previous);
    } else {
        xmlAddChild(target.element->parent, signature);
    }

    DSigCtxPtr ctx(xmlSecDSigCtxCreate(nullptr), xmlSecDSigCtxDestroy);
    // The context owns the key from here and destroys it along with itself.
    ctx->signKey = signingKey(certificate);
    lastXmlSecError.clear();
    if (xmlSecDSigCtxSign(ctx.get(), signature) < 0)
        throw base::Error(QStringLiteral("Falha ao assinar %1: %2").arg(element, lastXmlSecError));

    const QByteArray signatureText = dump(target.doc.get(), signature);
    QByteArray out = xml;
    // With replaceFrom 500 and replaceTo 520, the 20 bytes of the old block give way to the new
    // text; otherwise the text goes in just before the parent's end tag.
    if (place.replaceFrom >= 0)
        out.replace(place.replaceFrom, place.replaceTo - place.replaceFrom, signatureText);
    else
        out.insert(place.insertAt, signatureText);
    return SignedXml{out, digestOf(signature)};
}

SignatureCheck verifyXmlSignature(const QByteArray &xml, const QString &element)
{
    // Outside the try block, so a library that cannot start throws, whereas an unreadable document
    // or a missing element comes back as an invalid result.
    initXmlSec();
    Target target;
    try {
        target = openTarget(xml, element);
    } catch (const base::Error &error) {
        return {false, error.message()};
    }
    xmlNode *signature = signatureOf(target);
    if (!signature)
        return {false, QStringLiteral("Documento sem assinatura de %1.").arg(element)};

    std::unique_ptr<xmlSecKeysMngr, decltype(&xmlSecKeysMngrDestroy)> keys(xmlSecKeysMngrCreate(),
                                                                           xmlSecKeysMngrDestroy);
    if (!keys || xmlSecCryptoAppDefaultKeysMngrInit(keys.get()) < 0)
        return {false, kNoLibrary};
    // The context only borrows the key manager, which is declared first and so outlives it.
    DSigCtxPtr ctx(xmlSecDSigCtxCreate(keys.get()), xmlSecDSigCtxDestroy);
    // The key is the certificate in KeyInfo; its chain of trust is not this check's business.
    ctx->keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
    // Only a reference into the document itself and the algorithms the fiscal documents use: a
    // signature can make the verifier fetch nothing and run no XSLT.
    ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
    // xmlsec accepts every transform while this list is empty; the first entry turns it into the
    // complete list of those allowed.
    for (xmlSecTransformId id : {xmlSecTransformInclC14NId, xmlSecTransformEnvelopedId, xmlSecTransformSha1Id,
                                 xmlSecTransformSha256Id, xmlSecTransformExclC14NId})
        xmlSecDSigCtxEnableReferenceTransform(ctx.get(), id);
    for (xmlSecTransformId id : {xmlSecTransformInclC14NId, xmlSecTransformExclC14NId, xmlSecTransformRsaSha1Id,
                                 xmlSecTransformRsaSha256Id})
        xmlSecDSigCtxEnableSignatureTransform(ctx.get(), id);

    lastXmlSecError.clear();
    // A negative result means the check could not be carried out. A mismatch is no error here and
    // shows in ctx->status.
    if (xmlSecDSigCtxVerify(ctx.get(), signature) < 0)
        return {false, QStringLiteral("Não foi possível verificar a assinatura de %1: %2").arg(element, lastXmlSecError)};
    if (ctx->status == xmlSecDSigStatusSucceeded)
        return {true, {}};
    // A failed reference points to changed content; when none failed, the mismatch lies in the
    // SignatureValue.
    for (xmlSecSize i = 0; i < xmlSecPtrListGetSize(&ctx->signedInfoReferences); ++i) {
        auto *reference = static_cast<xmlSecDSigReferenceCtxPtr>(xmlSecPtrListGetItem(&ctx->signedInfoReferences, i));
        if (reference && reference->status != xmlSecDSigStatusSucceeded)
            return {false, QStringLiteral("Assinatura inválida: o DigestValue não confere com o conteúdo de %1 "
                                          "(alterado depois de assinado).")
                               .arg(element)};
    }
    return {false, QStringLiteral("Assinatura inválida: o SignatureValue não confere com o certificado da "
                                  "assinatura.")};
}

// An unreadable document, a missing element and an unsigned one all give an empty string.
QString signatureDigestValue(const QByteArray &xml, const QString &element)
{
    try {
        const Target target = openTarget(xml, element);
        xmlNode *signature = signatureOf(target);
        return signature ? digestOf(signature) : QString();
    } catch (const base::Error &) {
        return {};
    }
}

} // namespace security
