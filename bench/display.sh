# Sourced by the benchmarks of the real editor: a scratch folder, a display
# of their own (Xvfb picks a free number and writes it to fd 3) on the xcb
# platform, as on a desktop, and a clean-up that stops the editor
# ($editor_pid, when set), the display and removes the folder. The caller
# sets $bench, the name its messages start with.
command -v Xvfb >/dev/null || { echo "$bench: Xvfb is missing" >&2; exit 2; }
scratch=$(mktemp -d)
xvfb=""
editor_pid=""
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$scratch/display" 2>/dev/null &
xvfb=$!
i=0
while [ ! -s "$scratch/display" ] && [ "$i" -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$scratch/display" ] || { echo "$bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$scratch/display")"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
