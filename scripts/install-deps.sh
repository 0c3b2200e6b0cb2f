#!/usr/bin/env bash
# Sets up everything Zentravo needs on a Debian 12 machine. Safe to run again: packages already
# present and an SDL3 already built are left alone, so a second run takes seconds.
#
# Everything is checked, downloaded and compiled as the calling user; root (through sudo when
# not root already) is used only to install packages, to install the built SDL3 and to run
# ldconfig. The system's apt configuration is never changed.
set -euo pipefail

JOBS=${JOBS:-2}
SDL3_PREFIX=${SDL3_PREFIX:-/usr/local}
# What SDL3's install wrote, one path a line, so that it can be undone (see the README).
SDL3_MANIFEST_DIR=${SDL3_MANIFEST_DIR:-${XDG_STATE_HOME:-$HOME/.local/state}/zentravo}

# Two set-ups at once (two `make` commands side by side) would both build and install SDL3: the
# second one waits for the first, then finds everything there.
mkdir -p "$SDL3_MANIFEST_DIR"
exec 9>>"$SDL3_MANIFEST_DIR/install-deps.lock"
flock 9

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

# Debian packages: toolchain, test and benchmark libraries, decoders, window-test tools.
PACKAGES=(
  build-essential cmake ninja-build pkg-config dpkg-dev xz-utils ca-certificates
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libstb-dev libdw-dev
  libfreetype-dev fonts-dejavu-core
  libvorbis-dev libogg-dev vorbis-tools
  # real sound files the audio readers are tested on
  freepats alsa-utils sound-theme-freedesktop
  xvfb xauth xdotool imagemagick python3
  # what SDL3 is built against (X11 video; ALSA, PulseAudio and PipeWire audio; udev; dbus)
  libx11-dev libxext-dev libxcursor-dev libxi-dev libxfixes-dev libxrandr-dev libxss-dev libxtst-dev
  libxkbcommon-dev libgl-dev libegl-dev libgles-dev
  libasound2-dev libpulse-dev libpipewire-0.3-dev libudev-dev libdbus-1-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  [[ $p == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

legacy_source=/etc/apt/sources.list.d/zentravo-sdl3-src.sources
if [ -e "$legacy_source" ]; then
  echo "install-deps: $legacy_source was left by an earlier set-up and is no longer needed;" \
    "remove it with: sudo rm $legacy_source" >&2
fi

# SDL3 >= 3.2: Debian 12 has no package, so build Debian's newer source package.
if PKG_CONFIG_PATH="$SDL3_PREFIX/lib/pkgconfig" pkg-config --atleast-version=3.2.0 sdl3 2>/dev/null; then
  :
else
  echo "install-deps: building SDL3 from Debian's source package (about a minute)"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  uri=$(awk '$1=="URIs:"{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  [ -n "$uri" ] || uri=http://deb.debian.org/debian
  # A private apt configuration that knows only trixie's source index: the machine's own
  # sources, lists and caches are not touched.
  mkdir -p "$work/apt/sources.list.d" "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri trixie main" \
    >"$work/apt/sources.list"
  apt_private=(
    -o "Dir::Etc::sourcelist=$work/apt/sources.list"
    -o "Dir::Etc::sourceparts=$work/apt/sources.list.d"
    -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache=$work/apt/cache"
  )
  apt-get "${apt_private[@]}" update -qq
  (
    cd "$work"
    apt-get "${apt_private[@]}" source -qq --download-only libsdl3/trixie >/dev/null
    dpkg-source -x libsdl3_*.dsc src >/dev/null
    cmake -S src -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$SDL3_PREFIX" \
      -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TESTS=OFF -DSDL_TEST_LIBRARY=OFF -DSDL_EXAMPLES=OFF \
      -DSDL_INSTALL_DOCS=OFF -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF -DSDL_RPATH=OFF >/dev/null
    cmake --build build -j"$JOBS" >/dev/null
    as_root cmake --install build >/dev/null
  )
  as_root ldconfig
  mkdir -p "$SDL3_MANIFEST_DIR"
  cp "$work/build/install_manifest.txt" "$SDL3_MANIFEST_DIR/sdl3-install_manifest.txt"
  echo "install-deps: SDL3 $(PKG_CONFIG_PATH="$SDL3_PREFIX/lib/pkgconfig" pkg-config --modversion sdl3)" \
    "installed; the files it wrote are listed in $SDL3_MANIFEST_DIR/sdl3-install_manifest.txt"
fi
echo "install-deps: all dependencies present"
