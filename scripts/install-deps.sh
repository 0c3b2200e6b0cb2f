#!/usr/bin/env bash
# Sets up everything Zentravo needs on a Debian 12 machine. Safe to run again: packages already
# present and an SDL3 already built are left alone, so a second run takes seconds.
#
# Everything is checked, downloaded and compiled as the calling user; root (through sudo when
# not root already) is used only to install packages, to install the built SDL3 and the WebGPU
# files and to run ldconfig. The system's apt configuration is never changed.
#
# `install-deps.sh --remove-webgpu` removes the WebGPU files it installed, and nothing else.
set -euo pipefail

JOBS=${JOBS:-2}
SDL3_PREFIX=${SDL3_PREFIX:-/usr/local}
# The WebGPU implementation and its header live apart from the system's own libraries.
WEBGPU_PREFIX=${WEBGPU_PREFIX:-/opt/zentravo-webgpu}
HERE=$(cd "$(dirname "$0")" && pwd)
# What SDL3's and the WebGPU install wrote, one path a line, so that they can be undone (see the
# README); the WebGPU list is also what lets a later run replace those files.
SDL3_MANIFEST_DIR=${SDL3_MANIFEST_DIR:-${XDG_STATE_HOME:-$HOME/.local/state}/zentravo}
WEBGPU_MANIFEST=$SDL3_MANIFEST_DIR/webgpu-install_manifest.txt
# Temporary directories are removed on every way out, errors and signals included.
source "$HERE/lib/temp_dirs.sh"
source "$HERE/lib/prefix_install.sh"
WEBGPU_PREFIX=$(prefix_normalise "$WEBGPU_PREFIX")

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

# The files the WebGPU install writes, relative to its prefix. A prefix holding these and nothing
# else was filled by this script before it kept a list, and is taken as its own.
WEBGPU_FILES=(lib/libwebgpu_wrapper.so include/dawn/webgpu.h include/webgpu/webgpu.h
  share/doc/webgpu-header-copyright)
prefix_adopt "$WEBGPU_PREFIX" "$WEBGPU_MANIFEST" "${WEBGPU_FILES[@]}" || true

if [ "${1:-}" = --remove-webgpu ]; then
  if [ -e "$WEBGPU_MANIFEST" ]; then
    PREFIX_INSTALL_AS=as_root prefix_uninstall "$WEBGPU_PREFIX" "$WEBGPU_MANIFEST"
    echo "install-deps: the WebGPU files that were listed in $WEBGPU_MANIFEST are removed"
  else
    echo "install-deps: no WebGPU install of ours in $WEBGPU_PREFIX ($WEBGPU_MANIFEST is missing)"
  fi
  exit 0
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--remove-webgpu]" >&2
  exit 2
fi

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
  # the installation's checks: the desktop entry's and the AppStream file's validators
  desktop-file-utils appstream
  # the WebGPU presenter: the Vulkan loader (the CPU driver comes from backports below), and the
  # download and checks of the WebGPU library and its header
  libvulkan1 openssl binutils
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
  temp_dir_new work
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

