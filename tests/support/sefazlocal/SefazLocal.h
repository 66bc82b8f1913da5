// The program folder of a test made ready to issue NF-e and NFC-e against the local tax
// authority: the schemas beside the program, the endpoint table pointing every service of SP at
// the simulator, the company's A1 certificate in a file, and the company's parameters row naming
// the folders, the certificate and the CSC.
#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

namespace testsupport {
class SimuladorSefaz;
class TempDir;
} // namespace testsupport

namespace fiscaltest {

using Executa = std::function<void(const QString &sql, const QVariantMap &valores)>;

// A folder of the program folder ("nfe/pdf"), made when missing.
QString pastaDoPrograma(const testsupport::TempDir &pasta, const QString &nome);
// The company's A1 certificate (holder `cnpj`, password "a1") as the program folder's loja.pfx.
void certificadoDaLoja(const testsupport::TempDir &pasta, const QString &cnpj);
// `executa` runs and commits one statement of the test's database.
void preparaSefazLocal(testsupport::SimuladorSefaz &sefaz, const testsupport::TempDir &pasta, const QString &cnpj,
                       const Executa &executa);

// The validators' own tools on a file: xmllint against a schema of the program's Schemas folder,
// xmlsec1 against the tests' certificate authority. Empty when fine, else what they said.
QString erroDeSchemaNoPrograma(const testsupport::TempDir &pasta, const QString &arquivo, const QString &schema);
QString erroDeAssinaturaNoPrograma(const testsupport::TempDir &pasta, const QString &arquivo, const QString &elementoId);

} // namespace fiscaltest
