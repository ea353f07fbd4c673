#pragma once
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "page_model.h"
#include "page_renderer.h"

namespace arv::test {

enum class PdfLayout { Flowing, Kept };

// The text pdftotext reads from a PDF (columns kept apart with Kept); a marked
// text when it cannot, so a comparison shows what went wrong.
inline QString pdfFileText(const QString& pdf, PdfLayout layout = PdfLayout::Flowing)
{
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (layout == PdfLayout::Kept) args << QStringLiteral("-layout");
    args << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A print-out written to a PDF and read back. To look at the pages by hand:
// ARV_KEEP_OUTPUT=<folder> keeps each PDF there under `name`.
inline QString pdfText(const report::PageModel& model, const QString& name = QStringLiteral("out.pdf"),
                       PdfLayout layout = PdfLayout::Flowing)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(name);
    if (!report::writePdf(model, pdf)) return QStringLiteral("<not written>");
    if (const QString keep = qEnvironmentVariable("ARV_KEEP_OUTPUT"); !keep.isEmpty())
        QFile::copy(pdf, keep + QLatin1Char('/') + name);
    return pdfFileText(pdf, layout);
}

}  // namespace arv::test
