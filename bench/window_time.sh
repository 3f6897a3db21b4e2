#!/bin/sh
# Time from starting the real editor with a long project on its command line
# to its window being on the screen (Xvfb, the xcb platform), and to the
# project being in (the window's title names it). Median and range of RUNS.
#
#   bench/window_time.sh BUILD [RUNS] [PAGES]      (defaults: 5, 100000)
set -e
build="${1:?usage: bench/window_time.sh BUILD [RUNS] [PAGES]}"
runs="${2:-5}"
pages="${3:-100000}"
editor="$build/game/kestrel"
make="$build/bench/kestrel_make_project"
for program in "$editor" "$make" xdotool; do
  command -v "$program" >/dev/null || { echo "window_time: $program is missing" >&2; exit 2; }
done

bench=window_time
. "$(dirname "$0")/display.sh"

project="$scratch/long.kps"
"$make" "$pages" "$project"

now_ms() { date +%s%3N; }
shown=""
loaded=""
run=0
while [ "$run" -lt "$runs" ]; do
  home="$scratch/home$run"
  mkdir -p "$home/run"
  chmod 700 "$home/run"
  start=$(now_ms)
  HOME="$home" XDG_RUNTIME_DIR="$home/run" "$editor" "$project" >/dev/null 2>&1 &
  editor_pid=$!
  # xdotool's own --sync looks only every half second; look every 10 ms.
  until xdotool search --onlyvisible --name "Kestrel Page Work" >/dev/null 2>&1; do sleep 0.01; done
  shown="$shown $(( $(now_ms) - start ))"
  until xdotool search --onlyvisible --name "long.kps" >/dev/null 2>&1; do sleep 0.01; done
  loaded="$loaded $(( $(now_ms) - start ))"
  kill "$editor_pid"
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=""
  run=$((run + 1))
done

summary() {
  printf '%s\n' $1 | sort -n | awk '{ v[NR] = $1 } END { printf "%d ms (%d-%d)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
echo "rows $((pages * 3 + 1)): window shown $(summary "$shown"), project in $(summary "$loaded")"
