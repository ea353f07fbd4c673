/*
 * Decodes symbols by running zbarimg. zbarDecode saves a QImage as a numbered PNG in a temporary
 * folder that lasts for the process, then zbarDecodeFile runs the tool on that path.
 */
#include "zbar_decode.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace arv::test {

bool zbarAvailable() { return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty(); }

std::optional<QByteArray> zbarDecodeFile(const QString& path)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"),
                                           QStringLiteral("-Sbinary"), QStringLiteral("--nodbus"), path});
    // A run past 60 s, a crash or a nonzero exit code all give nullopt.
    if (!zbar.waitForFinished(60000) || zbar.exitStatus() != QProcess::NormalExit || zbar.exitCode() != 0)
        return std::nullopt;
    return zbar.readAllStandardOutput();
}

std::optional<QByteArray> zbarDecode(const QImage& image)
{
    static QTemporaryDir dir;
    static int serial = 0;
    // The serial gives each call its own file name, so no earlier image is overwritten.
    const QString path = dir.filePath(QStringLiteral("symbol%1.png").arg(++serial));
    if (image.isNull() || !image.save(path, "PNG"))
        return std::nullopt;
    return zbarDecodeFile(path);
}

}  // namespace arv::test
