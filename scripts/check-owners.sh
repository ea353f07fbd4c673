#!/usr/bin/env bash
# Each table has one owner area; a statement naming a table outside its owner
# fails. Other areas call the owner's functions. The data layer works on every
# table by its schema (backup, copy, upgrade) and is exempt.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "${ARV_OWNERS_ROOT:-$ROOT}"

# area folder under src/ -> the tables it owns
declare -A OWNS=(
  [personnel]="bm gzxx rylx zgxx lg jsgz jjgz"
  [production]="cpzz td tdfp txsz gzjd gzjh lggz"
  [trade]="cgsq spck sprk spzrk spps cprk cpzrk xs psdj cb"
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
exit $status
