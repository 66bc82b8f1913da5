// A published NF-e read by TNFeR and written back by TNFeW, and the element-by-element comparison of
// what went in with what came out, for the tests that check that a read document keeps its content.
#pragma once

#include "EsquemasFiscais.h"

#include <QString>
#include <QStringList>

namespace idavolta {

// The folder of the published NF-e (FISCAL_SAMPLES_DIR, by default the repository's samples).
QString pastaAmostras();
// Whether the root of the text is an NF-e, bare or authorised (nfeProc).
bool ehNFe(const QString &xml);
// Every NF-e file of that folder, bare or authorised, whatever its name, by file name.
QStringList amostras();
// The text of a file of that folder, without a byte-order mark.
QString lerAmostra(const QString &nome);

struct Escrita {
    QString xml;
    QStringList alertas;
};
// Reads `fonte` and writes it back with the texts as the issuer wrote them (accents and inner
// blanks kept: settings of the shop), in the issuer's own time zone.
Escrita reescrever(const QString &fonte);

// The authorised-document schema and the bare NF-e's, parsed once.
const esquemas::Validador &esquemaProc();
const esquemas::Validador &esquemaNFe();

// Every element of the text in document order as "path{attributes}=text": local names (with their
// namespace when it is not the NF-e's), attributes sorted (namespace declarations are none), the text of a leaf trimmed and
// a decimal written with a point by its value ("5.1230" as "5.123"); blanks between elements do
// not count.
QStringList elementos(const QString &xml);
// The first differing lines of two such lists, for a failure message.
QString diferencas(const QStringList &origem, const QStringList &escrito);

} // namespace idavolta
