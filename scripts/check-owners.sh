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

# The order of the areas: the level of a file by its path under src/.
level() {
  local dir=${1%%/*} file=${1#*/}
  case $dir in
    data) echo 0 ;;
    widgets | reports | qr) echo 1 ;;
    finance) [[ $file == cost_* ]] && echo 8 || echo 2 ;;
    partners) echo 3 ;;
    personnel) [[ $file == temp_wage* ]] && echo 8 || echo 4 ;;
    stock) echo 5 ;;
    production) echo 6 ;;
    sales) echo 7 ;;
    maintenance | office) echo 9 ;;
    shell) echo 10 ;;
    tools) echo 11 ;;
    apps) echo 12 ;;
    *) echo -1 ;;
  esac
}
order=0
while IFS=: read -r file line target; do
  from=$(level "${file#src/}")
  to=$(level "$target")
  if ((from >= 0 && to > from)); then
    echo "$file:$line: includes $target, which comes after it in the order of the areas" >&2
    order=1
  fi
done < <(grep -rnoE '^#include "[a-z_]+/[^"]+"' src --include='*.cpp' --include='*.h' | sed -E 's/:#include "([^"]+)"$/:\1/')
if ((order)); then
  echo "An area includes only its own headers and those of earlier areas (docs/architecture.md)." >&2
  status=1
fi
exit $status
