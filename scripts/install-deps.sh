#!/usr/bin/env bash
# Sets up everything Zentravo needs on a Debian 12 machine. Safe to run again: packages already
# present and an SDL3 already built are left alone, so a second run takes seconds.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  exec sudo -n --preserve-env=JOBS,SDL3_PREFIX "$0" "$@"
fi
export DEBIAN_FRONTEND=noninteractive
JOBS=${JOBS:-2}
SDL3_PREFIX=${SDL3_PREFIX:-/usr/local}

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
apt_updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  apt-get update -qq
  apt_updated=1
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# SDL3 >= 3.2: Debian 12 has no package, so build Debian's newer source package.
if PKG_CONFIG_PATH="$SDL3_PREFIX/lib/pkgconfig" pkg-config --atleast-version=3.2.0 sdl3 2>/dev/null; then
  :
else
  echo "install-deps: building SDL3 from Debian's source package (about a minute)"
  uri=$(awk '$1=="URIs:"{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  [ -n "$uri" ] || uri=http://deb.debian.org/debian
  cat > /etc/apt/sources.list.d/zentravo-sdl3-src.sources <<SRC
Types: deb-src
URIs: $uri
Suites: trixie
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  apt-get update -qq
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (
    cd "$work"
    apt-get source -qq --download-only libsdl3/trixie >/dev/null
    dpkg-source -x libsdl3_*.dsc src >/dev/null
    cmake -S src -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$SDL3_PREFIX" \
      -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TESTS=OFF -DSDL_TEST_LIBRARY=OFF -DSDL_EXAMPLES=OFF \
      -DSDL_INSTALL_DOCS=OFF -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF -DSDL_RPATH=OFF >/dev/null
    cmake --build build -j"$JOBS" >/dev/null
    cmake --install build >/dev/null
  )
  ldconfig
  echo "install-deps: SDL3 $(PKG_CONFIG_PATH="$SDL3_PREFIX/lib/pkgconfig" pkg-config --modversion sdl3) installed"
fi
echo "install-deps: all dependencies present"
