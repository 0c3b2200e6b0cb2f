#!/usr/bin/env bash
# The installed game: installed_game_test.sh BUILD SOURCE VERSION CMAKE CASE runs one case (see the
# end of this file). "setup" installs the build into BUILD/tests/installed/root (prefix /usr) and
# "cleanup" removes it; the other cases run the installed launcher with a temporary HOME under
# the harness, with SDL's dummy drivers.
set -euo pipefail

BUILD=$1
SOURCE=$2
VERSION=$3
CMAKE=$4
CASE=$5
INSTALLED=$BUILD/tests/installed
ROOT=$INSTALLED/root
APP_ID=org.zentravo.zentravo

tmp=$(mktemp -d)
trap 'chmod -R u+rwX "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Every file and link below a directory with its size, mode and modification time.
snapshot() {
  find "$1" -mindepth 1 -printf '%P %y %s %m %T@\n' | LC_ALL=C sort
}
# The paths the data set's manifest lists.
manifest_paths() {
  sed 's/ [0-9]* [0-9a-f]*$//' "$1/MANIFEST.txt" | LC_ALL=C sort
}
# launch DIR HOME [VAR=value...] [-- ARG...]: runs the launcher of the tree DIR from $tmp/cwd with
# only the given environment; its output goes to $tmp/stdout and $tmp/stderr, its status to $status.
launch() {
  local tree=$1 home=$2 env_vars=() args=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    env_vars+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift && args=("$@")
  for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [ -n "${!v:-}" ] && env_vars+=("$v=${!v}")
  done
  mkdir -p "$tmp/cwd"
  status=0
  (cd "$tmp/cwd" && env -i ${home:+HOME="$home"} PATH=/usr/bin:/bin SDL_VIDEO_DRIVER=dummy SDL_AUDIO_DRIVER=dummy \
    "${env_vars[@]}" "$tree/usr/bin/zentravo" "${args[@]}" >"$tmp/stdout" 2>"$tmp/stderr") || status=$?
}
# play DIR HOME SCENARIO OUT [VAR=value...]: a harness run of a scenario file of tests/scenarios that
# must reach its end.
play() {
  local tree=$1 home=$2 scenario=$SOURCE/tests/scenarios/$3 out=$4
  shift 4
  rm -rf "$out"
  mkdir -p "$out"
  launch "$tree" "$home" ZV_HARNESS_SCRIPT="$scenario" ZV_HARNESS_OUTPUT="$out" "$@"
  [ "$status" = 0 ] || fail "the launcher ended with status $status:"$'\n'"$(cat "$tmp/stdout" "$tmp/stderr")"
}
building_line() {
  echo "zentravo: building the data set in $1 (a few seconds) ... done"
}
expect_stderr() {  # TEXT: standard error is exactly this
  [ "$(cat "$tmp/stderr")" = "$1" ] || fail "standard error holds:"$'\n'"$(cat "$tmp/stderr")"$'\n'"expected:"$'\n'"$1"
}
# A tree of the installation that a case may change.
own_copy() {
  cp -a "$ROOT" "$tmp/root"
}

setup() {
  rm -rf "$INSTALLED"
  mkdir -p "$INSTALLED"
  DESTDIR=$ROOT "$CMAKE" --install "$BUILD" --prefix /usr >"$INSTALLED/install.log"
  awk -v dest="$ROOT" '{ print dest $0 }' "$BUILD/install_manifest.txt" >"$INSTALLED/files.txt"
}

cleanup() {
  rm -rf "$INSTALLED"
}

