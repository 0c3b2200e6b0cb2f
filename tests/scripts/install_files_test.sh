#!/usr/bin/env bash
# The install script's file handling, run as the calling user on temporary directories:
# install_files_test.sh CASE runs one case (see the end of this file).
set -euo pipefail

SCRIPTS=$(cd "$(dirname "$0")/../../scripts" && pwd)
source "$SCRIPTS/lib/prefix_install.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
expect_file() {  # PATH CONTENT
  [ -f "$1" ] && [ ! -L "$1" ] || fail "$1 is missing"
  [ "$(cat "$1")" = "$2" ] || fail "$1 holds '$(cat "$1")', expected '$2'"
}
expect_gone() {
  [ ! -e "$1" ] && [ ! -L "$1" ] || fail "$1 is still there"
}
expect_list() {  # LIST PATH...: the list names exactly these paths
  local want
  want=$(printf '%s\n' "${@:2}" | LC_ALL=C sort)
  [ "$(cat "$1")" = "$want" ] || fail "$1 holds:"$'\n'"$(cat "$1")"$'\n'"expected:"$'\n'"$want"
}
put() {  # PATH CONTENT [MODE]
  mkdir -p "$(dirname "$1")"
  printf '%s' "$2" >"$1"
  chmod "${3:-0644}" "$1"
}
# A prefix holding nothing but a foreign file at the top.
foreign_prefix() {
  put "$1/keep.txt" "the player's"
}

install_upgrade_remove() {
  local prefix=$tmp/opt/webgpu list=$tmp/state/webgpu-install_manifest.txt
  put "$tmp/v1/lib/libwebgpu_wrapper.so" v1 0755
  put "$tmp/v1/include/webgpu/webgpu.h" v1
  put "$tmp/v1/share/doc/notes" v1
  # Every change to the prefix goes through the runner (sudo in the real script).
  ran=()
  as_other() {
    ran+=("$1")
    "$@"
  }
  PREFIX_INSTALL_AS=as_other prefix_install "$prefix/" "$list" "$tmp/v1"
  expect_file "$prefix/lib/libwebgpu_wrapper.so" v1
  [ "$(stat -c %a "$prefix/lib/libwebgpu_wrapper.so")" = 755 ] || fail "the library is not executable"
  [ "$(stat -c %a "$prefix/include/webgpu/webgpu.h")" = 644 ] || fail "the header's mode"
  expect_list "$list" "$prefix/include/webgpu/webgpu.h" "$prefix/lib/libwebgpu_wrapper.so" "$prefix/share/doc/notes"
  [ "${ran[*]}" = "install install install" ] || fail "ran as the other user: ${ran[*]}"

  # Files put beside ours later, one in a directory of ours.
  put "$prefix/lib/libforeign.so" foreign
  put "$prefix/include/other/other.h" foreign
  put "$prefix/README" foreign

  # The upgrade replaces our files, drops the one the new version no longer has (and the
  # directories that leaves empty) and adds the new one.
  put "$tmp/v2/lib/libwebgpu_wrapper.so" v2 0755
  put "$tmp/v2/include/webgpu/webgpu.h" v2
  put "$tmp/v2/include/dawn/webgpu.h" v2
  ran=()
  PREFIX_INSTALL_AS=as_other prefix_install "$prefix" "$list" "$tmp/v2"
  expect_file "$prefix/lib/libwebgpu_wrapper.so" v2
  expect_file "$prefix/include/webgpu/webgpu.h" v2
  expect_file "$prefix/include/dawn/webgpu.h" v2
  expect_gone "$prefix/share"
  expect_file "$prefix/lib/libforeign.so" foreign
  expect_file "$prefix/include/other/other.h" foreign
  expect_file "$prefix/README" foreign
  expect_list "$list" "$prefix/include/dawn/webgpu.h" "$prefix/include/webgpu/webgpu.h" \
    "$prefix/lib/libwebgpu_wrapper.so"
  [ "${ran[*]}" = "install install install rm rmdir rmdir" ] || fail "ran as the other user: ${ran[*]}"

  # The same version again is a plain re-install.
  PREFIX_INSTALL_AS=as_other prefix_install "$prefix" "$list" "$tmp/v2"
  expect_file "$prefix/lib/libwebgpu_wrapper.so" v2

  # Removal takes our files and the list, and leaves everything else.
  PREFIX_INSTALL_AS=as_other prefix_uninstall "$prefix" "$list"
  expect_gone "$prefix/lib/libwebgpu_wrapper.so"
  expect_gone "$prefix/include/webgpu"
  expect_gone "$prefix/include/dawn"
  expect_gone "$list"
  expect_file "$prefix/lib/libforeign.so" foreign
  expect_file "$prefix/include/other/other.h" foreign
  expect_file "$prefix/README" foreign
  # With no list left there is nothing to remove.
  prefix_uninstall "$prefix" "$list" 2>/dev/null
}

