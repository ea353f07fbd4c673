#pragma once
#include <QString>
#include <memory>

#include "data/account_set_copy.h"

namespace arv {

class Db;

// A backup is an SQLite file holding every table of an account set, its
// schema version in user_version; the same format for both engines.

// Removes the temporary files of backups into `folder` that were killed
// part-way (".<name>.<hex>.part" that no running backup holds); returns how
// many were removed. Every backup does this first.
int removeStaleBackupParts(const QString& folder);

// Empty when `path` is a backup this system can restore, else the reason
// (integrity, triggers or views, the expected tables and columns, the version).
QString backupFileProblem(const QString& path);
// Opens a backup file for reading only (check it first).
std::unique_ptr<Db> openBackupFile(const QString& path);

// Writes a backup of the embedded account set `from` to `path` (replacing a
// file there) with VACUUM INTO: a consistent copy even while others write.
void writeBackupByVacuum(Db& from, const QString& path);
// Writes a backup of any account set to `path` by copying its rows, read in
// one snapshot.
void writeBackupByCopy(Db& from, const QString& path, const CopyProgress& progress = {});

}  // namespace arv
