// Banco.ini: where the shop database is (section BD) and the connection failure message.
#pragma once

#include "platform/base/Error.h"
#include "platform/db/Driver.h"

#include <QString>

namespace core {

// The administrator password used when Banco.ini has no PASS: a setting of the program, taken
// from the environment variable ISC_PASSWORD (Firebird's own) when set, else "plumtrove".
// The embedded engine ignores it; a Firebird server checks it.
QString senhaPadraoAdministrador();

// Reads section BD of the file: USER ("SYSDBA"), PASS (senhaPadraoAdministrador()),
// PORT ("3050"), IP (empty: the embedded engine opens Path) and Path (empty). A missing file
// or key gives the default; the file is never written.
db::ConnectionParams leBancoIni(const QString &path);

// Banco.ini in the program's folder.
QString caminhoBancoIni();

// When FIREBIRD is not set, points the client library at the Firebird root of the program
// (a "firebird" folder next to the executable or one level up, holding firebird.conf), so
// that several programs can open one local database file at once.
void localizaClienteFirebird();

// The connect failed: the text the user sees, naming the database that was configured and
// the driver's own reason.
class ConexaoFalhou : public base::Error {
public:
    ConexaoFalhou(const db::ConnectionParams &params, const QString &motivo);
};

} // namespace core
