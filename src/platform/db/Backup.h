// Database backup and restore through the Firebird services API, as gbak does them.
#pragma once

#include "platform/db/Driver.h"

#include <functional>

namespace db {

using ProgressLine = std::function<void(const QString &line)>;

// Writes a backup of the database of `params` to `backupFile` (a path where the server runs;
// the file of the embedded engine when no server is named). Each verbose line of the service
// goes to `progress`; a failure throws DatabaseError with the service's text. Without a server
// the backup is written as partialBackupFile(backupFile) and takes its name only when complete:
// a failed or killed backup never leaves a truncated file under the final name.
void backupDatabase(const ConnectionParams &params, const QString &backupFile, const ProgressLine &progress = {});
// The temporary name a local backup is written under until it is complete.
QString partialBackupFile(const QString &backupFile);

// Creates the database of `params` from `backupFile`; `replace` overwrites an existing file.
void restoreDatabase(const ConnectionParams &params, const QString &backupFile, bool replace,
                     const ProgressLine &progress = {});

} // namespace db
