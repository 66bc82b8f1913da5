// A shop pointed at the local tax authority: the endpoint file beside the program naming the
// simulator, a test A1 certificate of the company's CNPJ with its password, the simulator's
// certificate authority as the trusted CA file, an NFC-e CSC, homologation in the simulator's
// state, schema folders that hold schemas, and NFC-e as the receipt kind of a company that has
// none yet. The `sefaz-local` program does this for the run folder; the tests do it for theirs,
// so both issue against the same settings.
#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace testsupport {

class SimuladorSefaz;

struct LojaSefazLocal {
    QString servicos;     // <pasta>/DAZuNFeServicos.ini
    QString certificado;  // the A1 (PKCS#12) of the company
    QString senha;        // its password
    QString ca;           // the simulator's CA (PEM)
    QString cnpj;
};

// Writes the files into `pasta` (the program folder; its secret key file protects the stored
// passwords, so the program folder must be `pasta` while this runs) and updates the parameters
// row of company `empresa`, committed. The certificate's files are named after the simulator's
// port, so that a program still holding the previous run's certificate loads the new one.
// Throws base::Error when the company has no CNPJ or no parameters row.
LojaSefazLocal apontaParaSefazLocal(SimuladorSefaz &sefaz, db::Connection &conexao, const QString &pasta, int empresa);

} // namespace testsupport