# The first start builds the data set in ~/.local/share/zentravo and starts the game there, which
# runs to the main menu as the build's own game does; nothing else is written anywhere.
first_start_builds_the_data_set_and_plays() {
  local home=$tmp/home game=$tmp/home/.local/share/zentravo before
  mkdir -p "$home"
  before=$(snapshot "$ROOT")
  play "$ROOT" "$home" main_menu.scn "$tmp/out"
  expect_stderr "$(building_line "$game")"
  grep -qx '230 images, 230 ticks' "$tmp/stdout" || fail "no closing line of the harness:"$'\n'"$(cat "$tmp/stdout")"

  # The private SDL3 is the one the game loads.
  grep -qF "libSDL3.so.0 => $ROOT/usr/libexec/zentravo/../../lib/zentravo/libSDL3.so.0" <<<"$(env -i ldd "$ROOT/usr/libexec/zentravo/zentravo-game")" ||
    fail "the installed game does not load its own SDL3:"$'\n'"$(ldd "$ROOT/usr/libexec/zentravo/zentravo-game")"

  # The whole data set, the same as the build's, and the player's log beside it.
  cmp "$game/MANIFEST.txt" "$BUILD/data/MANIFEST.txt" || fail "the data set differs from the build's"
  "$ROOT/usr/libexec/zentravo/zentravo-data" --validate "$game" || fail "the data set does not validate"
  local others
  others=$(LC_ALL=C comm -23 <(find "$game" -type f -printf '%P\n' | LC_ALL=C sort) <(manifest_paths "$game"))
  [ "$others" = $'.zentravo-data.stamp\nDefault.fil\nMANIFEST.txt\nzentravo.lock' ] ||
    fail "files in the game's directory besides the data set:"$'\n'"$others"

  # Nothing outside the game's directory: not in HOME, not in the working directory, not in the
  # installation.
  local outside
  outside=$(find "$home" -mindepth 1 ! -path "$game" ! -path "$game/*" -printf '%P\n' | LC_ALL=C sort)
  [ "$outside" = $'.local\n.local/share' ] || fail "written in HOME outside the game's directory:"$'\n'"$outside"
  [ -z "$(ls -A "$tmp/cwd")" ] || fail "written in the working directory: $(ls -A "$tmp/cwd")"
  [ "$(snapshot "$ROOT")" = "$before" ] || fail "the installation changed"

  # The same run of the build's own game on a copy of that directory gives the same trace.
  cp -a "$game" "$tmp/ref"
  mkdir -p "$tmp/ref-out"
  (cd "$tmp/ref" && env -i PATH=/usr/bin:/bin SDL_VIDEO_DRIVER=dummy SDL_AUDIO_DRIVER=dummy \
    ZV_HARNESS_SCRIPT="$SOURCE/tests/scenarios/main_menu.scn" ZV_HARNESS_OUTPUT="$tmp/ref-out" \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} "$BUILD/zentravo" >/dev/null 2>&1) || fail "the build's game failed"
  cmp "$tmp/out/trace.txt" "$tmp/ref-out/trace.txt" || fail "the installed game's trace differs from the build's"
}

