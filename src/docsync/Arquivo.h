// One XML file of a run: its bytes, its SHA-1 and whether it parses.
#pragma once

#include "platform/base/Error.h"

#include <QByteArray>
#include <QString>

namespace docsync {

// A failure that belongs to one file (unreadable, vanished): the run logs it and goes on with
// the next file of the folder.
class ErroArquivo : public base::Error {
public:
    using base::Error::Error;
};

// The whole file; throws ErroArquivo when it cannot be read.
QByteArray lerArquivo(const QString &caminho);

// SHA-1 of the bytes as 40 upper-case hexadecimal digits (what the store keeps).
QString HashArquivo(const QByteArray &conteudo);

// Whether the bytes are a well-formed XML document. Only well-formedness is checked: no DTD is
// loaded, no entity expanded and nothing is fetched from the network.
bool ValidarXML(const QByteArray &conteudo);

// True for names ending in ".xml" in any letter case ("NOTA.XML" too).
bool ehArquivoXml(const QString &nome);

} // namespace docsync
