// An outgoing e-mail and its MIME text (RFC 5322, 2045-2047 and 2231).
#include "platform/net/MailMessage.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace net {

namespace {

// Turns a message into the bytes of a MIME mail, held entirely in memory. buildMime writes the
// header fields first, then appends one entity: the body alone, or a multipart/mixed holding the
// body and the attachments. Entities bring their own Content-Type and end in CRLF, so plain
// concatenation nests them. Address and free-text fields go through HeaderField, which tracks the
// current column to decide where to fold or encode. Addresses are checked before they are written;
// a bad one, like an attachment file that does not open, ends the build with base::Error.
const QByteArray kCrlf = "\r\n";

// True means toLatin1() loses nothing and the text holds no line break or tab. Empty text passes.
bool isPlainAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// One header field, folded before any piece that would carry its line past 78 characters.
class HeaderField {
public:
    // m_column is computed from m_out, so m_out must stay declared before it.
    explicit HeaderField(const char *name) : m_out(QByteArray(name) + ':'), m_column(m_out.size()) {}

    void add(const QByteArray &piece)
    {
        // After addEncoded breaks the line itself the column is 0; the test for more than 1 then
        // prevents a second break, and the space added below serves as the folding blank.
        if (m_column > 1 && m_column + 1 + piece.size() > kLine) {
            m_out += "\r\n ";
            m_column = 1;
        } else {
            m_out += ' ';
            ++m_column;
        }
        m_out += piece;
        m_column += piece.size();
    }
    void append(char c)
    {
        m_out += c;
        ++m_column;
    }

    // RFC 2047 "B" encoded-words, each sized to the room left on its line and split between
    // characters, never inside one; a reader drops the folding between encoded-words.
    void addEncoded(const QString &text)
    {
        qsizetype i = 0;
        do {
            // Room for 20 characters leaves 8 for base64, which is 6 bytes: enough for the longest
            // UTF-8 character, 4 bytes.
            if (kLine - m_column - 1 < 20) {
                m_out += "\r\n";
                m_column = 0;
            }
            // The 12 is the "=?UTF-8?B?" and "?=" around the base64. After "Subject:" the column
            // is 8, so (78 - 8 - 1 - 12) / 4 * 3 gives 42 bytes, or 56 base64 characters, and the
            // line ends at column 77.
            const qsizetype budget = (kLine - m_column - 1 - 12) / 4 * 3;  // UTF-8 bytes that fit
            QByteArray chunk;
            while (i < text.size()) {
                // A surrogate pair is converted as a unit, since half of one has no UTF-8 form.
                const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
                const QByteArray bytes = text.mid(i, width).toUtf8();
                // An empty chunk accepts its first character whatever the budget, so each round
                // moves forward.
                if (!chunk.isEmpty() && chunk.size() + bytes.size() > budget)
                    break;
                chunk += bytes;
                i += width;
            }
            add("=?UTF-8?B?" + chunk.toBase64() + "?=");
        } while (i < text.size());
    }

    // Unstructured text (subject, description): as it is when plain ASCII that fits the line,
    // otherwise encoded, which also keeps a line break typed into it from starting a header.
    void addText(const QString &text)
    {
        // Text containing "=?" is encoded even when plain, or a reader could take it for an
        // encoded-word and decode it.
        if (isPlainAscii(text) && !text.contains(QLatin1String("=?")) && m_column + 1 + text.size() <= kLine)
            add(text.toLatin1());
        else
            addEncoded(text);
    }

    void addMailbox(const MailAddress &a)
    {
        checkAddress(a.address);
        const QString name = a.name.simplified();  // a display name has no line breaks to keep
        if (!name.isEmpty() && isPlainAscii(name) && !name.contains(QLatin1String("=?"))) {
            QString quoted = name;
            // Backslashes are doubled before quotes are escaped; the other order would double the
            // backslashes just added for the quotes.
            quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
            add('"' + quoted.toLatin1() + '"');
        } else if (!name.isEmpty()) {
            // Not put in quotes: an encoded-word inside a quoted string is not decoded.
            addEncoded(name);
        }
        add('<' + a.address.toLatin1() + '>');
    }

    void addMailboxes(const QList<MailAddress> &list)
    {
        for (qsizetype i = 0; i < list.size(); ++i) {
            // The comma follows the previous address directly, because append() does not fold; the
            // next add() supplies the blank or the fold.
            if (i)
                append(',');
            addMailbox(list.at(i));
        }
    }

