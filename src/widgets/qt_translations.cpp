/*
 * Makes Chinese the default locale, then loads Qt's zh_CN catalogue into a translator owned by the
 * application and installs it; a failed load or install warns and returns false.
 */
#include "widgets/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtDebug>

namespace arv {

bool useChineseForQt(QCoreApplication& app)
{
    // Calendars take their month and day names from the locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder) || !QCoreApplication::installTranslator(translator)) {
        qWarning("Qt's Chinese translations (qtbase_zh_CN.qm, package qt6-translations-l10n) not found in %s",
                 qPrintable(folder));
        // The translator is a child of the app, so deleting it here keeps a failed one from
        // staying alive until exit.
        delete translator;
        return false;
    }
    return true;
}

}  // namespace arv
