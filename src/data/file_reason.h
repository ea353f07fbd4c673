#pragma once
#include <QString>

namespace arv {

// A short Chinese reason for a failed file-system call (errno), e.g. "没有写入权限".
QString fileErrorReason(int err);

// Why a folder cannot hold files we create, or empty when it can: it is missing
// and cannot be made, is not a folder, or cannot be written.
QString folderProblem(const QString& dir);

}  // namespace arv
