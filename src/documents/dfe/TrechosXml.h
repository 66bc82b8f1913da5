// Plain-text pieces of fiscal XML that the authorised-document builders cut and copy without
// parsing, so that every byte of a signed part stays as it was, and the small text helpers that
// build a protocol's elements and attributes.
#pragma once

#include <QString>
#include <QStringList>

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
// Whether the text's first 50 characters declare the UTF-8 encoding (any letter case).
bool DeclaraUTF8(const QString &xml);
// The versao attribute of the text's root element; empty when it has none.
QString VersaoDoXML(const QString &xml);
// Whether a SOAP body holds a Fault; `motivo` takes its text ("Falha SOAP" when it has none).
bool FalhaSoap(const QString &corpo, QString &motivo);
// The text without its XML declaration and the blanks after it.
QString SemDeclaracaoXML(QString xml);
// The texts are Unicode here: "converting to UTF-8" is giving the text the UTF-8 declaration in
// place of any other; a text that declares UTF-8 is kept as it is.
QString ComDeclaracaoUTF8(const QString &xml);
// The documents `documento` of a text, one piece each, in order. A piece ends with the
// document's closing tag, or, when it opened inside one of the `envoltorios`, with that
// wrapper's closing tag (after the `protocolo` element, when present): so a bare document
// followed by a wrapped one is two pieces and not one holding both. Whatever follows the last
// closing tag of a document is no piece.
QStringList SepararDocumentos(QString texto, const QString &documento, const QStringList &envoltorios,
                              const QString &protocolo);

} // namespace dfe
