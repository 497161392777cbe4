#!/usr/bin/env bash
# vescat-classify on a plant list of 100,000 and 200,000 rows beside what a user would otherwise
# run on the same file in the same run: pandas read_csv and Python's csv module (the read alone,
# in the process), cat; for XLSX, LibreOffice headless converting it to CSV, and unzip -p. Each
# peer is skipped with its reason where it is not installed. Time is the median of 5 runs, memory
# the peak resident set (/usr/bin/time).
#   bench/list_peers.sh BUILD-FOLDER
set -euo pipefail
build=$1
classify="$build/list/vescat-classify"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
median_ms() { # command...: the median wall time of 5 runs, in ms
  local t=()
  for _ in 1 2 3 4 5; do
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    local end=$EPOCHREALTIME
    t+=($(((${end/[.,]/} - ${start/[.,]/}) / 1000)))
  done
  printf '%s\n' "${t[@]}" | sort -n | sed -n 3p
}
peak_mb() { { /usr/bin/time -f %M "$@" 2>&1 >/dev/null || true; } | tail -1 | awk '{ printf "%.0f", $1 / 1024 }'; }
# The system's Python, where Debian's python3-pandas goes (a Python of the user's own may lack it).
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
have_pandas=yes
"$py" -c 'import pandas' 2>/dev/null || have_pandas="skipped: python3-pandas is not installed"
soffice=$(command -v soffice || command -v libreoffice || true)
# The larger list stays inside the row bound that counts the header row too.
for rows in 100000 199990; do
  csv="$work/plant-$rows.csv"
  xlsx="$work/plant-$rows.xlsx"
  "$build/bench/list_bench" --write-plant "$rows" "$csv" "$xlsx"
  echo "== vescat-classify, $rows rows ($(($(stat -c %s "$csv") / 1024)) KiB CSV, $(($(stat -c %s "$xlsx") / 1024)) KiB XLSX)"
  "$classify" --no-media "$csv" -o "$work/out.csv" >/dev/null 2>&1 || echo "ListPeer vescat-classify refused the CSV (exit $?)"
  ours=$(median_ms "$classify" --no-media "$csv" -o "$work/out.csv")
  ours_mb=$(peak_mb "$classify" --no-media "$csv" -o "$work/out.csv")
  echo "ListPeer CSV -> CSV: vescat-classify $ours ms, peak $ours_mb MB"
  if [ "$have_pandas" = yes ]; then
    read -r pt pm < <("$py" - "$csv" <<'PY'
import resource, sys, time, pandas
t = time.perf_counter(); pandas.read_csv(sys.argv[1], encoding="utf-8-sig")
print(round((time.perf_counter() - t) * 1000), round(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024))
PY
)
    awk -v o="$ours" -v p="$pt" -v m="$pm" 'BEGIN { printf "ListPeer   pandas read_csv alone %d ms (process peak %d MB): vescat %.2f x its time\n", p, m, o / p }'
  else
    echo "ListPeer   pandas read_csv $have_pandas"
  fi
  read -r ct cm < <("$py" - "$csv" <<'PY'
import csv, resource, sys, time
t = time.perf_counter()
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f))
print(round((time.perf_counter() - t) * 1000), round(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024))
PY
)
  awk -v o="$ours" -v p="$ct" -v m="$cm" 'BEGIN { printf "ListPeer   Python csv module alone %d ms (process peak %d MB): vescat %.2f x its time\n", p, m, o / (p > 0 ? p : 1) }'
  echo "ListPeer   cat $(median_ms cat "$csv") ms"
  # The same list as Chinese Excel saves "CSV (逗号分隔)": GB18030 without a mark.
  if command -v iconv >/dev/null; then
    gb="$work/plant-$rows-gb.csv"
    tail -c +4 "$csv" | iconv -f UTF-8 -t GB18030 >"$gb"
    gt=$(median_ms "$classify" --no-media "$gb" -o "$work/out.csv")
    echo "ListPeer GB18030 CSV -> CSV: vescat-classify $gt ms, peak $(peak_mb "$classify" --no-media "$gb" -o "$work/out.csv") MB"
    if [ "$have_pandas" = yes ]; then
      pt=$("$py" - "$gb" <<'PY'
import sys, time, pandas
t = time.perf_counter(); pandas.read_csv(sys.argv[1], encoding="gb18030")
print(round((time.perf_counter() - t) * 1000))
PY
)
      awk -v o="$gt" -v p="$pt" 'BEGIN { printf "ListPeer   pandas read_csv alone %d ms: vescat %.2f x its time\n", p, o / p }'
    fi
  else
    echo "ListPeer GB18030 skipped: iconv is not installed"
  fi
  ours=$(median_ms "$classify" --no-media "$xlsx" -o "$work/out.csv")
  ours_mb=$(peak_mb "$classify" --no-media "$xlsx" -o "$work/out.csv")
  echo "ListPeer XLSX -> CSV: vescat-classify $ours ms, peak $ours_mb MB"
  if [ -n "$soffice" ]; then
    lo=$(median_ms "$soffice" --headless --convert-to csv --outdir "$work/lo" "$xlsx")
    awk -v o="$ours" -v p="$lo" 'BEGIN { printf "ListPeer   LibreOffice headless xlsx -> csv %d ms: vescat %.2f x its time\n", p, o / p }'
  else
    echo "ListPeer   LibreOffice headless skipped: libreoffice-calc-nogui is not installed"
  fi
  if command -v unzip >/dev/null; then
    echo "ListPeer   unzip -p $(median_ms unzip -p "$xlsx") ms"
  else
    echo "ListPeer   unzip skipped: unzip is not installed"
  fi
done
