#!/bin/sh
# CPU time per page move in the real editor under Xvfb (the xcb platform,
# as on a desktop), on the generated project (see generate.h) in a game
# folder of its own with every picture present (make_pictures.cpp). Each
# run starts the editor on the project, lets it settle, and then sends
# MOVES presses of Ctrl+Right (pages not shown before), then MOVES presses
# back and forth over the last four pages (three Ctrl+Left, three
# Ctrl+Right: pages whose pictures are held), 100 ms apart, and last
# MOVES presses of Ctrl+F11, a key the editor does nothing with: what the
# window system and the toolkit spend on the four key events of one
# press before the editor does anything, included in both moves. The CPU
# comes from the process's own counters (/proc: the whole process, all
# threads, and the window's thread alone), less what the idle editor spends
# in the same time. Prints the medians over the runs with their ranges, in
# milliseconds per move.
#
#   bench/page_moves.sh [BUILD_FOLDER] [RUNS] [PAGES] [MOVES]
#
# Defaults: build, 5 runs, 10000 pages (30,001 rows), 60 moves (a multiple
# of 6). Needs Xvfb
# and xdotool.
set -e
build="${1:-build}"
runs="${2:-5}"
pages="${3:-10000}"
moves="${4:-60}"
editor="$build/game/kestrel"
make="$build/bench/kestrel_make_project"
pictures="$build/bench/kestrel_make_pictures"
for program in "$editor" "$make" "$pictures"; do
  [ -x "$program" ] || { echo "page_moves: $program is missing (build with the benchmarks)" >&2; exit 2; }
done
for tool in xdotool; do
  command -v "$tool" >/dev/null || { echo "page_moves: $tool is missing" >&2; exit 2; }
done

bench=page_moves
. "$(dirname "$0")/display.sh"

# A game folder of its own: the editor copied into it, so that it works
# from there, with the project and its pictures.
game="$scratch/game"
mkdir -p "$game/bgm" "$game/se" "$game/xml" "$game/img"
cp "$editor" "$game/kestrel"
"$make" "$pages" "$game/project.kps"
"$pictures" "$game" 2>/dev/null

hz=$(getconf CLK_TCK)
# CPU of the whole process (all threads) and of its main thread, in
# microseconds.
cpu_us() {
  awk -v hz="$hz" '{ sub(/^.*\) /, ""); printf "%d\n", ($12 + $13) * 1000000 / hz }' "/proc/$1/stat"
}
gui_us() { awk '{ printf "%d\n", $1 / 1000 }' "/proc/$1/task/$1/schedstat"; }
now_us() { echo $(( $(date +%s%N) / 1000 )); }

# Waits until the editor spent no CPU for a second.
settle() {
  last=$(cpu_us "$1") ticks=0
  while :; do
    sleep 1
    c=$(cpu_us "$1")
    [ $((c - last)) -lt 20000 ] && break
    last=$c ticks=$((ticks + 1))
    [ "$ticks" -lt 120 ] || { echo "page_moves: the editor did not settle" >&2; exit 1; }
  done
}

# The KEYS sequence REPEAT times; prints "process_us gui_us wall_us".
press() {
  repeat=$1
  shift
  p0=$(cpu_us "$editor_pid"); g0=$(gui_us "$editor_pid"); t0=$(now_us)
  xdotool key --delay 100 --repeat "$repeat" --repeat-delay 100 "$@"
  sleep 0.5
  p1=$(cpu_us "$editor_pid"); g1=$(gui_us "$editor_pid"); t1=$(now_us)
  echo "$((p1 - p0)) $((g1 - g0)) $((t1 - t0))"
}

: >"$scratch/results"
run=0
while [ "$run" -lt "$runs" ]; do
  home="$scratch/home"
  rm -rf "$home"
  mkdir -p "$home/runtime"
  chmod 700 "$home/runtime"
  HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_CACHE_HOME="$home/cache" \
    XDG_CONFIG_HOME="$home/config" "$game/kestrel" "$game/project.kps" >"$scratch/out" 2>&1 &
  editor_pid=$!
  window=$(xdotool search --sync --onlyvisible --name "project.kps" | head -n 1)
  settle "$editor_pid"
  xdotool windowfocus --sync "$window"
  sleep 0.5
  # The idle editor's own spending over the same time as one burst.
  p0=$(cpu_us "$editor_pid"); g0=$(gui_us "$editor_pid"); t0=$(now_us)
  sleep $(( (moves + 9) / 10 ))
  p1=$(cpu_us "$editor_pid"); g1=$(gui_us "$editor_pid"); t1=$(now_us)
  idle="$((p1 - p0)) $((g1 - g0)) $((t1 - t0))"
  forward=$(press "$moves" ctrl+Right)
  settle "$editor_pid"
  back=$(press $((moves / 6)) ctrl+Left ctrl+Left ctrl+Left ctrl+Right ctrl+Right ctrl+Right)
  settle "$editor_pid"
  nothing=$(press "$moves" ctrl+F11)
  echo "$idle $forward $back $nothing" | awk -v n="$moves" '{
    ip = $1 / $3; ig = $2 / $3
    printf "%.3f %.3f %.3f %.3f %.3f %.3f\n", ($4 - ip * $6) / n / 1000, ($5 - ig * $6) / n / 1000,
           ($7 - ip * $9) / n / 1000, ($8 - ig * $9) / n / 1000,
           ($10 - ip * $12) / n / 1000, ($11 - ig * $12) / n / 1000 }' >>"$scratch/results"
  kill "$editor_pid"
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=""
  run=$((run + 1))
done

# The median and the range of column $1.
stat() {
  cut -d' ' -f"$1" "$scratch/results" | sort -n | awk '{ v[NR] = $1 } END {
    m = int((NR + 1) / 2); med = NR % 2 ? v[m] : (v[m] + v[m + 1]) / 2
    printf "%6.2f (%.2f-%.2f)", med, v[1], v[NR] }'
}
echo "CPU ms per page move, $runs runs of $moves moves, $((pages * 3 + 1)) rows; median (range)"
printf '%-26s %-22s %s\n' "" "process" "window thread"
printf '%-26s %-22s %s\n' "new pages (Ctrl+Right)" "$(stat 1)" "$(stat 2)"
printf '%-26s %-22s %s\n' "pages seen (back, forth)" "$(stat 3)" "$(stat 4)"
printf '%-26s %-22s %s\n' "a key doing nothing" "$(stat 5)" "$(stat 6)"
