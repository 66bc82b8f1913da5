// The rows a new shop's first cash sale needs and no screen makes yet: the general cash account
// and a register account, the cash payment kind, the counter seller as the default seller and the
// company's general cash account.
#pragma once

namespace db {
class Connection;
}

namespace core {

// Made once the first company of a database is registered, in one unit of work that it commits.
// A database that holds such rows already keeps its own: a table with rows gets none, and a
// default that names an existing row stays.
void PreparaPrimeiraVenda(db::Connection &conexao, int empresa);

} // namespace core
