// The enveloped XML-signature block (canonical XML 1.0, RSA-SHA1, SHA-1) of the fiscal documents.
#include "documents/dfe/Signature.h"

#include <QRegularExpression>

#include <limits>

namespace dfe {

using namespace Qt::StringLiterals;

namespace {

// Ends in '#', so an algorithm name is appended straight to it (rsa-sha1, sha1,
// enveloped-signature), while the bare value serves as the namespace of the Signature element.
const QString kDSig = u"http://www.w3.org/2000/09/xmldsig#"_s;
const QString kC14N = u"http://www.w3.org/TR/2001/REC-xml-c14n-20010315"_s;

} // namespace

// Searches the text with patterns instead of parsing it, and takes the first match of each. The
// element names must appear without a prefix. A failed match gives an empty capture, so a missing
// part overwrites the value held before instead of leaving it.
void TSignature::LerDoXML(const QString &xmlAssinado)
{
    // [^>]* keeps the search inside the Reference tag and lets other attributes stand before URI;
    // the blank required before the name stops a longer attribute name ending in URI from
    // matching.
    static const QRegularExpression uri(u"<Reference[^>]*\\sURI=\"([^\"]*)\""_s);
    static const QRegularExpression digest(u"<DigestValue>([^<]*)</DigestValue>"_s);
    static const QRegularExpression valor(u"<SignatureValue>([^<]*)</SignatureValue>"_s);
    static const QRegularExpression certificado(u"<X509Certificate>([^<]*)</X509Certificate>"_s);
    URI = uri.match(xmlAssinado).captured(1);
    DigestValue = digest.match(xmlAssinado).captured(1);
    SignatureValue = valor.match(xmlAssinado).captured(1);
    X509Certificate = certificado.match(xmlAssinado).captured(1);
}

void TSignature::Clear()
{
    URI.clear();
    DigestValue.clear();
    SignatureValue.clear();
    X509Certificate.clear();
}

// The target's Gerador keeps its earlier text and alerts, so GerarXML must run again before that
// text reflects the copied values.
void TSignature::Assign(const TSignature &Source)
{
    URI = Source.URI;
    DigestValue = Source.DigestValue;
    SignatureValue = Source.SignatureValue;
    X509Certificate = Source.X509Certificate;
}

bool TSignature::GerarXML()
{
    // Each call reports on its own values only.
    Gerador.ArquivoFormatoXML.clear();
    // The return value is read from this list, so an alert left from an earlier call would make a
    // good block report failure.
    Gerador.ListaDeAlertas.clear();
    Gerador.Opcoes.TagVaziaNoFormatoResumido = false;
    // The self-closing method tags count as openings for the indentation; these entries bring the
    // following lines back to their parent's depth.
    Gerador.FIgnorarTagIdentacao = u"|Reference URI|SignatureMethod|Transform Algorithm=\"http://www.w3.org/TR|"
                                   u"/Transforms|/Reference|"_s;
    // Base64 values have no size limit: a certificate alone is well over a thousand characters.
    constexpr int semLimite = std::numeric_limits<int>::max();

    // The group names carry their own attributes and slashes: a trailing slash closes the tag in
    // place, while a name with a leading slash closes a group opened earlier. Every opening here
    // therefore needs its closing call below, in reverse order.
    Gerador.wGrupo(u"Signature xmlns=\""_s + kDSig + u'"', u"XS01"_s);
    Gerador.wGrupo(u"SignedInfo"_s, u"XS02"_s);
    Gerador.wGrupo(u"CanonicalizationMethod Algorithm=\""_s + kC14N + u"\"/"_s, u"XS03"_s);
    Gerador.wGrupo(u"SignatureMethod Algorithm=\""_s + kDSig + u"rsa-sha1\"/"_s, u"XS05"_s);
    Gerador.wGrupo(u"Reference URI=\""_s + URI + u'"', u"XS07"_s);
    Gerador.wGrupo(u"Transforms"_s, u"XS10"_s);
    // Transforms are applied in the order listed: the signature is first taken out of the
    // document, then the rest is canonicalized for the digest.
    Gerador.wGrupo(u"Transform Algorithm=\""_s + kDSig + u"enveloped-signature\"/"_s, u"SX12"_s);
    Gerador.wGrupo(u"Transform Algorithm=\""_s + kC14N + u"\"/"_s, u"SX12"_s);
    Gerador.wGrupo(u"/Transforms"_s);
    Gerador.wGrupo(u"DigestMethod Algorithm=\""_s + kDSig + u"sha1\"/"_s, u"XS15"_s);
    Gerador.wCampo(tcStr, u"XS17"_s, u"DigestValue"_s, 0, semLimite, 1, DigestValue, u"Digest Value"_s, false);
    Gerador.wGrupo(u"/Reference"_s);
    Gerador.wGrupo(u"/SignedInfo"_s);
    Gerador.wCampo(tcStr, u"XS18"_s, u"SignatureValue"_s, 0, semLimite, 1, SignatureValue, u"Signature Value"_s, false);
    Gerador.wGrupo(u"KeyInfo"_s, u"XS19"_s);
    Gerador.wGrupo(u"X509Data"_s, u"XS20"_s);
    Gerador.wCampo(tcStr, u"XS21"_s, u"X509Certificate"_s, 0, semLimite, 1, X509Certificate, u"X509 Certificate"_s, false);
    Gerador.wGrupo(u"/X509Data"_s);
    Gerador.wGrupo(u"/KeyInfo"_s);
    Gerador.wGrupo(u"/Signature"_s);
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace dfe
