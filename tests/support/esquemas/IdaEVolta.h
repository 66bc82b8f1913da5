// A published fiscal document read and written back, whatever its kind: the kind's samples (a
// folder of their own, named by the kind's environment variable) and the element-by-element
// comparison of what went in with what came out.
#pragma once

#include <QString>
#include <QStringList>

namespace idavolta {

// The published samples of one document kind.
struct Amostras {
    const char *variavel;  // the environment variable naming their folder ("FISCAL_SAMPLES_DIR")
    QString subpasta;      // else this folder of the repository's samples ("nfe")
    QStringList raizes;    // the root elements of the kind's documents, bare or authorised

    QString pasta() const;
    // Whether the root of the text is one of the kind's documents.
    bool ehDoTipo(const QString &xml) const;
    // Every file of the folder that is one, whatever its name, by file name.
    QStringList lista() const;
    // The text of a file of the folder, without a byte-order mark.
    QString ler(const QString &nome) const;
};

// Every element of the text in document order as "path{attributes}=text": local names (with their
// namespace when it is not `namespaceProprio`), attributes sorted (namespace declarations are none),
// the text of a leaf trimmed and a decimal written with a point by its value ("5.1230" as "5.123");
// blanks between elements do not count.
QStringList elementos(const QString &xml, const QString &namespaceProprio);
// The first differing lines of two such lists, for a failure message.
QString diferencas(const QStringList &origem, const QStringList &escrito);

} // namespace idavolta