# After an upgrade (a builder of another date, newer or older) the next start builds the data set
# again: the damaged and missing files of the set come back, the player's files stay as they were.
# A start with the same builder leaves the set alone. XDG_DATA_HOME names the directory here.
upgrade_rebuilds_the_data_set_and_keeps_the_players_files() {
  own_copy
  local home=$tmp/home xdg=$tmp/xdg game=$tmp/xdg/zentravo builder=$tmp/root/usr/libexec/zentravo/zentravo-data
  mkdir -p "$home"
  # QUIT then YES: the game saves its settings.
  play "$tmp/root" "$home" alt_return_on_quit.scn "$tmp/out" XDG_DATA_HOME="$xdg"
  expect_stderr "$(building_line "$game")"
  [ -s "$game/zen_win.btz" ] || fail "the game wrote no settings file"
  mkdir -p "$game/GHOSTS"
  printf 'a ghost car' >"$game/GHOSTS/TOKYOBUL.GST"
  printf 'a screenshot' >"$game/KDR0.TGA"
  printf 'langue = en\n' >"$game/zentravo_recomp.ini"
  local players
  players=$(cd "$game" && md5sum zen_win.btz GHOSTS/TOKYOBUL.GST KDR0.TGA zentravo_recomp.ini)
  rm "$game/SYS.COL"
  printf 'damaged' >"$game/h_pan1.pic"

  touch -d "@$(($(stat -c %Y "$builder") + 3600))" "$builder"
  play "$tmp/root" "$home" main_menu.scn "$tmp/out" XDG_DATA_HOME="$xdg"
  expect_stderr "$(building_line "$game")"
  "$builder" --validate "$game" || fail "the rebuilt data set does not validate"
  cmp "$game/MANIFEST.txt" "$BUILD/data/MANIFEST.txt" || fail "the rebuilt data set differs from the build's"
  (cd "$game" && md5sum -c --quiet <<<"$players") || fail "the player's files changed"

  # The same builder: nothing is built, the set's files stay as they are.
  local manifest_time
  manifest_time=$(stat -c %Y.%y "$game/MANIFEST.txt")
  play "$tmp/root" "$home" main_menu.scn "$tmp/out" XDG_DATA_HOME="$xdg"
  expect_stderr ""
  [ "$(stat -c %Y.%y "$game/MANIFEST.txt")" = "$manifest_time" ] || fail "the data set was built again"

  # A builder older than the set (a package built before the last start) counts as another one.
  touch -d "@$(($(stat -c %Y "$game/MANIFEST.txt") - 86400))" "$builder"
  printf 'damaged' >"$game/h_pan1.pic"
  play "$tmp/root" "$home" main_menu.scn "$tmp/out" XDG_DATA_HOME="$xdg"
  expect_stderr "$(building_line "$game")"
  "$builder" --validate "$game" || fail "the rebuilt data set does not validate"
  (cd "$game" && md5sum -c --quiet <<<"$players") || fail "the player's files changed"
  [ -z "$(ls -A "$home")" ] || fail "written in HOME although XDG_DATA_HOME is set: $(ls -A "$home")"
}

# Two starts at once: one builds the data set, the other waits for it and builds nothing; the
# second game either runs or, while the first still holds the directory, stops and says so.
two_starts_at_once_build_once() {
  local home=$tmp/home game=$tmp/home/.local/share/zentravo pids=()
  mkdir -p "$home" "$tmp/cwd"
  for i in 1 2; do
    mkdir -p "$tmp/out$i"
    (cd "$tmp/cwd" && exec env -i HOME="$home" PATH=/usr/bin:/bin SDL_VIDEO_DRIVER=dummy SDL_AUDIO_DRIVER=dummy \
      ZV_HARNESS_SCRIPT="$SOURCE/tests/scenarios/main_menu.scn" ZV_HARNESS_OUTPUT="$tmp/out$i" \
      ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} "$ROOT/usr/bin/zentravo" >"$tmp/stdout$i" 2>"$tmp/stderr$i") &
    pids+=($!)
  done
  # A game that finds the other one still running in the directory stops at once and says so.
  local played=0 status said
  for i in 1 2; do
    status=0
    wait "${pids[$((i - 1))]}" || status=$?
    if [ "$status" = 0 ]; then
      grep -qx '230 images, 230 ticks' "$tmp/stdout$i" || fail "start $i did not play"
      played=$((played + 1))
    else
      grep -q 'another game is running' "$tmp/stderr$i" ||
        fail "start $i ended with status $status:"$'\n'"$(cat "$tmp/stderr$i")"
      sed -i '/another game is running/d' "$tmp/stderr$i"
    fi
  done
  [ "$played" -ge 1 ] || fail "neither start played"
  said=$(cat "$tmp/stderr1" "$tmp/stderr2")
  [ "$said" = "$(building_line "$game")" ] || fail "the two starts said:"$'\n'"$said"
  "$ROOT/usr/libexec/zentravo/zentravo-data" --validate "$game" || fail "the data set does not validate"
}

