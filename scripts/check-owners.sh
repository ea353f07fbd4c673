#!/usr/bin/env bash
# Areas and their tables (docs/architecture.md):
# - each table has one owner area; a statement naming a table outside its
#   owner fails (other areas call the owner's functions); the data layer works
#   on every table by its schema (backup, copy, upgrade) and is exempt;
# - areas are ordered; a file includes headers of its own or earlier areas only.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "${ARV_OWNERS_ROOT:-$ROOT}"

# area folder under src/ -> the tables it owns
declare -A OWNS=(
  [personnel]="bm gzxx rylx zgxx lg jsgz jjgz"
  [production]="cpzz td tdfp txsz gzjd gzjh lggz"
  [stock]="cgsq spck sprk spzrk spps"
  [sales]="cprk cpzrk xs psdj cb"
  [partners]="gys kh khlx dwlx"
  [finance]="zj ys capital"
  [office]="tz bwl"
)

# Read-only reports allowed to read other areas' tables, each with its reason.
ALLOW=(
  # 信息汇总 sums every area of several account sets in one read per set.
  "src/maintenance/summary_service.cpp"
  # 客户信息 shows a customer's sales, read-only.
  "src/partners/customer_service.cpp"
  # The base-data import copies named tables whole, by the schema.
  "src/maintenance/import_service.cpp"
)

status=0
for area in "${!OWNS[@]}"; do
  for table in ${OWNS[$area]}; do
    # In a statement, or as a whole string literal handed to Db::insert/update/…
    re="\\b(FROM|JOIN|INTO|UPDATE|TABLE)[[:space:]]+\"?${table}\\b|\"${table}\""
    while IFS= read -r hit; do
      [[ -z $hit ]] && continue
      file=${hit%%:*}
      [[ $file == src/$area/* || $file == src/data/* ]] && continue
      allowed=0
      for a in "${ALLOW[@]}"; do [[ $file == "$a" ]] && allowed=1; done
      ((allowed)) && continue
      echo "table $table belongs to $area: $hit" >&2
      status=1
    done < <(grep -rnE "$re" src --include='*.cpp' --include='*.h' || true)
  done
done
if ((status)); then
  echo "Statements on another area's table: call the owner area's functions (docs/architecture.md)." >&2
fi

# The order of the areas: the level of a file by its path under src/ (one awk
# pass over every include).
order=0
if ! grep -rnoE '^#include "[a-z_]+/[^"]+"' src --include='*.cpp' --include='*.h' | awk -F: '
  function level(path,   dir, file) {
    dir = path; sub(/\/.*/, "", dir); file = path; sub(/^[^\/]*\//, "", file)
    if (dir == "data") return 0
    if (dir == "widgets" || dir == "reports" || dir == "qr" || dir == "sheet") return 1
    if (dir == "finance") return (file ~ /cost_/) ? 8 : 2
    if (dir == "partners") return 3
    if (dir == "personnel") return (file ~ /^temp_wage/) ? 8 : 4
    if (dir == "stock") return 5
    if (dir == "production") return 6
    if (dir == "sales") return 7
    if (dir == "maintenance" || dir == "office") return 9
    if (dir == "shell") return 10
    if (dir == "tools") return 11
    if (dir == "apps") return 12
    return -1
  }
  {
    file = $1; sub(/^src\//, "", file)
    target = $3; sub(/^#include "/, "", target); sub(/"$/, "", target)
    from = level(file); to = level(target)
    if (from >= 0 && to > from) {
      printf "%s:%s: includes %s, which comes after it in the order of the areas\n", $1, $2, target > "/dev/stderr"
      bad = 1
    }
  }
  END { exit bad }'; then
  order=1
fi
if ((order)); then
  echo "An area includes only its own headers and those of earlier areas (docs/architecture.md)." >&2
  status=1
fi
exit $status