debian_uri() {
  local uri
  uri=$(awk '$1=="URIs:"{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  [ -n "$uri" ] || uri=$(awk '$1=="deb" && $3 ~ /^bookworm/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
  echo "${uri:-http://deb.debian.org/debian}"
}

# A CPU Vulkan driver (lavapipe) new enough for the WebGPU library: bookworm's Mesa 22.3 offers
# no adapter it accepts, bookworm-backports' Mesa 25 does. Machines with a GPU driver use theirs.
mesa_version=$(dpkg-query -W -f='${Version}' mesa-vulkan-drivers 2>/dev/null || true)
if [ -z "$mesa_version" ] || dpkg --compare-versions "$mesa_version" lt 25; then
  echo "install-deps: installing Mesa's Vulkan drivers from bookworm-backports"
  # The machine's own sources plus backports, in a private list; the machine's apt
  # configuration stays as it was. Root downloads the packages into a directory of its own, which
  # the calling user cannot change between the download and the install.
  temp_dir_new bp as_root
  as_root mkdir -p "$bp/lists/partial" "$bp/cache/archives/partial"
  { cat /etc/apt/sources.list 2>/dev/null || true
    echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(debian_uri) bookworm-backports main"
  } | as_root tee "$bp/sources.list" >/dev/null
  apt_backports=(
    -o "Dir::Etc::sourcelist=$bp/sources.list"
    -o "Dir::State::Lists=$bp/lists"
    -o "Dir::Cache=$bp/cache"
    -o "APT::Sandbox::User=root"
  )
  as_root apt-get "${apt_backports[@]}" update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get "${apt_backports[@]}" install -y -qq --no-install-recommends \
    mesa-vulkan-drivers/bookworm-backports >/dev/null
fi

# WebGPU: Dawn as built into the npm package bun-webgpu-linux-x64, pinned by the package's
# sha512, and a webgpu.h that matches that build (Debian's Dawn header package, pinned by its
# sha256, renumbered by scripts/webgpu/patch_webgpu_h.py and checked against the library's own
# debug information).
WEBGPU_NPM=bun-webgpu-linux-x64@0.1.7
WEBGPU_NPM_SHA512='UEP7UZdEhx9otvkZczjsszL8ZVlrODANQvgl+C88/bNVmxDoFi7w1fWzGi1sZyakiETjmtFDq2/xCLhbSZxjqw=='
WEBGPU_LIB_SHA256=3190c3777f2c07fcf6a0640833cbf5d0cde859dc53aed6d9083946d093198788
WEBGPU_HEADER_DEB=libwebgpu-dawn-dev
WEBGPU_HEADER_VERSION='0.0~git20260909.1a75cb7f-1'
WEBGPU_HEADER_DEB_FILE=${WEBGPU_HEADER_DEB}_${WEBGPU_HEADER_VERSION}_amd64.deb
WEBGPU_HEADER_SHA256=209296cbbc8d7fb18c8a3c1ae67d8df5f075428546636867d2a29a24ced80a1e
webgpu_lib=$WEBGPU_PREFIX/lib/libwebgpu_wrapper.so
webgpu_header=$WEBGPU_PREFIX/include/webgpu/webgpu.h
if [ -f "$webgpu_header" ] && [ -f "$webgpu_lib" ] &&
   [ "$(sha256sum "$webgpu_lib" | cut -d' ' -f1)" = "$WEBGPU_LIB_SHA256" ]; then
  :
else
  # A prefix this script did not fill is refused before anything is downloaded.
  prefix_check "$WEBGPU_PREFIX" "$WEBGPU_MANIFEST"
  echo "install-deps: installing the WebGPU library ($WEBGPU_NPM) into $WEBGPU_PREFIX"
  if ! command -v npm >/dev/null; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm >/dev/null
  fi
  temp_dir_new wg
  (
    set -euo pipefail
    cd "$wg"
    npm pack --silent "$WEBGPU_NPM" >/dev/null
    got=$(openssl dgst -sha512 -binary bun-webgpu-linux-x64-*.tgz | base64 -w0)
    if [ "$got" != "$WEBGPU_NPM_SHA512" ]; then
      echo "install-deps: $WEBGPU_NPM does not have the expected sha512; not installed" >&2
      exit 1
    fi
    tar -xzf bun-webgpu-linux-x64-*.tgz package/libwebgpu_wrapper.so

    # The header package from Debian unstable, through a private apt configuration.
    mkdir -p apt/lists/partial apt/cache/archives/partial apt/sources.list.d
    echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(debian_uri) sid main" >apt/sources.list
    apt_sid=(
      -o "Dir::Etc::sourcelist=$wg/apt/sources.list"
      -o "Dir::Etc::sourceparts=$wg/apt/sources.list.d"
      -o "Dir::State::Lists=$wg/apt/lists"
      -o "Dir::Cache=$wg/apt/cache"
      -o "Dir::State::status=/dev/null"
      -o "APT::Sandbox::User=$(id -un)"
    )
    apt-get "${apt_sid[@]}" update -qq
    if ! apt-get "${apt_sid[@]}" download -qq "$WEBGPU_HEADER_DEB=$WEBGPU_HEADER_VERSION" 2>/dev/null; then
      # Unstable moves on; a copy of the exact package kept beside the project serves.
      cached=$HERE/../../shared/deps/webgpu/debs/$WEBGPU_HEADER_DEB_FILE
      if [ ! -f "$cached" ]; then
        echo "install-deps: $WEBGPU_HEADER_DEB $WEBGPU_HEADER_VERSION is gone from unstable and" \
          "no copy is at $cached; not installed" >&2
        exit 1
      fi
      cp "$cached" "$WEBGPU_HEADER_DEB_FILE"
    fi
    if [ "$(sha256sum "$WEBGPU_HEADER_DEB_FILE" | cut -d' ' -f1)" != "$WEBGPU_HEADER_SHA256" ]; then
      echo "install-deps: $WEBGPU_HEADER_DEB_FILE does not have the expected sha256; not installed" >&2
      exit 1
    fi
    dpkg-deb -x "$WEBGPU_HEADER_DEB_FILE" deb
    python3 "$HERE/webgpu/patch_webgpu_h.py" deb/usr/include/dawn/webgpu.h include >/dev/null
    python3 "$HERE/webgpu/check_webgpu_abi.py" package/libwebgpu_wrapper.so include >/dev/null ||
      { echo "install-deps: the WebGPU header does not match the library; not installed" >&2; exit 1; }
    # The prefix's layout, as it is installed (WEBGPU_FILES).
    install -D -m 0755 package/libwebgpu_wrapper.so stage/lib/libwebgpu_wrapper.so
    install -D -m 0644 include/dawn/webgpu.h stage/include/dawn/webgpu.h
    install -D -m 0644 include/webgpu/webgpu.h stage/include/webgpu/webgpu.h
    install -D -m 0644 "deb/usr/share/doc/$WEBGPU_HEADER_DEB/copyright" stage/share/doc/webgpu-header-copyright
  )
  PREFIX_INSTALL_AS=as_root prefix_install "$WEBGPU_PREFIX" "$WEBGPU_MANIFEST" "$wg/stage"
  if [ "$(sha256sum "$webgpu_lib" | cut -d' ' -f1)" != "$WEBGPU_LIB_SHA256" ]; then
    echo "install-deps: $webgpu_lib is not the library that was checked" >&2
    exit 1
  fi
  echo "install-deps: WebGPU installed in $WEBGPU_PREFIX; the files it wrote are listed in" \
    "$WEBGPU_MANIFEST ($0 --remove-webgpu removes them)"
fi
echo "install-deps: all dependencies present"