# --help and --version answer without touching anything; a wrong argument, a missing home, a
# directory that cannot be created or written, and a directory of someone else's files are
# refused with a message, and nothing is written.
launcher_answers_and_refusals() {
  local home=$tmp/home
  mkdir -p "$home"
  launch "$ROOT" "$home" -- --help
  [ "$status" = 0 ] && grep -q '^Usage: zentravo \[--help | --version\]' "$tmp/stdout" &&
    grep -qF "  $home/.local/share/zentravo" "$tmp/stdout" || fail "--help answers $status:"$'\n'"$(cat "$tmp/stdout")"
  launch "$ROOT" "$home" XDG_DATA_HOME=relative/dir -- --help
  grep -qF "  $home/.local/share/zentravo" "$tmp/stdout" || fail "a relative XDG_DATA_HOME counts"
  launch "$ROOT" "$home" XDG_DATA_HOME="$tmp/xdg" -- --help
  grep -qF "  $tmp/xdg/zentravo" "$tmp/stdout" || fail "XDG_DATA_HOME does not count"
  launch "$ROOT" "$home" -- --version
  [ "$status" = 0 ] && [ "$(cat "$tmp/stdout")" = "zentravo $VERSION" ] || fail "--version answers: $(cat "$tmp/stdout")"
  launch "$ROOT" "$home" -- --fast
  [ "$status" = 2 ] && grep -q "unknown argument '--fast'" "$tmp/stderr" || fail "a wrong argument: $status"
  launch "$ROOT" "$home" -- --help --version
  [ "$status" = 2 ] || fail "two arguments: $status"
  [ -z "$(ls -A "$home")" ] || fail "the answers wrote into HOME: $(ls -A "$home")"

  launch "$ROOT" ""
  [ "$status" = 1 ] && grep -q "neither HOME nor XDG_DATA_HOME" "$tmp/stderr" || fail "without HOME: $status"

  printf 'a file' >"$tmp/file"
  launch "$ROOT" "$home" XDG_DATA_HOME="$tmp/file"
  [ "$status" = 1 ] && grep -qF "zentravo: cannot create the game's directory $tmp/file/zentravo: Not a directory" "$tmp/stderr" ||
    fail "a directory that cannot be made: $status"$'\n'"$(cat "$tmp/stderr")"

  # A directory the player cannot write: as root, the launcher runs as nobody, from a copy of the
  # installation that nobody can reach.
  mkdir -p "$tmp/ro/zentravo"
  local as_player=() tree=$ROOT
  if [ "$(id -u)" = 0 ]; then
    tree=$tmp/tree
    mkdir -p "$tree/usr/bin" "$tree/usr/libexec"
    cp -a "$ROOT/usr/bin/zentravo" "$tree/usr/bin/"
    cp -a "$ROOT/usr/libexec/zentravo" "$tree/usr/libexec/"
    chmod 755 "$tmp" "$tmp/ro" "$tmp/ro/zentravo" "$tree" "$tree/usr" "$tree/usr/bin" "$tree/usr/libexec"
    as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  else
    chmod 555 "$tmp/ro/zentravo"
  fi
  status=0
  (cd / && env -i HOME="$home" XDG_DATA_HOME="$tmp/ro" PATH=/usr/bin:/bin "${as_player[@]}" "$tree/usr/bin/zentravo" \
    >"$tmp/stdout" 2>"$tmp/stderr") || status=$?
  [ "$status" = 1 ] && grep -qF "zentravo: the game's directory $tmp/ro/zentravo is not writable" "$tmp/stderr" ||
    fail "a directory that cannot be written: $status"$'\n'"$(cat "$tmp/stderr")"
  [ -z "$(ls -A "$tmp/ro/zentravo")" ] || fail "written into it"

  # Someone else's files: the builder refuses the directory and nothing changes.
  mkdir -p "$tmp/xdg/zentravo"
  printf 'notes' >"$tmp/xdg/zentravo/notes.txt"
  local before
  before=$(snapshot "$tmp/xdg")
  launch "$ROOT" "$home" XDG_DATA_HOME="$tmp/xdg"
  [ "$status" = 1 ] && grep -q "^zentravo: building the data set in $tmp/xdg/zentravo (a few seconds) ... failed$" "$tmp/stderr" &&
    grep -q "holds no data set of ours" "$tmp/stderr" || fail "a directory of someone else's files: $status"$'\n'"$(cat "$tmp/stderr")"
  [ "$(snapshot "$tmp/xdg")" = "$before" ] || fail "the directory changed"
}

