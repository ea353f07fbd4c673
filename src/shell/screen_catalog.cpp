#include "shell/screen_catalog.h"

#include "finance/funds_screen.h"
#include "maintenance/account_set_screen.h"
#include "maintenance/backup_actions.h"
#include "maintenance/import_screen.h"
#include "maintenance/summary_screen.h"
#include "personnel/department_screen.h"
#include "personnel/personnel_screen.h"
#include "personnel/staff_types.h"
#include "production/work_types.h"
#include "shell/calendar_screen.h"
#include "shell/screen_ids.h"
#include "shell/screens.h"
#include "shell/user_guide_screen.h"
#include "widgets/name_list_screen.h"

namespace arv {

void createScreens(Screens& screens, ScreenContext& context)
{
    namespace id = screen_id;
    // One line per screen. A screen that needs presets before it opens passes
    // its own opener, e.g. the product receipts:
    //   screens.add(id::productReceipts, s, [s] { s->presetReceipt(); Screens::show(s); });
    screens.add(id::departments, new DepartmentScreen(context));
    screens.add(id::staffTypes, new NameListScreen(context, staffTypes()));
    screens.add(id::personnel, new PersonnelScreen(context));
    screens.add(id::workTypes, new NameListScreen(context, workTypes()));
    screens.add(id::funds, new FundsScreen(context));
    screens.add(id::calendar, new CalendarScreen(context));
    screens.add(id::userGuide, new UserGuideScreen(context));
    screens.add(id::accountSets, new AccountSetScreen(context));
    screens.add(id::baseDataImport, new ImportScreen(context));
    screens.add(id::summary, new SummaryScreen(context));
    screens.addAction(id::backup, [&context] { backupCurrentSet(context, nullptr); });
    screens.addAction(id::restore, [&context] { restoreCurrentSet(context, nullptr); });
}

}  // namespace arv
