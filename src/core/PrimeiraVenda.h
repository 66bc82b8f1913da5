// The defaults a new shop's first cash sale reads, kept pointing at rows that exist: the default
// seller and the company's general cash account. The accounts, the payment kinds and the sellers
// themselves are registered on their screens.
#pragma once

namespace db {
class Connection;
}

namespace core {

// Run once the first company of a database is registered, in one unit of work that it commits.
// A default that names no row while the table has rows of the company is moved to its first one;
// a default that names an existing row, or a table still empty (the newcomer registers its rows
// next, under the numbers the new company's defaults already name), stays as it is.
void PreparaPrimeiraVenda(db::Connection &conexao, int empresa);

} // namespace core