# The desktop entry, the AppStream file and the manual page pass their checkers; the icon is there
# at every size; the screenshots the AppStream file names were taken.
desktop_files_validate() {
  command -v desktop-file-validate >/dev/null && command -v appstreamcli >/dev/null ||
    fail "desktop-file-validate or appstreamcli is missing (scripts/install-deps.sh installs them)"
  local desktop=$ROOT/usr/share/applications/$APP_ID.desktop metainfo=$ROOT/usr/share/metainfo/$APP_ID.metainfo.xml
  local said
  said=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$said" ] || fail "desktop-file-validate: $said"
  said=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || fail "appstreamcli validate: $said"
  grep -qx "Exec=zentravo" "$desktop" && [ -x "$ROOT/usr/bin/zentravo" ] || fail "the entry does not start the launcher"
  grep -qx "Icon=$APP_ID" "$desktop" || fail "the entry's icon"
  grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" || fail "the AppStream file's entry"

  for n in 16 22 24 32 48 64 128 256; do
    local icon=$ROOT/usr/share/icons/hicolor/${n}x${n}/apps/$APP_ID.png
    [ "$(file -b "$icon" | cut -d, -f1-2)" = "PNG image data, $n x $n" ] || fail "$icon: $(file -b "$icon")"
  done

  local shots
  shots=$(grep -o '<image>[^<]*</image>' "$metainfo" | sed 's#.*/\([^/<]*\)</image>#\1#')
  [ "$(wc -l <<<"$shots")" = 4 ] || fail "screenshots named: $shots"
  for shot in $shots; do
    [ "$(file -b "$BUILD/dist/screenshots/$shot" | cut -d, -f1-2)" = "PNG image data, 640 x 400" ] ||
      fail "the screenshot $shot was not taken"
  done

  local page=$ROOT/usr/share/man/man6/zentravo.6
  grep -q '^\.TH ZENTRAVO 6 ' "$page" || fail "the manual page is not in section 6"
  said=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >"$tmp/page.txt") && [ -z "$said" ] ||
    fail "man: $said"
  for topic in KEYS FILES CONFIGURATION ENVIRONMENT zen_win.btz zentravo_recomp.ini ZV_HARNESS_SCRIPT .local/share/zentravo; do
    grep -q -- "$topic" "$tmp/page.txt" || fail "the manual page does not mention $topic"
  done
}

