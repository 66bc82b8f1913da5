// Enveloped XML signatures of fiscal documents (NF-e, NFC-e, CT-e, MDF-e, their events and
// voiding requests) as the tax authorities require them, on xmlsec1 with OpenSSL.
#pragma once

#include "platform/security/Certificate.h"

#include <QByteArray>
#include <QString>

namespace security {

struct SignedXml {
    QByteArray xml;       // the document as it came, with the Signature added
    QString digestValue;  // Base64 SHA-1 of the signed element
};

// Signs the element with this local name that carries the attribute Id ("infNFe", "infEvento",
// "infInut", "infCte", "infMDFe"...): inclusive C14N 1.0, enveloped-signature and C14N transforms,
// RSA-SHA1 over a SHA-1 digest, the signer's certificate alone in KeyInfo. The Signature
// (default namespace xmldsig) becomes the last child of the element's parent, or replaces a
// Signature already following the element (an earlier one, or an empty block a writer laid out).
// The rest of the text is kept byte for byte: no declaration added, nothing reformatted.
// Throws base::Error with the reason.
SignedXml signXml(const QByteArray &xml, const QString &element, const Certificate &certificate);

struct SignatureCheck {
    bool valid = false;
    QString message;  // why it is not valid; empty when it is
};

// Verifies the signature of the element named as for signXml, with the certificate inside its
// KeyInfo. It proves that the element was not changed since signed by that certificate's key;
// whether the certificate itself is trusted (its chain up to ICP-Brasil) is not checked here.
SignatureCheck verifyXmlSignature(const QByteArray &xml, const QString &element);

// The DigestValue of the signature of that element; empty when the document has none.
QString signatureDigestValue(const QByteArray &xml, const QString &element);

} // namespace security
