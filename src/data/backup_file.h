#pragma once
#include <QString>
#include <memory>

#include "data/account_set_copy.h"

namespace arv {

class Db;

// A backup is an SQLite file holding every table of an account set, its
// schema version in user_version; the same format for both engines. The
// table arv_backup (键, 值) in the file names the account set, the schema
// version, the engine and the time of the backup, and holds a SHA-256 over
// all of that and every row. Backups made before it existed have no such
// table: they are still restored, their rows checked all the same.

// What a backup file says about itself; empty fields for older backups.
struct BackupInfo {
    QString accountSet;  // empty: the backup names no account set
    QString engine;
    QString time;
    bool checksummed = false;
};

// Removes the temporary files of backups into `folder` that were killed
// part-way (".<name>.<hex>.part" that no running backup holds); returns how
// many were removed. Every backup does this first.
int removeStaleBackupParts(const QString& folder);

// Empty when `path` is a backup this system can restore, else the reason in
// Chinese: integrity, triggers or views, the expected tables and columns, the
// version, the checksum, and every row by the rules of input.
QString backupFileProblem(const QString& path);
// The description the file holds (check the file first).
BackupInfo readBackupInfo(const QString& path);
// Opens a backup file for reading only, ignoring any -wal beside it (check it first).
std::unique_ptr<Db> openBackupFile(const QString& path);
// The SQLite URI that reads the file alone, for ATTACH.
QString backupFileUri(const QString& path);

// Empty when a backup may be written at `path`, else the reason: never inside
// a data folder (`dataDir`, the embedded engine's folder of the settings in
// effect, or any folder holding an account-set file) or onto a database file.
QString backupTargetProblem(const QString& path, const QString& dataDir);

// Writes a backup of the embedded account set `from` to `path` (replacing a
// file there) with VACUUM INTO: a consistent copy even while others write.
// The file is made 0640, like the account-set files. `dataDir`: see backupTargetProblem.
void writeBackupByVacuum(Db& from, const QString& path, const QString& dataDir);
// Writes a backup of any account set to `path` by copying its rows, read in
// one snapshot.
void writeBackupByCopy(Db& from, const QString& path, const QString& dataDir, const CopyProgress& progress = {});

// The disk-full failure of an engine, in Chinese; empty for any other failure.
QString diskFullMessage(const QString& engineText, const QString& sqlState = {});

}  // namespace arv
