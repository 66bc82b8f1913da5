// A scan of XML markup (tags, comments, processing instructions, CDATA, DOCTYPE) over the original
// bytes; the document has already been parsed well-formed, so the scan only needs to find tags.
#include "platform/security/XmlTextSpan.h"

#include <QRegularExpression>

namespace security {

namespace {

struct Tag {
    enum Kind { Start, End, Empty, Other } kind = Other;
    qsizetype begin = 0, end = 0;  // '<' and one past '>'
    QByteArrayView localName;
    QByteArrayView text;  // the whole tag, for its attributes
};

qsizetype skipPast(QByteArrayView xml, qsizetype from, QByteArrayView terminator)
{
    const qsizetype at = xml.indexOf(terminator, from);
    return at < 0 ? xml.size() : at + terminator.size();
}

// The end of a start tag or DOCTYPE: '>' outside quotes (and outside an internal subset).
qsizetype tagEnd(QByteArrayView xml, qsizetype from)
{
    char quote = 0;
    int bracket = 0;
    for (qsizetype i = from; i < xml.size(); ++i) {
        const char c = xml[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++bracket;
        } else if (c == ']') {
            --bracket;
        } else if (c == '>' && bracket <= 0) {
            return i + 1;
        }
    }
    return xml.size();
}

QByteArrayView localNameOf(QByteArrayView tag, qsizetype nameStart)
{
    qsizetype end = nameStart;
    while (end < tag.size() && !QChar::isSpace(uchar(tag[end])) && tag[end] != '>' && tag[end] != '/')
        ++end;
    const QByteArrayView qualified = tag.sliced(nameStart, end - nameStart);
    return qualified.sliced(qualified.indexOf(':') + 1);
}

// The next markup at or after `from`; Other for comments, PIs, CDATA and DOCTYPE.
bool nextTag(QByteArrayView xml, qsizetype from, Tag &tag)
{
    const qsizetype begin = xml.indexOf('<', from);
    if (begin < 0)
        return false;
    tag = Tag{};
    tag.begin = begin;
    const QByteArrayView rest = xml.sliced(begin);
    if (rest.startsWith("<?")) {
        tag.end = skipPast(xml, begin, "?>");
    } else if (rest.startsWith("<!--")) {
        tag.end = skipPast(xml, begin, "-->");
    } else if (rest.startsWith("<![CDATA[")) {
        tag.end = skipPast(xml, begin, "]]>");
    } else if (rest.startsWith("<!")) {
        tag.end = tagEnd(xml, begin);
    } else {
        tag.end = tagEnd(xml, begin);
        tag.text = xml.sliced(begin, tag.end - begin);
        const bool closing = tag.text.startsWith("</");
        tag.kind = closing ? Tag::End : tag.text.endsWith("/>") ? Tag::Empty : Tag::Start;
        tag.localName = localNameOf(tag.text, closing ? 2 : 1);
    }
    return true;
}

bool hasId(QByteArrayView tagText, const QString &id)
{
    static const QRegularExpression idAttribute(QStringLiteral("\\sId\\s*=\\s*(\"([^\"]*)\"|'([^']*)')"));
    const QRegularExpressionMatch match = idAttribute.match(QString::fromUtf8(tagText.data(), tagText.size()));
    return match.hasMatch() && (match.captured(2) == id || match.captured(3) == id);
}

} // namespace

SignaturePlace findSignaturePlace(const QByteArray &xml, const QString &localName, const QString &id)
{
    SignaturePlace place;
    const QByteArray wanted = localName.toUtf8();
    int depth = 0;         // open elements around the position
    int elementDepth = -1; // depth of the signed element once found
    qsizetype signatureStart = -1;
    Tag tag;
    for (qsizetype at = 0; nextTag(xml, at, tag); at = tag.end) {
        if (tag.kind == Tag::Start || tag.kind == Tag::Empty) {
            if (elementDepth < 0 && tag.localName == wanted && hasId(tag.text, id)) {
                place.found = true;
                elementDepth = depth;
            } else if (elementDepth >= 0 && depth == elementDepth && tag.localName == "Signature" &&
                       place.replaceFrom < 0) {
                signatureStart = tag.begin;
                if (tag.kind == Tag::Empty) {
                    place.replaceFrom = signatureStart;
                    place.replaceTo = tag.end;
                }
            }
            depth += tag.kind == Tag::Start ? 1 : 0;
        } else if (tag.kind == Tag::End) {
            --depth;
            if (elementDepth >= 0 && depth == elementDepth && signatureStart >= 0 && place.replaceFrom < 0 &&
                tag.localName == "Signature") {
                place.replaceFrom = signatureStart;
                place.replaceTo = tag.end;
            }
            if (elementDepth >= 0 && depth < elementDepth) {
                place.insertAt = tag.begin;
                return place;
            }
        }
    }
    return place;
}

} // namespace security
