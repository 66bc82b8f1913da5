// Plain-text pieces of fiscal XML that the authorised-document builders cut and copy without
// parsing, so that every byte of a signed part stays as it was.
#pragma once

#include <QString>

namespace docfiscal {

// The text between the first `inicio` and the next `fim` after it; empty when either is missing.
QString TextoEntre(const QString &texto, const QString &inicio, const QString &fim);
// <tag>content</tag> with the content as the first such element of `fonte` has it.
QString ElementoCopiado(const QString &fonte, const QString &tag);
// A file's text read as UTF-8; empty when it cannot be read.
QString LerTextoUtf8(const QString &caminho);

} // namespace docfiscal