refuses_what_is_not_ours() {
  local list=$tmp/state/list.txt prefix
  put "$tmp/stage/lib/libwebgpu_wrapper.so" ours 0755

  # A directory with someone else's files: refused unchanged, with the reason.
  prefix=$tmp/usr/local
  foreign_prefix "$prefix"
  if prefix_install "$prefix" "$list" "$tmp/stage" 2>"$tmp/err"; then
    fail "a foreign prefix was filled"
  fi
  grep -q "$prefix is not empty and was not filled by this script" "$tmp/err" || fail "no reason: $(cat "$tmp/err")"
  expect_file "$prefix/keep.txt" "the player's"
  expect_gone "$prefix/lib"
  expect_gone "$list"

  # A list of an install elsewhere does not make this prefix ours, nor may it be forgotten.
  put "$list" "$tmp/elsewhere/lib/libwebgpu_wrapper.so"
  prefix_install "$prefix" "$list" "$tmp/stage" 2>/dev/null && fail "a foreign prefix was filled"
  prefix_install "$tmp/new" "$list" "$tmp/stage" 2>/dev/null && fail "the list of an install elsewhere was replaced"
  expect_gone "$tmp/new"
  prefix_uninstall "$prefix" "$list" 2>/dev/null && fail "a list of another prefix was taken"
  expect_file "$list" "$tmp/elsewhere/lib/libwebgpu_wrapper.so"

  # A list naming a path that leaves the prefix is not ours either.
  put "$tmp/victim" victim
  put "$list" "$prefix/../../victim"
  prefix_uninstall "$prefix" "$list" 2>/dev/null && fail "a path outside the prefix was accepted"
  expect_file "$tmp/victim" victim
  rm "$list"

  # A file, the root directory and a relative path are no prefix.
  put "$tmp/a-file" data
  prefix_install "$tmp/a-file" "$list" "$tmp/stage" 2>/dev/null && fail "a file was taken as a prefix"
  expect_file "$tmp/a-file" data
  prefix_install / "$list" "$tmp/stage" 2>/dev/null && fail "the root directory was taken as a prefix"
  prefix_install relative/dir "$list" "$tmp/stage" 2>/dev/null && fail "a relative prefix was taken"
  expect_gone "$list"

  # An empty directory is filled.
  mkdir "$tmp/empty"
  prefix_install "$tmp/empty" "$list" "$tmp/stage"
  expect_file "$tmp/empty/lib/libwebgpu_wrapper.so" ours
}

