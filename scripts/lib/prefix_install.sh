# shellcheck shell=bash
# Installs a tree of files into a prefix and removes exactly the files it installed, for
# scripts/install-deps.sh (sourced; it defines functions only).
#
# The list of the installed files (absolute paths, one a line, like CMake's install_manifest.txt)
# is what makes a prefix ours: a prefix that exists, holds anything and has no list of ours is
# refused unchanged, so a mistyped prefix (/usr/local, a home directory) never loses a file. Other
# files put into our prefix later are left alone.
#
# Commands that change the prefix run through the command named in PREFIX_INSTALL_AS (for example
# a function that runs its arguments through sudo); unset or empty, they run as the caller. The
# list itself is written as the caller.

_prefix_as() {
  if [ -n "${PREFIX_INSTALL_AS:-}" ]; then
    "$PREFIX_INSTALL_AS" "$@"
  else
    "$@"
  fi
}

_prefix_say() {
  echo "install-deps: $*" >&2
}

# Prints the prefix without ".", ".." or repeated and trailing slashes; fails for a relative
# path and for the root directory itself.
prefix_normalise() {
  local p
  case $1 in
    /*) ;;
    *) _prefix_say "the prefix '$1' is not an absolute path"; return 1 ;;
  esac
  p=$(realpath -ms -- "$1")
  if [ "$p" = / ]; then
    _prefix_say "the prefix cannot be the root directory"
    return 1
  fi
  printf '%s\n' "$p"
}

# True when LIST exists, names at least one file and every line is a normalised path inside
# PREFIX: the list of an install of ours into that prefix.
prefix_owns() {
  local prefix=$1 list=$2 line n=0
  [ -f "$list" ] || return 1
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in
      "$prefix"/?*) ;;
      *) return 1 ;;
    esac
    [ "$(realpath -ms -- "$line")" = "$line" ] || return 1
    n=$((n + 1))
  done <"$list"
  [ "$n" -gt 0 ]
}

# True when the directories between PREFIX and the file REL (a path relative to it) are real
# directories or do not exist yet: nothing of ours is written or removed through a link.
_prefix_no_link_between() {
  local dir=$1 rel=$2 part
  local -a parts
  IFS=/ read -r -a parts <<<"$rel"
  unset 'parts[${#parts[@]}-1]'
  for part in "${parts[@]}"; do
    dir=$dir/$part
    if [ -L "$dir" ] || { [ -e "$dir" ] && [ ! -d "$dir" ]; }; then
      return 1
    fi
  done
}

# Succeeds when the prefix may be filled: it does not exist, is an empty directory, or holds an
# install that LIST describes. Otherwise says why and fails.
prefix_check() {
  local prefix=$1 list=$2
  if [ ! -e "$prefix" ] && [ ! -L "$prefix" ]; then
    return 0
  fi
  if [ ! -d "$prefix" ]; then
    _prefix_say "$prefix exists and is not a directory; nothing installed"
    return 1
  fi
  if [ -z "$(find "$prefix" -mindepth 1 -maxdepth 1 -print -quit)" ] || prefix_owns "$prefix" "$list"; then
    return 0
  fi
  _prefix_say "$prefix is not empty and was not filled by this script (no list of its files in" \
    "$list); nothing installed. Choose an empty or new directory, or empty this one yourself."
  return 1
}

# Takes as ours an install made before the list was kept: when LIST does not exist and every file
# in PREFIX is a plain file at one of the paths REL... (relative to PREFIX) that the install
# writes, LIST is written naming them. Anything else in the prefix leaves it foreign.
prefix_adopt() {
  local prefix list=$2 path rel r known found=()
  prefix=$(prefix_normalise "$1") || return 1
  shift 2
  [ ! -e "$list" ] && [ -d "$prefix" ] && [ ! -L "$prefix" ] || return 1
  while IFS= read -r -d '' path; do
    [ -d "$path" ] && [ ! -L "$path" ] && continue
    [ -f "$path" ] && [ ! -L "$path" ] || return 1
    rel=${path#"$prefix"/}
    known=0
    for r in "$@"; do
      [ "$r" = "$rel" ] && known=1
    done
    [ "$known" = 1 ] || return 1
    found+=("$path")
  done < <(find "$prefix" -mindepth 1 -print0)
  [ ${#found[@]} -gt 0 ] || return 1
  _prefix_write_list "$list" "${found[@]}"
}

_prefix_write_list() {
  local list=$1
  shift
  mkdir -p "$(dirname "$list")"
  printf '%s\n' "$@" | LC_ALL=C sort -u >"$list.tmp"
  mv -f "$list.tmp" "$list"
}

# Removes the file PATH of ours (a plain file or a link, never what a link points to) and the
# directories below PREFIX that this leaves empty.
_prefix_remove_file() {
  local prefix=$1 path=$2 dir
  if ! _prefix_no_link_between "$prefix" "${path#"$prefix"/}"; then
    _prefix_say "$path lies behind a link or a file; left alone"
    return 0
  fi
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    _prefix_say "$path is now a directory; left alone"
    return 0
  fi
  if [ -e "$path" ] || [ -L "$path" ]; then
    _prefix_as rm -f -- "$path"
  fi
  dir=$(dirname "$path")
  while [ "$dir" != "$prefix" ] && [ -d "$dir" ] && [ -z "$(find "$dir" -mindepth 1 -maxdepth 1 -print -quit)" ]; do
    _prefix_as rmdir -- "$dir"
    dir=$(dirname "$dir")
  done
}

# Installs every file under STAGE into PREFIX at the same relative path (mode 0755 for a file
# the caller can execute, else 0644), removes the files of the previous install that the new one
# no longer has, and leaves LIST naming the new files. Nothing is changed when the prefix is
# refused (see prefix_check).
prefix_install() {
  local prefix list=$2 stage=$3 rel mode path
  local -a new=() previous=() odd=()
  prefix=$(prefix_normalise "$1") || return 1
  if [ -e "$list" ] && ! prefix_owns "$prefix" "$list"; then
    _prefix_say "$list does not list an install into $prefix (an install elsewhere?); nothing" \
      "installed. Remove that install first, or the list when it is stale."
    return 1
  fi
  prefix_check "$prefix" "$list" || return 1
  while IFS= read -r -d '' rel; do
    new+=("$rel")
  done < <(cd "$stage" && find . -type f -printf '%P\0' | LC_ALL=C sort -z)
  mapfile -d '' -t odd < <(cd "$stage" && find . -mindepth 1 ! -type f ! -type d -printf '%P\0')
  if [ ${#new[@]} -eq 0 ] || [ ${#odd[@]} -gt 0 ]; then
    _prefix_say "nothing to install from $stage, or it holds links or special files; nothing installed"
    return 1
  fi
  for rel in "${new[@]}"; do
    if ! _prefix_no_link_between "$prefix" "$rel"; then
      _prefix_say "$prefix/$rel lies behind a link or a file; nothing installed"
      return 1
    fi
  done
  if prefix_owns "$prefix" "$list"; then
    mapfile -t previous <"$list"
  fi
  # The list names the old and the new files before any is written, so that an install cut short
  # leaves no file of ours unlisted.
  _prefix_write_list "$list" "${previous[@]}" "${new[@]/#/$prefix/}"
  for rel in "${new[@]}"; do
    mode=0644
    [ -x "$stage/$rel" ] && mode=0755
    _prefix_as install -D -m "$mode" -- "$stage/$rel" "$prefix/$rel" || return 1
  done
  for path in "${previous[@]}"; do
    rel=${path#"$prefix"/}
    if ! printf '%s\n' "${new[@]}" | grep -qxF -- "$rel"; then
      _prefix_remove_file "$prefix" "$path"
    fi
  done
  _prefix_write_list "$list" "${new[@]/#/$prefix/}"
}

# Removes the files that LIST names in PREFIX, the directories below the prefix that this leaves
# empty, and the list. A list that is not ours for this prefix is refused; no list, nothing to do.
prefix_uninstall() {
  local prefix list=$2 path
  local -a files=()
  prefix=$(prefix_normalise "$1") || return 1
  if [ ! -e "$list" ]; then
    _prefix_say "no list of installed files at $list; nothing removed"
    return 0
  fi
  if ! prefix_owns "$prefix" "$list"; then
    _prefix_say "$list does not list an install into $prefix; nothing removed"
    return 1
  fi
  mapfile -t files <"$list"
  for path in "${files[@]}"; do
    _prefix_remove_file "$prefix" "$path"
  done
  rm -f -- "$list"
}
