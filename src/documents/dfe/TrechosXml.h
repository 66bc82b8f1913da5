// Plain-text pieces of fiscal XML that the authorised-document builders cut and copy without
// parsing, so that every byte of a signed part stays as it was, and the small text helpers that
// build a protocol's elements and attributes.
#pragma once

#include <QString>

namespace dfe {

// The text between the first `inicio` and the next `fim` after it; empty when either is missing.
QString TextoEntre(const QString &texto, const QString &inicio, const QString &fim);
// <tag>content</tag> with the content as the first such element of `fonte` has it.
QString ElementoCopiado(const QString &fonte, const QString &tag);
// A file's text read as UTF-8; empty when it cannot be read.
QString LerTextoUtf8(const QString &caminho);
// A value for an attribute in double quotes: & < > and " as entity references.
QString EscaparAtributoXML(const QString &valor);
// <tag>text</tag> with the text escaped (accents and blanks kept): for the protocol texts, which
// come decoded from the authority's answers.
QString ElementoTextoXML(const QString &tag, const QString &valor);
// Whether the text holds a signature element, in any letter case.
bool XMLContemAssinatura(const QString &xml);

} // namespace dfe
