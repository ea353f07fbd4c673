#pragma once

class QCoreApplication;

namespace arv {

// Qt's own dialogs and controls in Chinese: message box buttons, file and
// print dialogs, calendars. Loads Qt's zh_CN catalogue from Qt's translation
// folder and makes Chinese the default locale. Returns false (and warns) when
// the catalogue is missing; the program still runs, those texts in English.
bool useChineseForQt(QCoreApplication& app);

}  // namespace arv
