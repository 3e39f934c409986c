#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and play.
# Idempotent: packages already present are skipped; sudo is used only when not root.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev                       # window, GL context, input, gamepad, touch, prefs path
  libgl-dev libegl-dev libgles-dev  # OpenGL 3.3 / GLES 3, EGL for off-screen frames
  libgl1-mesa-dri libegl-mesa0      # Mesa's llvmpipe for machines without a GPU
  libbullet-dev                     # physics
  librecast-dev                     # navigation mesh, crowd, tile cache
  libopenal-dev                     # sound
  libimgui-dev                      # overlay
  nlohmann-json3-dev                # scene and settings files
  libglm-dev                        # maths
  libstb-dev                        # PNG read/write
  libzip-dev libtinyobjloader-dev libmeshoptimizer-dev  # furniture models: archives, OBJ/MTL, optimising
  sweethome3d-furniture             # the free furniture catalogues the house's models come from
  libcli11-dev                      # command line
  libgtest-dev libgmock-dev libbenchmark-dev
  desktop-file-utils appstream      # validate the desktop entry and metainfo
  fonts-wqy-microhei                # Chinese glyphs
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#PACKAGES[@]} packages are installed"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "setup: done"
