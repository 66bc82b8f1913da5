// A published NF-e read by TNFeR and written back by TNFeW, and the element-by-element comparison of
// what went in with what came out, for the tests that check that a read document keeps its content.
#pragma once

#include "support/esquemas/EsquemasFiscais.h"
#include "support/esquemas/IdaEVolta.h"

#include <QString>
#include <QStringList>

namespace idavolta {

// The published NF-e: FISCAL_SAMPLES_DIR, by default the repository's samples.
const Amostras &amostrasNFe();
// Its folder.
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

// The elements of the text as the round trip compares them, the NF-e's namespace going without saying.
QStringList elementos(const QString &xml);

} // namespace idavolta
