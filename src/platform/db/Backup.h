// Database backup and restore through the Firebird services API, as gbak does them.
#pragma once

#include "platform/db/Driver.h"

#include <functional>

namespace db {

using ProgressLine = std::function<void(const QString &line)>;

// Writes a backup of the database of `params` to `backupFile` (a path where the server runs;
// the file of the embedded engine when no server is named). Each verbose line of the service
// goes to `progress`; a failure throws DatabaseError with the service's text.
void backupDatabase(const ConnectionParams &params, const QString &backupFile, const ProgressLine &progress = {});

// Creates the database of `params` from `backupFile`; `replace` overwrites an existing file.
void restoreDatabase(const ConnectionParams &params, const QString &backupFile, bool replace,
                     const ProgressLine &progress = {});

} // namespace db
