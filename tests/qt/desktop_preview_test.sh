#!/bin/sh
# The preview on a desktop display (X under Xvfb, with OpenGL), as authors
# see it, not the offscreen platform of the other Qt tests: F12 plays the
# project in the preview tab and the editor keeps running. The editor runs
# copied into the game folder with the preview module beside it, as an
# author may set a game up.
# usage: desktop_preview_test.sh PREVIEW_CHILD PREVIEW_MODULE PROGRAM_DIR FIXTURES
set -eu
child=$1
module=$2
program=$3
fixtures=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
game="$scratch/game"
mkdir -p "$game/bgp" "$game/cha" "$game/bgm" "$game/se" "$game/xml" "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
cp -r "$program/kpw.html" "$program/player" "$program/img" "$game/"
cp "$fixtures/kps/new-project.kps" "$game/story.kps"
cp "$child" "$module" "$game/"
status=0
HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/home/config" \
  XDG_DATA_HOME="$scratch/home/data" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$game/$(basename "$child")" "$game/story.kps" \
  2>"$scratch/errors" || status=$?
cat "$scratch/errors" >&2
[ "$status" -eq 0 ] || { echo "desktop preview test: the editor ended with $status" >&2; exit 1; }
# The OpenGL context the engine shares is made when the preview starts;
# Qt's warning that the attribute came late has no place on the terminal.
if grep -q "AA_ShareOpenGLContexts" "$scratch/errors"; then
  echo "desktop preview test: Qt warned about the shared OpenGL contexts" >&2
  exit 1
fi
[ -s "$game/xml/data.xml" ] || { echo "desktop preview test: nothing published" >&2; exit 1; }
