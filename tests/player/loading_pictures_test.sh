#!/bin/sh
# The default loading pictures: made as JPEGs of 640 x 480 where missing, an
# author's own picture left as it is.
#   loading_pictures_test.sh PROGRAM
set -e
program="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "loading pictures: $*" >&2; exit 1; }

"$program" "$scratch/img" || fail "first run failed"
for f in loading.jpg load_complete.jpg; do
  [ "$(head -c 3 "$scratch/img/$f" | od -An -tx1 | tr -d ' \n')" = "ffd8ff" ] || fail "$f is not a JPEG"
  # The frame header holds height and width (480 = 01e0, 640 = 0280).
  od -An -tx1 -v "$scratch/img/$f" | tr -d ' \n' | grep -q "ffc000110801e00280" || fail "$f is not 640 x 480"
done

printf 'my own picture' > "$scratch/img/loading.jpg"
rm "$scratch/img/load_complete.jpg"
"$program" "$scratch/img" || fail "second run failed"
[ "$(cat "$scratch/img/loading.jpg")" = "my own picture" ] || fail "the author's picture was replaced"
[ -s "$scratch/img/load_complete.jpg" ] || fail "the missing picture was not made"
ls -A "$scratch/img" | grep -qv '\.jpg$' && fail "temporary files left behind"
echo "loading pictures test passed"
