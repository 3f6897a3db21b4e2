#!/bin/sh
# kestrel-cli.exe under Wine writes the bytes the Linux build writes: check,
# convert, publish and export of the publishing fixtures, each project also
# under a Japanese name in a game folder with a Japanese name, with
# materials of Japanese names.
#
#   cli_bytes_test.sh LINUX_CLI WINDOWS_CLI FIXTURES PLAYER_FOLDER
# (Wine is set up by the caller: $wine, $WINEPREFIX, $WINEPATH.)
set -e
linux_cli=$1 windows_cli=$2 fixtures=$3 player=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
windows() { "$wine" "$windows_cli" "$@"; }
# A game folder with the player page and the materials the projects name.
make_game() {
  mkdir -p "$1/bgp" "$1/cha" "$1/bgm" "$1/se" "$1/xml" "$1/img"
  cp "$player/kpw.html" "$1/" && cp -r "$player/player" "$1/"
  for file in hero.png 勇者.png; do printf 'png %s' "$file" >"$1/cha/$file"; done
  for file in tj.jpg 二人.jpg amp.jpg; do printf 'jpg %s' "$file" >"$1/bgp/$file"; done
}
compare() {  # WHAT A B
  if ! diff -r "$2" "$3" >"$scratch/diff" 2>&1; then
    echo "FAIL: $1 differs between Linux and Windows:"; sed 's/^/  /' "$scratch/diff" | head -20
    failed=1
  fi
}
cases=0
for project in "$fixtures"/publish/*/project.kps; do
  name=$(basename "$(dirname "$project")")
  for form in plain japanese; do
    cases=$((cases + 1))
    for side in linux windows; do
      if [ "$form" = plain ]; then dir="$scratch/$side/$name/game" kps="project.kps"
      else dir="$scratch/$side/$name/作品フォルダ/ゲーム" kps="物語.kps"; fi
      make_game "$dir"
      if [ "$form" = plain ]; then cp "$project" "$dir/$kps"
      else iconv -f CP932 -t UTF-8 "$project" | sed 's/hero\.png/勇者.png/g; s/tj\.jpg/二人.jpg/g' |
             iconv -f UTF-8 -t CP932 >"$dir/$kps"; fi
      [ -f "$(dirname "$project")/options.txt" ] && cp "$(dirname "$project")/options.txt" "$dir/"
      if [ $side = linux ]; then run="$linux_cli"; at=""; else run=windows; at="Z:"; fi
      out="$scratch/$side-$name-$form"
      mkdir -p "$out"
      set +e
      $run check "$at$dir/$kps" >"$out/check.out" 2>"$out/check.err"
      echo $? >"$out/check.status"
      $run convert "$at$dir/$kps" "$at$out/converted.kps" >/dev/null 2>"$out/convert.err"
      echo $? >"$out/convert.status"
      $run publish "$at$dir/$kps" --folder "$at$dir" >/dev/null 2>"$out/publish.err"
      echo $? >"$out/publish.status"
      $run export "$at$dir/$kps" "$at$out/exported" --folder "$at$dir" >/dev/null 2>"$out/export.err"
      echo $? >"$out/export.status"
      set -e
      cp -r "$dir/xml" "$out/xml"
      # The messages and the export's marker name the folders, which differ
      # by the drive letter and the side.
      for err in "$out"/*.err "$out"/*.out "$out"/exported/.kestrel-export; do
        [ -f "$err" ] && sed -i "s|Z:||g; s|$scratch/$side|ROOT|g" "$err"
      done
    done
    compare "$name ($form)" "$scratch/linux-$name-$form" "$scratch/windows-$name-$form"
    # Every project converts and publishes; the one whose materials all lie
    # in the folder (with Japanese names in the Japanese form) exports too.
    steps="convert publish"
    [ "$name" = special-chars ] && steps="$steps export"
    for step in $steps; do
      [ "$(cat "$scratch/linux-$name-$form/$step.status")" = 0 ] ||
        { echo "FAIL: $step of $name ($form) failed on Linux"; failed=1; }
    done
  done
done
echo "kestrel-cli under Wine: $cases projects compared"
exit $failed
