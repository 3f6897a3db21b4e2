#!/bin/sh
# The preview's times and memory in the real editor under Xvfb (the xcb
# platform, as on a desktop): F12 until the player page is in, the first
# time (the web engine starts) and later, and the whole process tree after
# the first preview (kestrel_preview_timing). Each run is a fresh editor
# with a fresh user folder on a new project in a game folder of its own.
# Prints the medians over the runs with their ranges.
#
#   bench/first_preview.sh [BUILD_FOLDER] [RUNS]
#
# Defaults: build, 5 runs. Needs Xvfb.
set -e
build="${1:-build}"
runs="${2:-5}"
timing="$build/bench/kestrel_preview_timing"
module="$build/lib/kestrel/kestrel_preview.so"
program="$build/game"
root=$(cd "$(dirname "$0")/.." && pwd)
for file in "$timing" "$module" "$program/kpw.html"; do
  [ -e "$file" ] || { echo "first_preview: $file is missing (build with the benchmarks)" >&2; exit 2; }
done

bench=first_preview
. "$(dirname "$0")/display.sh"

game="$scratch/game"
mkdir -p "$game/bgp" "$game/cha" "$game/bgm" "$game/se" "$game/xml"
cp -r "$program/kpw.html" "$program/player" "$program/img" "$game/"
cp "$root/tests/fixtures/kps/new-project.kps" "$game/story.kps"
cp "$timing" "$module" "$game/"
: >"$scratch/all"
run=0
while [ "$run" -lt "$runs" ]; do
  home="$scratch/home$run"
  mkdir -p "$home/runtime"
  chmod 700 "$home/runtime"
  HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home/config" \
    XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    "$game/kestrel_preview_timing" "$game/story.kps" >"$scratch/out" 2>"$scratch/err" || {
    echo "first_preview: the editor failed:" >&2
    cat "$scratch/err" >&2
    exit 1
  }
  cat "$scratch/out" >>"$scratch/all"
  run=$((run + 1))
done

# The median and the range of the numbers after LABEL.
figure() {
  grep "^$1" "$scratch/all" | awk -v f="$2" '{ print $f }' | sort -n | awk '{ v[NR] = $1 } END {
    m = int((NR + 1) / 2); med = NR % 2 ? v[m] : (v[m] + v[m + 1]) / 2
    printf "%8.1f (%.1f-%.1f)", med, v[1], v[NR] }'
}
echo "the preview, $runs runs; median (range)"
echo "first F12 to the player page, ms     $(figure "first F12 to" 8)"
echo "  of which the window was held, ms   $(figure "first F12, window" 6)"
echo "later F12 to the player page, ms     $(figure "later F12" 8)"
echo "process tree after the first: RSS MB $(figure "process tree" 11)"
echo "                              PSS MB $(figure "process tree" 14)"
echo "                           processes $(figure "process tree" 8)"
