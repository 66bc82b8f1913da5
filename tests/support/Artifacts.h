// Keeps the documents that tests produce under $ARTIFACTS_DIR, so they can be checked with
// outside tools (xmllint --schema, xmlsec1 --verify, pdftotext); unset, nothing is kept.
#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// Writes `conteudo` to $ARTIFACTS_DIR/<nome> (sub-folders in `nome` are made) and returns the
// file's path; returns "" and writes nothing when ARTIFACTS_DIR is unset or empty. `nome` is a
// readable relative name with its extension ("nfe/autorizada-55.xml"); a document that a test
// writes invalid on purpose goes under "invalid/". A name that would leave the folder fails the
// calling test.
QString guardaArtefato(const QString &nome, const QByteArray &conteudo);
// The same for a file the code under test has already written: it is copied.
QString guardaArquivoArtefato(const QString &nome, const QString &arquivo);
// "Suite.Test" of the running test as a file name ("/" of parameterised names becomes "-"), for
// naming what it saves; its second document gets "Suite.Test-2", and so on. Documents of another
// `serie` (the SPED files beside the XML, say) are counted apart. Outside a test: "fora-de-teste".
QString nomeDoCaso(const QString &serie = {});

} // namespace testsupport
