#!/bin/sh
# Installs the build into a fresh prefix and uses the installed programs the
# way an author's machine would: the desktop files are in place and valid,
# and the installed kestrel-cli, which has no material folders beside it,
# works in the game folder of the project it is given.
# usage: install_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.kestrelpagework.KestrelPageWork
for file in bin/kestrel bin/kestrel-cli \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/mime/packages/$id.xml share/icons/hicolor/scalable/apps/$id.svg \
    share/kestrel/game/bgp share/kestrel/game/cha share/kestrel/game/bgm \
    share/kestrel/game/se share/kestrel/game/xml share/kestrel/game/img; do
  [ -e "$prefix/$file" ] || fail "missing $file"
done
# What the build put beside the program (the player page and its files)
# goes into the folder new game folders are made from.
if [ -e "$build/game/kpw.html" ]; then
  [ -e "$prefix/share/kestrel/game/kpw.html" ] || fail "player page not installed"
fi
[ ! -e "$prefix/share/kestrel/game/kestrel" ] || fail "the program is in the game template"
# The editor loads the preview's web engine from a module of its own.
[ -n "$(find "$prefix/lib"* -path '*/kestrel/kestrel_preview.so')" ] || fail "preview module not installed"
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "metainfo does not validate"
grep -q "<glob pattern=\"\*.kps\"" "$prefix/share/mime/packages/$id.xml" || fail "no .kps type"
grep -q "<glob pattern=\"\*.kpw\"" "$prefix/share/mime/packages/$id.xml" || fail "no .kpw type"

# A game folder of the author's, away from the program.
game="$scratch/my game"
mkdir -p "$game/bgp" "$game/cha" "$game/bgm" "$game/se" "$game/xml" "$game/img"
cp "$source/tests/fixtures/publish/text-4/project.kps" "$game/story.kps"
(cd "$scratch" && "$prefix/bin/kestrel-cli" publish "$game/story.kps") || fail "publish failed"
cmp -s "$game/xml/data.xml" "$source/tests/fixtures/publish/text-4/expected/data.xml" ||
  fail "published data.xml differs from the editor's"
[ ! -e "$prefix/bin/xml" ] || fail "published beside the program"
"$prefix/bin/kestrel-cli" check "$game/story.kps" >/dev/null || fail "check failed"

# Without a game folder anywhere, publishing says where it looked.
mkdir "$scratch/loose"
cp "$game/story.kps" "$scratch/loose/story.kps"
if "$prefix/bin/kestrel-cli" publish "$scratch/loose/story.kps" 2>"$scratch/err"; then
  fail "published without a game folder"
fi
grep -q "xml" "$scratch/err" || fail "no reason given: $(cat "$scratch/err")"
# The Debian package holds the same installation under /usr.
(cd "$build" && cpack --config CPackConfig.cmake -G DEB -B "$scratch/deb") >"$scratch/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$scratch/cpack.log")"
deb=$(ls "$scratch"/deb/kestrel-page-work_*.deb)
dpkg-deb -f "$deb" Package | grep -qx kestrel-page-work || fail "package name"
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/kestrel ./usr/bin/kestrel-cli ./usr/share/applications/$id.desktop \
    ./usr/share/mime/packages/$id.xml ./usr/share/metainfo/$id.metainfo.xml; do
  echo "$contents" | grep -q " $file\$" || fail "package lacks $file"
done
echo "$contents" | grep -q "/kestrel/kestrel_preview.so\$" || fail "package lacks the preview module"
echo "install test passed"
