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

// The largest file a run reads. Fiscal XML files are a few hundred kilobytes; a file past this
// is no document to send, and reading it whole could exhaust the memory.
inline constexpr qint64 kTamanhoMaximoArquivo = 64 * 1024 * 1024;

// The whole file; throws ErroArquivo when it cannot be read or is larger than `limite` bytes
// (then without reading it).
QByteArray lerArquivo(const QString &caminho, qint64 limite = kTamanhoMaximoArquivo);

// SHA-1 of the bytes as 40 upper-case hexadecimal digits (what the store keeps).
QString HashArquivo(const QByteArray &conteudo);

// Whether the bytes are a well-formed XML document. Only well-formedness is checked: no DTD is
// loaded, no entity expanded and nothing is fetched from the network.
bool ValidarXML(const QByteArray &conteudo);

// True for names ending in ".xml" in any letter case ("NOTA.XML" too).
bool ehArquivoXml(const QString &nome);

} // namespace docsync
