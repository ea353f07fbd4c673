#pragma once
#include <QString>
#include <QStringList>

namespace arv {

// The main window's background picture, remembered in bjtp.ini (section
// 背景图片, key 图片). Written in the user's configuration folder, since the
// program folder is usually read-only (~/.config/arvimo); read there first,
// then beside the program.
class BackgroundSetting {
public:
    explicit BackgroundSetting(QString programDir) : m_programDir(std::move(programDir)) {}

    QString writePath() const;
    QStringList readPaths() const;
    // The remembered picture path, or empty.
    QString picture() const;
    // Stores the path; false with the reason when the file could not be written.
    bool setPicture(const QString& path, QString* error) const;

private:
    QString m_programDir;
};

}  // namespace arv
