#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace arv {

struct ScreenContext;

// Chooses a file (empty: cancelled); the real dialogs unless a test gives its own.
using FileChooser = std::function<QString(QWidget* parent)>;
FileChooser backupSaveDialog();
FileChooser backupOpenDialog();

// 备份当前帐套数据: asks for the file, writes the backup there with a progress dialog.
void backupCurrentSet(ScreenContext& context, QWidget* parent, const FileChooser& choose = backupSaveDialog());
// 恢复当前帐套数据: asks, asks for the file and checks it (a refused file ends
// nothing); then lets go of the main connection, restores, says how it went
// and ends the program, as after every restore.
void restoreCurrentSet(ScreenContext& context, QWidget* parent, const FileChooser& choose = backupOpenDialog());

}  // namespace arv
