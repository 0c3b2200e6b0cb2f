# shellcheck shell=bash
# Temporary directories that go away however the script ends: at its end, on an error under
# `set -e`, on `exit`, and on SIGHUP, SIGINT or SIGTERM (bash runs the EXIT trap for those too).
# Sourcing this file sets the trap; the script must not set its own EXIT trap afterwards.

_temp_dirs=()
_temp_dir_owners=()

_temp_dirs_clean() {
  local i
  for ((i = ${#_temp_dirs[@]} - 1; i >= 0; i--)); do
    if [ -n "${_temp_dir_owners[i]}" ]; then
      "${_temp_dir_owners[i]}" rm -rf -- "${_temp_dirs[i]}" || true
    else
      rm -rf -- "${_temp_dirs[i]}" || true
    fi
  done
  _temp_dirs=()
  _temp_dir_owners=()
}

trap _temp_dirs_clean EXIT

# temp_dir_new VAR [RUNNER]: makes a new private directory (mode 0700) and stores its path in
# VAR. With RUNNER (a command such as a function that runs its arguments through sudo) the
# directory is made and later removed through it, so it belongs to RUNNER's user: root's
# downloads go where the calling user cannot change them.
temp_dir_new() {
  local dir
  if [ -n "${2:-}" ]; then
    dir=$("$2" mktemp -d) || return 1
  else
    dir=$(mktemp -d) || return 1
  fi
  _temp_dirs+=("$dir")
  _temp_dir_owners+=("${2:-}")
  printf -v "$1" '%s' "$dir"
}
