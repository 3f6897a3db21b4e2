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
# Work an author saved in the build's program folder, which must stay out
# of the installation.
planted="$build/game/zz-install-check-$$.kps"
trap 'rm -rf "$scratch" "$planted"' EXIT
prefix="$scratch/prefix"
fail() { echo "install test: $*" >&2; exit 1; }
echo "KestrelPageWork0.90" >"$planted"

cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.kestrelpagework.KestrelPageWork
for file in bin/kestrel bin/kestrel-cli \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/mime/packages/$id.xml share/icons/hicolor/scalable/apps/$id.svg \
    share/kestrel/game/bgp share/kestrel/game/cha share/kestrel/game/bgm \
    share/kestrel/game/se share/kestrel/game/xml share/kestrel/game/img; do
  [ -e "$prefix/$file" ] || fail "missing $file"
done
# The folder new game folders are made from holds the player page and its
# files, the loading pictures and empty material folders, and nothing else.
template="$prefix/share/kestrel/game"
want=$(
  {
    printf '%s\n' . ./kpw.html ./player ./img ./img/loading.jpg ./img/load_complete.jpg \
      ./bgp ./cha ./bgm ./se ./xml
    (cd "$source/player" && find ./player -type f)
  } | sort
)
printf '%s\n' "$want" >"$scratch/want"
(cd "$template" && find . | sort) >"$scratch/got"
diff "$scratch/want" "$scratch/got" >"$scratch/diff" || fail "game template differs: $(cat "$scratch/diff")"
cmp -s "$template/kpw.html" "$source/player/kpw.html" || fail "player page differs"
for picture in loading.jpg load_complete.jpg; do
  [ -s "$template/img/$picture" ] || fail "empty $picture"
done

# Documents: the copyright, and a manual page of kestrel-cli.
[ -s "$prefix/share/doc/kestrel-page-work/copyright" ] || fail "no copyright file"
grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  "$prefix/share/doc/kestrel-page-work/copyright" || fail "copyright not machine-readable"
manual="$prefix/share/man/man1/kestrel-cli.1.gz"
[ -s "$manual" ] || fail "no manual page"
gzip -dc "$manual" | grep -q '^\.TH KESTREL-CLI 1' || fail "manual page has no title"
if command -v man >/dev/null 2>&1; then
  MANWIDTH=80 man -l "$manual" 2>/dev/null | grep -q -- "--start-page" || fail "manual does not render"
fi

# The installed kestrel-cli explains itself in Japanese, with its option names.
help=$("$prefix/bin/kestrel-cli" --help) || fail "--help failed"
for part in "使い方" "kestrel-cli publish PROJECT [--folder DIR] [--start-page N]" \
    "kestrel-cli export PROJECT DIR [--title TEXT] [--folder PROGRAMDIR]" "kestrel-cli report PROJECT" "kestrel-cli find PROJECT TEXT" "kestrel-cli check PROJECT" \
    "kestrel-cli convert INPUT OUTPUT.kps" "--help" "ゲーム書き出し"; do
  printf '%s' "$help" | grep -qF -- "$part" || fail "help lacks '$part'"
done
if printf '%s' "$help" | grep -q "Writes a game folder\|Publishes PROJECT\|Runs the editor\|Prints the story\|Prints every match"; then
  fail "help still in English"
fi
# Every command and option the help names is in the manual page too.
for word in $(printf '%s\n' "$help" | sed -n 's/^  kestrel-cli \([a-z]*\).*/\1/p' | sort -u) \
    $(printf '%s\n' "$help" | grep -o -- '--[a-z-]*' | sort -u); do
  gzip -dc "$manual" | sed 's/\\-/-/g' | grep -q -- "$word" || fail "manual page lacks $word"
done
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
    ./usr/share/mime/packages/$id.xml ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/doc/kestrel-page-work/copyright ./usr/share/man/man1/kestrel-cli.1.gz \
    ./usr/share/kestrel/game/kpw.html ./usr/share/kestrel/game/img/loading.jpg; do
  echo "$contents" | grep -q " $file\$" || fail "package lacks $file"
done
echo "$contents" | grep -q "/kestrel/kestrel_preview.so\$" || fail "package lacks the preview module"
if echo "$contents" | grep -q "zz-install-check"; then fail "package holds the author's work"; fi
echo "install test passed"
