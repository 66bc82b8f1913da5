// An outgoing e-mail and its MIME text: addresses, UTF-8 subject and names, plain and HTML
// bodies, attachments from files or bytes.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace net {

struct MailAddress {
    QString address;  // "nome@dominio"
    QString name;     // display name, any text; empty: the address alone

    MailAddress() = default;
    MailAddress(const QString &address, const QString &name = {}) : address(address), name(name) {}
};

struct MailAttachment {
    QString fileName;        // the name the recipient sees
    QByteArray data;         // the content, when given as bytes
    QString filePath;        // when set, the content is this file, read at send time
    QByteArray contentType;  // empty: from the name's extension (see contentTypeFor)
    QString description;     // Content-Description; empty: none
    bool isInline = false;   // inline disposition instead of attachment

    static MailAttachment file(const QString &filePath, const QByteArray &contentType = {},
                               const QString &fileName = {});
    static MailAttachment bytes(const QString &fileName, const QByteArray &data, const QByteArray &contentType = {});
};

enum class MailPriority { Low, Normal, High };

struct MailMessage {
    MailAddress from;
    QList<MailAddress> to;
    QList<MailAddress> cc;
    QList<MailAddress> bcc;  // in the envelope only, never in the headers
    QList<MailAddress> replyTo;
    QString subject;
    QString textBody;  // text/plain part; empty: none
    QString htmlBody;  // text/html part; with textBody both go as multipart/alternative
    QList<MailAttachment> attachments;
    bool readConfirmation = false;  // asks for a Disposition-Notification to the sender
    MailPriority priority = MailPriority::Normal;
};

// The MIME type for an attachment's name: PDF, XML, ZIP and TXT by extension, any other
// application/octet-stream.
QByteArray contentTypeFor(const QString &fileName);

// The message as RFC 5322 / MIME text with CRLF line ends, ready for SMTP's DATA. Text parts are
// UTF-8 with CRLF line breaks, every part is base64 in lines of 76 characters, non-ASCII headers
// are RFC 2047 encoded-words and non-ASCII file names RFC 2231 parameters. Boundaries and the
// Message-ID come from the clock's random source. Throws base::Error for an invalid address or
// an attachment file that cannot be read.
QByteArray buildMime(const MailMessage &message, const QDateTime &date);

// Throws base::Error "Endereço de e-mail inválido: ..." unless `address` is one mailbox
// (local part, "@", domain) with no blank, control character or angle bracket.
void checkAddress(const QString &address);

} // namespace net