# A prefix filled before the list was kept holds exactly the files the install writes.
adopts_an_earlier_install() {
  local list=$tmp/state/list.txt prefix=$tmp/opt/webgpu
  local -a known=(lib/libwebgpu_wrapper.so include/webgpu/webgpu.h share/doc/copyright)
  put "$prefix/lib/libwebgpu_wrapper.so" old 0755
  put "$prefix/include/webgpu/webgpu.h" old
  prefix_adopt "$prefix" "$list" "${known[@]}"
  expect_list "$list" "$prefix/include/webgpu/webgpu.h" "$prefix/lib/libwebgpu_wrapper.so"
  put "$tmp/stage/lib/libwebgpu_wrapper.so" new 0755
  prefix_install "$prefix" "$list" "$tmp/stage"
  expect_file "$prefix/lib/libwebgpu_wrapper.so" new
  expect_gone "$prefix/include"

  # Any other file makes the prefix foreign.
  rm -rf "$prefix" "$list"
  put "$prefix/lib/libwebgpu_wrapper.so" old 0755
  put "$prefix/lib/libother.so" foreign
  prefix_adopt "$prefix" "$list" "${known[@]}" && fail "a prefix with another file was taken"
  expect_gone "$list"
  prefix_install "$prefix" "$list" "$tmp/stage" 2>/dev/null && fail "a foreign prefix was filled"
  expect_file "$prefix/lib/libwebgpu_wrapper.so" old
  expect_file "$prefix/lib/libother.so" foreign
}

# A directory of ours replaced by a link: nothing is written or removed through it.
links_are_not_followed() {
  local list=$tmp/state/list.txt prefix=$tmp/opt/webgpu
  put "$tmp/stage/lib/libwebgpu_wrapper.so" ours 0755
  prefix_install "$prefix" "$list" "$tmp/stage"
  put "$tmp/elsewhere/libwebgpu_wrapper.so" victim
  rm -r "${prefix:?}/lib"
  ln -s "$tmp/elsewhere" "$prefix/lib"
  prefix_install "$prefix" "$list" "$tmp/stage" 2>/dev/null && fail "an install went through a link"
  prefix_uninstall "$prefix" "$list" 2>/dev/null
  expect_file "$tmp/elsewhere/libwebgpu_wrapper.so" victim

  # A link at the place of one of our files is removed itself, never its target.
  rm "$prefix/lib"
  prefix_install "$prefix" "$list" "$tmp/stage"
  ln -sf "$tmp/elsewhere/libwebgpu_wrapper.so" "$prefix/lib/libwebgpu_wrapper.so"
  prefix_uninstall "$prefix" "$list"
  expect_gone "$prefix/lib/libwebgpu_wrapper.so"
  expect_file "$tmp/elsewhere/libwebgpu_wrapper.so" victim
}

# Temporary directories go on every way out of a script; with a runner, through it.
temp_dirs_go_on_every_exit() {
  local how status dir
  for how in "true" "false" "exit 3" "kill -TERM \$\$" "runner"; do
    rm -f "$tmp/made" "$tmp/ran"
    status=0
    bash -c '
      set -euo pipefail
      source "$1/lib/temp_dirs.sh"
      out=$3
      other() { echo "$1" >>"$out/ran"; "$@"; }
      if [ "$2" = runner ]; then
        temp_dir_new d other
      else
        temp_dir_new d
      fi
      [ -d "$d" ] && echo "$d" >"$out/made"
      touch "$d/partial"
      [ "$2" = runner ] || eval "$2"
    ' _ "$SCRIPTS" "$how" "$tmp" || status=$?
    dir=$(cat "$tmp/made")
    [ -n "$dir" ] || fail "$how: no directory made"
    expect_gone "$dir"
    case $how in
      true | runner) [ "$status" = 0 ] || fail "$how: status $status" ;;
      false) [ "$status" = 1 ] || fail "$how: status $status" ;;
      "exit 3") [ "$status" = 3 ] || fail "$how: status $status" ;;
      kill*) [ "$status" = 143 ] || fail "$how: status $status" ;;
    esac
    if [ "$how" = runner ]; then
      [ "$(tr '\n' ' ' <"$tmp/ran")" = "mktemp rm " ] || fail "runner: ran $(cat "$tmp/ran")"
    fi
  done
}

case ${1:-} in
  install_upgrade_remove | refuses_what_is_not_ours | adopts_an_earlier_install | links_are_not_followed | \
    temp_dirs_go_on_every_exit)
    "$1"
    echo "PASS: $1"
    ;;
  *)
    echo "usage: $0 install_upgrade_remove|refuses_what_is_not_ours|adopts_an_earlier_install|links_are_not_followed|temp_dirs_go_on_every_exit" >&2
    exit 2
    ;;
esac