# The removal takes away exactly the installed files and the game's own directories; other
# programs' files stay, and a list of files outside the expected place is refused whole.
uninstall_removes_what_was_installed() {
  own_copy
  awk -v from="$ROOT" -v to="$tmp/root" '{ print to substr($0, length(from) + 1) }' "$INSTALLED/files.txt" >"$tmp/files.txt"
  mkdir -p "$tmp/root/usr/share/doc/other"
  printf 'other' >"$tmp/root/usr/bin/other"
  printf 'other' >"$tmp/root/usr/share/applications/other.desktop"
  printf 'other' >"$tmp/root/usr/share/doc/other/README"
  local before
  before=$(snapshot "$tmp/root")
  "$CMAKE" -DMANIFEST="$tmp/files.txt" -DEXPECT="$tmp/root/opt" -P "$SOURCE/dist/uninstall.cmake" >"$tmp/out" 2>&1 &&
    fail "a list of files outside the expected prefix was used"
  grep -q "the last install went elsewhere" "$tmp/out" || fail "the refusal says: $(cat "$tmp/out")"
  [ "$(snapshot "$tmp/root")" = "$before" ] || fail "the refused removal changed files"

  "$CMAKE" -DMANIFEST="$tmp/files.txt" -DEXPECT="$tmp/root/usr" -P "$SOURCE/dist/uninstall.cmake" >"$tmp/out" 2>&1 ||
    fail "the removal failed: $(cat "$tmp/out")"
  local left
  left=$(cd "$tmp/root" && find . \( -type f -o -type l \) | LC_ALL=C sort)
  [ "$left" = $'./usr/bin/other\n./usr/share/applications/other.desktop\n./usr/share/doc/other/README' ] ||
    fail "left after the removal:"$'\n'"$left"
  for d in usr/libexec/zentravo usr/lib/zentravo usr/share/doc/zentravo; do
    [ ! -e "$tmp/root/$d" ] || fail "$d is still there"
  done
  [ ! -e "$tmp/files.txt" ] || fail "the list of installed files is still there"
  "$CMAKE" -DMANIFEST="$tmp/files.txt" -P "$SOURCE/dist/uninstall.cmake" >"$tmp/out" 2>&1 && fail "a second removal ran"
  grep -q "nothing to remove" "$tmp/out" || fail "the second removal says: $(cat "$tmp/out")"
}

# The Debian package holds what `make install` writes, with SDL3 inside and the other libraries
# as dependencies; its programs find their SDL3 and keep their symbols without debugging data.
debian_package() {
  "$(dirname "$CMAKE")/cpack" -G DEB -B "$tmp/pkg" --config "$BUILD/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1 ||
    fail "cpack failed:"$'\n'"$(cat "$tmp/cpack.log")"
  local deb
  deb=$(echo "$tmp/pkg/zentravo_${VERSION}_"*.deb)
  [ -f "$deb" ] || fail "no package: $(ls "$tmp/pkg")"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for d in 'libc6 (>= ' 'libdw1 (>= ' 'libfreetype6 (>= ' 'libvorbisenc2 (>= ' 'libstdc++6 (>= ' fonts-dejavu-core libx11-6 libxi6; do
    grep -qF "$d" <<<"$depends" || fail "the package does not depend on $d: $depends"
  done
  ! grep -qi sdl <<<"$depends" || fail "the package depends on an SDL package: $depends"

  dpkg-deb -x "$deb" "$tmp/deb"
  local packaged installed
  packaged=$(cd "$tmp/deb" && find . ! -type d | sed 's#^\.##' | LC_ALL=C sort)
  installed=$(sed "s#^$ROOT##" "$INSTALLED/files.txt" | LC_ALL=C sort)
  [ "$packaged" = "$installed" ] || fail "the package holds:"$'\n'"$packaged"$'\n'"make install writes:"$'\n'"$installed"
  local game=$tmp/deb/usr/libexec/zentravo/zentravo-game
  grep -qF 'Library runpath: [$ORIGIN/../../lib/zentravo]' <<<"$(readelf -d "$game")" || fail "the game's RUNPATH"
  for f in "$game" "$tmp/deb/usr/libexec/zentravo/zentravo-data"; do
    ! grep -q '\.debug_' <<<"$(readelf -S "$f")" || fail "$f keeps its debugging information"
    grep -q ' main$' <<<"$(readelf -s "$f")" || fail "$f lost its symbols"
  done
  [ "$(env -i "$tmp/deb/usr/bin/zentravo" --version)" = "zentravo $VERSION" ] || fail "the packaged launcher"
}

case $CASE in
  setup | cleanup | first_start_builds_the_data_set_and_plays | upgrade_rebuilds_the_data_set_and_keeps_the_players_files | \
    two_starts_at_once_build_once | launcher_answers_and_refusals | desktop_files_validate | \
    uninstall_removes_what_was_installed | debian_package)
    "$CASE"
    ;;
  *)
    fail "unknown case $CASE"
    ;;
esac
