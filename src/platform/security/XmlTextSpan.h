// Where, in the text of an XML document, the signature of an element goes: a light scan of the
// original bytes, so that a signed document keeps every other byte as it came.
#pragma once

#include <QByteArray>
#include <QString>

namespace security {

struct SignaturePlace {
    bool found = false;          // the element's start tag was found
    qsizetype insertAt = -1;     // start of the parent's end tag
    qsizetype replaceFrom = -1;  // a Signature after the element: its first byte...
    qsizetype replaceTo = -1;    // ...and one past its last; -1 when there is none
};

// Finds the start tag with this local name and Id="<id>", then follows its parent's children up to
// the parent's end tag.
SignaturePlace findSignaturePlace(const QByteArray &xml, const QString &localName, const QString &id);

} // namespace security
