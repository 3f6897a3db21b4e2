#!/bin/sh
# Measures the resident memory of the real editor under Xvfb (the xcb
# platform, as on a desktop): started empty and started on the generated
# project (see generate.h), several runs each. A run waits until the
# editor's resident size has not changed for two seconds (the window is up
# and the project loaded), then reads VmRSS and VmHWM from /proc; the
# medians are printed in MB.
#
#   bench/editor_memory.sh [BUILD_FOLDER] [RUNS] [PAGES]
#
# Defaults: build, 5 runs, 10000 pages of three sections (30,001 rows).
# Needs Xvfb (package xvfb).
set -e
build="${1:-build}"
runs="${2:-5}"
pages="${3:-10000}"
editor="$build/game/kestrel"
make="$build/bench/kestrel_make_project"
for program in "$editor" "$make"; do
  [ -x "$program" ] || { echo "editor_memory: $program is missing (build with the benchmarks)" >&2; exit 2; }
done

bench=editor_memory
. "$(dirname "$0")/display.sh"

project="$scratch/project.kps"
"$make" "$pages" "$project"

status_kb() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$2/status" 2>/dev/null; }

# One run: writes "rss_kb hwm_kb" to $scratch/result once the editor has
# settled.
measure() {
  home="$scratch/home"
  rm -rf "$home"
  mkdir -p "$home/runtime"
  chmod 700 "$home/runtime"
  HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_CACHE_HOME="$home/cache" \
    XDG_CONFIG_HOME="$home/config" "$editor" "$@" >"$scratch/out" 2>&1 &
  editor_pid=$!
  last=0 same=0 ticks=0
  while [ "$same" -lt 8 ]; do
    sleep 0.25
    rss=$(status_kb VmRSS "$editor_pid")
    if [ -z "$rss" ]; then
      echo "editor_memory: the editor stopped early:" >&2
      cat "$scratch/out" >&2
      exit 1
    fi
    if [ "$rss" = "$last" ]; then same=$((same + 1)); else same=0; last=$rss; fi
    ticks=$((ticks + 1))
    [ "$ticks" -lt 480 ] || { echo "editor_memory: the editor did not settle" >&2; exit 1; }
  done
  echo "$rss $(status_kb VmHWM "$editor_pid")" >"$scratch/result"
  kill "$editor_pid"
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=""
}

median() { sort -n | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); if (NR % 2) print v[m]; else print (v[m] + v[m + 1]) / 2 }'; }

printf '%-8s %8s %10s %10s\n' editor rows "RSS MB" "HWM MB"
for case in empty project; do
  : >"$scratch/rss" ; : >"$scratch/hwm"
  i=0
  while [ "$i" -lt "$runs" ]; do
    if [ "$case" = empty ]; then measure; else measure "$project"; fi
    r=$(cat "$scratch/result")
    echo "${r% *}" >>"$scratch/rss"
    echo "${r#* }" >>"$scratch/hwm"
    i=$((i + 1))
  done
  rows=1
  [ "$case" = project ] && rows=$((pages * 3 + 1))
  awk -v c="$case" -v rows="$rows" -v rss="$(median <"$scratch/rss")" -v hwm="$(median <"$scratch/hwm")" \
    'BEGIN { printf "%-8s %8d %10.1f %10.1f\n", c, rows, rss / 1024, hwm / 1024 }'
done
