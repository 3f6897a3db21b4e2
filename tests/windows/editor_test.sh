#!/bin/sh
# The Windows editor under Wine on Xvfb, from the portable folder: a
# project with a Japanese name in a game folder with a Japanese name, with
# materials of Japanese names, is opened, saved, published and exported;
# the files it writes are checked (the published ones against the Linux
# kestrel-cli's) and a screenshot of the window is kept. Then the installer
# installs silently, the installed editor starts, and the uninstaller
# removes it and nothing else.
#
#   editor_test.sh PACKAGE_FOLDER EDITOR_CHILD SETUP.exe LINUX_CLI FIXTURES SHOT.png
# (Wine is set up by the caller: $wine, $WINEPREFIX, $WINEPATH.)
set -e
package=$1 child=$2 setup=$3 linux_cli=$4 fixtures=$5 shot=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The player page opened in the default browser stays closed under test.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winebrowser.exe="

top="$work/作品フォルダ"
mkdir -p "$top"
cp -r "$package" "$top/KestrelPageWork"
program="$top/KestrelPageWork/program"
game="$top/ゲーム"
cp -r "$program/template" "$game"
cp "$child" "$program/"
convert -size 64x64 xc:'#3070c0' "$game/bgp/二人.jpg"
convert -size 32x48 xc:'#c03030' "$game/cha/勇者.png"
convert -size 64x64 xc:'#208040' "$game/bgp/amp.jpg"
iconv -f CP932 -t UTF-8 "$fixtures/publish/special-chars/project.kps" |
  sed 's/hero\.png/勇者.png/g; s/tj\.jpg/二人.jpg/g' | iconv -f UTF-8 -t CP932 >"$game/物語.kps"
cp "$game/物語.kps" "$work/original.kps"
touch -d '2001-01-01' "$game/物語.kps"
mkdir -p "$work/書き出し"
listing() { (cd "$1" && find . -maxdepth 1 | sort); }
before=$(listing "$game")

status=0
KESTREL_SMOKE_EXPORT="Z:$work/書き出し/ゲーム" KESTREL_SMOKE_SHOT="Z:$shot" \
  timeout 180 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$wine" "$program/$(basename "$child")" "Z:$game/物語.kps" >"$work/editor.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/editor.log"; fail "the editor ended with $status"; }

# Saved in place: the same bytes, a new write, and no twin under another name.
cmp -s "$game/物語.kps" "$work/original.kps" || fail "saving changed the project's bytes"
[ "$(stat -c %Y "$game/物語.kps")" -gt "$(date -d 2002-01-01 +%s)" ] || fail "the project was not saved"
[ "$(listing "$game")" = "$before" ] || fail "files appeared in the game folder: $(listing "$game")"
# Published as the Linux build publishes.
linux_game="$work/linux"
cp -r "$program/template" "$linux_game"
cp "$game/bgp/二人.jpg" "$game/bgp/amp.jpg" "$linux_game/bgp/" && cp "$game/cha/勇者.png" "$linux_game/cha/"
cp "$work/original.kps" "$linux_game/物語.kps"
"$linux_cli" publish "$linux_game/物語.kps" --folder "$linux_game"
diff -r "$game/xml" "$linux_game/xml" || fail "the editor published other bytes than kestrel-cli on Linux"
# Exported with the materials.
for file in kpw.html index.html xml/data.xml bgp/二人.jpg cha/勇者.png; do
  [ -s "$work/書き出し/ゲーム/$file" ] || fail "the export has no $file"
done
[ -s "$shot" ] || fail "no screenshot"
echo "The editor under Wine: opened, saved, published and exported 物語.kps in 作品フォルダ/ゲーム"

# The installer, silently for this user; the installed editor starts and
# keeps running (it asks for a game folder, which nobody answers) until it
# is ended; the uninstaller leaves the author's files alone.
"$wine" "$setup" /S
installed="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/KestrelPageWork"
[ -f "$installed/program/kestrel.exe" ] || fail "nothing installed at $installed"
[ -f "$installed/program/translations/qtbase_ja.qm" ] || fail "the installation has no translations"
mkdir -p "$installed/作品"
echo mine >"$installed/作品/物語.kps"
status=0
timeout 15 xvfb-run -a "$wine" "$installed/program/kestrel.exe" >"$work/installed.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$work/installed.log"; fail "the installed editor ended by itself with $status"; }
/usr/lib/wine/wineserver64 -k 2>/dev/null || true
# The uninstaller runs on from a copy of itself; the server's end waits for it.
"$wine" "$installed/uninstall.exe" /S
/usr/lib/wine/wineserver64 -w
[ ! -e "$installed/program" ] || fail "the uninstaller left the program"
[ ! -e "$installed/uninstall.exe" ] || fail "the uninstaller left itself"
[ "$(cat "$installed/作品/物語.kps")" = mine ] || fail "the uninstaller removed the author's file"
echo "The installer: installed silently, the editor started, the uninstaller removed it"
