#!/usr/bin/env bash
# Layering rules the compiler cannot see: screens and widgets hold no SQL,
# services, the data layer and the sheet writer include no widget header.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
status=0

sql='\b(SELECT|INSERT[[:space:]]+INTO|UPDATE[[:space:]]+[^[:space:]]+[[:space:]]+SET|DELETE[[:space:]]+FROM)\b|QSqlQuery|(db\(\)|\bdb|m_db)(\.|->)(select|scalar|exec|insert|update|updateRow|deleteRow)\('
screens=$(find src -type f \( -name '*_screen*.cpp' -o -name '*_screen*.h' -o -name '*_window*.cpp' \
  -o -name '*_window*.h' -o -name '*_dialog*.cpp' -o -name '*_dialog*.h' \) ; find src/widgets -type f -name '*.cpp' -o -type f -name '*.h' -path 'src/widgets/*')
if hits=$(grep -nE "$sql" $screens 2>/dev/null); then
  echo "SQL in a screen or widget (move it into the service):" >&2
  echo "$hits" >&2
  status=1
fi

widgets='#include[[:space:]]*[<"](QtWidgets|QtPrintSupport|QtCharts|Q(Widget|Dialog|MessageBox|LineEdit|ComboBox|TableView|Application|MainWindow|PushButton|Label|FileDialog|PrintDialog))\b'
services=$(find src -type f \( -name '*_service*.cpp' -o -name '*_service*.h' \) ; find src/data src/sheet -type f \( -name '*.cpp' -o -name '*.h' \))
if hits=$(grep -nE "$widgets" $services 2>/dev/null); then
  echo "Widget include in a service, the data layer or the sheet writer:" >&2
  echo "$hits" >&2
  status=1
fi

# Each area's tables are worked on by that area only; areas include in order.
bash "$(dirname "${BASH_SOURCE[0]}")/check-owners.sh" || status=1
exit $status