    QByteArray text() const { return m_out + "\r\n"; }

private:
    static constexpr qsizetype kLine = 78;
    QByteArray m_out;
    // Characters on the current line since its last CRLF, counting the folding blank.
    qsizetype m_column;
};

QByteArray addressHeader(const char *field, const QList<MailAddress> &list)
{
    HeaderField header(field);
    header.addMailboxes(list);
    return header.text();
}

QByteArray textHeader(const char *field, const QString &text)
{
    HeaderField header(field);
    header.addText(text);
    return header.text();
}

QByteArray base64Lines(const QByteArray &data)
{
    if (data.isEmpty())
        return kCrlf;  // the line break before the next boundary belongs to that boundary
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    // The last 2 bytes are for the final, shorter line: 100 bytes encode to 136 characters,
    // written as 76 + 60 plus two CRLFs, 140 in all.
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        out += encoded.mid(at, 76) + kCrlf;
    return out;
}

// Text in MIME's canonical form: every line break CRLF.
QByteArray canonicalText(const QString &text)
{
    QString lines = text;
    // CRLF goes first; replacing lone CRs before it would turn each CRLF into two line breaks.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines.toUtf8().replace('\n', kCrlf);
}

// One MIME parameter: quoted when short plain ASCII, otherwise RFC 2231 percent-encoded UTF-8,
// split into numbered sections so that no line grows past the limit.
QByteArray parameter(const QByteArray &name, const QString &value)
{
    if (isPlainAscii(value) && value.size() <= 50 && !value.contains(QLatin1String("=?")) &&
        !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\\')))
        return ";\r\n " + name + "=\"" + value.toLatin1() + '"';
    // The apostrophe, asterisk and percent sign are left out of the list, so they get encoded: RFC
    // 2231 uses them as its own delimiters.
    const QByteArray encoded = value.toUtf8().toPercentEncoding("!#$&+-.^_`|~");
    if (encoded.size() <= 50)
        return ";\r\n " + name + "*=UTF-8''" + encoded;
    QByteArray out;
    qsizetype at = 0;
    for (int section = 0; at < encoded.size(); ++section) {
        // With a '%' at offset 48 or 49 of a 50-character section the cut moves back to it; at 47
        // the triplet just fits.
        qsizetype size = qMin<qsizetype>(50, encoded.size() - at);
        // A %XX triplet stays whole within one section.
        if (const qsizetype percent = encoded.lastIndexOf('%', at + size - 1); percent >= at && percent + 3 > at + size)
            size = percent - at;
        // The charset prefix belongs to section 0 alone; the later sections continue the same
        // value.
        out += ";\r\n " + name + '*' + QByteArray::number(section) + "*=" + (section ? "" : "UTF-8''") +
               encoded.mid(at, size);
        at += size;
    }
    return out;
}

QByteArray boundary()
{
    // The underscore is outside the base64 alphabet, so no line of encoded content can match the
    // mark.
    return "=_" + base::Clock::randomBytes(12).toHex();
}

QByteArray textPart(const char *subtype, const QString &text)
{
    return QByteArray("Content-Type: text/") + subtype + "; charset=UTF-8\r\n" +
           "Content-Transfer-Encoding: base64\r\n\r\n" + base64Lines(canonicalText(text));
}

// Each part must end in CRLF, because the next "--" has to start a line. Nested multiparts draw
// separate marks.
QByteArray multipart(const char *subtype, const QList<QByteArray> &parts)
{
    const QByteArray mark = boundary();
    QByteArray out = QByteArray("Content-Type: multipart/") + subtype + ";\r\n boundary=\"" + mark + "\"\r\n\r\n";
    for (const QByteArray &part : parts)
        out += "--" + mark + kCrlf + part;
    return out + "--" + mark + "--" + kCrlf;
}

// A file path wins over data. The file is read whole at this point, not when the attachment was
// described.
QByteArray attachmentContent(const MailAttachment &a)
{
    if (a.filePath.isEmpty())
        return a.data;
    QFile file(a.filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw base::Error(QStringLiteral("Não foi possível ler o anexo %1.").arg(a.filePath));
    return file.readAll();
}

QByteArray attachmentPart(const MailAttachment &a)
{
    const QString name = a.fileName.isEmpty() ? QFileInfo(a.filePath).fileName() : a.fileName;
    // The type follows the name shown to the recipient, not the path: a file "x.tmp" sent as
    // "nota.pdf" becomes application/pdf.
    const QByteArray type = a.contentType.isEmpty() ? contentTypeFor(name) : a.contentType;
    QByteArray out = "Content-Type: " + type + parameter("name", name) + kCrlf +
                     "Content-Transfer-Encoding: base64\r\n" + "Content-Disposition: " +
                     (a.isInline ? "inline" : "attachment") + parameter("filename", name) + kCrlf;
    if (!a.description.isEmpty())
        out += textHeader("Content-Description", a.description);
    // The extra CRLF is the blank line that ends the part's headers.
    return out + kCrlf + base64Lines(attachmentContent(a));
}

QByteArray bodyEntity(const MailMessage &m)
{
    // Plain text comes first because multipart/alternative lists its versions in rising order of
    // preference. With both bodies empty, an empty text/plain part results.
    if (!m.textBody.isEmpty() && !m.htmlBody.isEmpty())
        return multipart("alternative", {textPart("plain", m.textBody), textPart("html", m.htmlBody)});
    if (!m.htmlBody.isEmpty())
        return textPart("html", m.htmlBody);
    return textPart("plain", m.textBody);
}

QByteArray dateHeader(const QDateTime &date)
{
    // Sign and size are formatted apart: an offset of -210 minutes gives "-0330". The C locale
    // keeps day and month names English, as the format demands.
    const int offset = date.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    return QLocale::c().toString(date, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")).toLatin1() + zone.toLatin1();
}

QByteArray messageId(const MailAddress &from, const QDateTime &date)
{
    // buildMime has already checked the sender when writing From, so there is exactly one "@" to
    // split at.
    const QString domain = from.address.section(QLatin1Char('@'), 1);
    return '<' + base::Clock::randomBytes(10).toHex() + '.' + date.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
           '@' + domain.toLatin1() + '>';
}

QByteArray priorityHeaders(MailPriority priority)
{
    switch (priority) {
    case MailPriority::High:
        return "X-Priority: 1 (Highest)\r\nImportance: high\r\n";
    case MailPriority::Low:
        return "X-Priority: 5 (Lowest)\r\nImportance: low\r\n";
    case MailPriority::Normal:
        break;
    }
    return {};
}

} // namespace

// Does not touch the disk, so a missing file shows up only when buildMime reads it.
MailAttachment MailAttachment::file(const QString &filePath, const QByteArray &contentType, const QString &fileName)
{
    MailAttachment a;
    a.filePath = filePath;
    a.fileName = fileName.isEmpty() ? QFileInfo(filePath).fileName() : fileName;
    a.contentType = contentType;
    return a;
}

// filePath stays empty, which is how attachmentContent knows to use data.
MailAttachment MailAttachment::bytes(const QString &fileName, const QByteArray &data, const QByteArray &contentType)
{
    MailAttachment a;
    a.fileName = fileName;
    a.data = data;
    a.contentType = contentType;
    return a;
}

QByteArray contentTypeFor(const QString &fileName)
{
    // Only the part after the last dot counts, in any case: "NOTA.XML" gives application/xml.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return "application/pdf";
    if (suffix == QLatin1String("xml"))
        return "application/xml";
    if (suffix == QLatin1String("zip"))
        return "application/zip";
    if (suffix == QLatin1String("txt"))
        return "text/plain";
    return "application/octet-stream";
}

void checkAddress(const QString &address)
{
    // Excluding commas, semicolons and a second "@" refuses a list of addresses given as one. "$"
    // would also match before a final line break; the isPlainAscii test rules that out.
    static const QRegularExpression mailboxPattern(QStringLiteral(R"(^[^\s<>@,;:"()\[\]\\]+@[^\s<>@,;:"()\[\]\\]+$)"));
    if (address.isEmpty() || !isPlainAscii(address) || !mailboxPattern.match(address).hasMatch())
        throw base::Error(QStringLiteral("Endereço de e-mail inválido: %1").arg(address));
}

QByteArray buildMime(const MailMessage &m, const QDateTime &date)
{
    QByteArray out = "Date: " + dateHeader(date) + kCrlf + addressHeader("From", {m.from});
    if (!m.replyTo.isEmpty())
        out += addressHeader("Reply-To", m.replyTo);
    if (!m.to.isEmpty())
        out += addressHeader("To", m.to);
    if (!m.cc.isEmpty())
        out += addressHeader("Cc", m.cc);
    // Blind copies are checked but not written, so a bad one fails here like the other recipients.
    for (const MailAddress &a : m.bcc)
        checkAddress(a.address);
    out += textHeader("Subject", m.subject) + "Message-ID: " + messageId(m.from, date) + kCrlf;
    if (m.readConfirmation)
        out += addressHeader("Disposition-Notification-To", {m.from});
    out += priorityHeaders(m.priority) + "MIME-Version: 1.0\r\n";
    // The entity starts with its own Content-Type, so its headers continue the message's and no
    // blank line may come between.
    if (m.attachments.isEmpty())
        return out + bodyEntity(m);
    QList<QByteArray> parts{bodyEntity(m)};
    for (const MailAttachment &a : m.attachments)
        parts.append(attachmentPart(a));
    return out + multipart("mixed", parts);
}

} // namespace net
