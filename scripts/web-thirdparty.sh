#!/usr/bin/env bash
# Builds the third-party libraries of the browser build with emscripten from Debian's own sources
# (Bullet from `apt-get source bullet`; GoogleTest from libgtest-dev's sources, for the unit tests
# run under node) into a cache outside the repo, keyed by the library and emscripten versions, so
# the second build takes no time. Prints the cache folder (its lib/ and include/ hold them).
#   TD_WEB_CACHE  the cache root (default: $XDG_CACHE_HOME/trolley-dash-web or ~/.cache/...)
set -euo pipefail
jobs=${TD_JOBS:-$(nproc)}
cache=${TD_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/trolley-dash-web}
export NODE_PATH=${NODE_PATH:-$(dirname "$(dpkg -L node-acorn | grep -m1 '/acorn$')")}
emver=$(dpkg-query -W -f='${Version}' emscripten)
bulletver=$(dpkg-query -W -f='${Version}' libbullet-dev 2>/dev/null || apt-cache showsrc bullet | sed -n 's/^Version: //p' | head -1)
gtestver=$(dpkg-query -W -f='${Version}' libgtest-dev)
root="$cache/emscripten-$emver"
mkdir -p "$root"
log() { echo "web-thirdparty: $*" >&2; }

build_bullet() {
  local stamp="$root/bullet-$bulletver.done"
  [ -f "$stamp" ] && return 0
  local t0=$SECONDS work="$root/work/bullet"
  rm -rf "$work" && mkdir -p "$work"
  log "building Bullet $bulletver (once; cached in $root)"
  (cd "$work" && apt-get source -qq --download-only bullet >/dev/null 2>&1 || apt-get source -qq bullet >/dev/null)
  (cd "$work" && [ -d "$(ls -d bullet-*/ 2>/dev/null | head -1)" ] || dpkg-source -x --no-check ./*.dsc >/dev/null)
  local src
  src=$(cd "$work" && ls -d "$work"/bullet*/ | head -1)
  emcmake cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_EXTRAS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_SHARED_LIBS=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DCMAKE_INSTALL_PREFIX="$root" >/dev/null
  cmake --build "$work/build" -j "$jobs" --target BulletDynamics BulletCollision LinearMath >/dev/null
  mkdir -p "$root/lib" "$root/include/bullet"
  find "$work/build" -name 'lib*.a' \( -name 'libBulletDynamics.a' -o -name 'libBulletCollision.a' \
    -o -name 'libLinearMath.a' \) -exec cp {} "$root/lib/" \;
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$root/include/bullet/" \;)
  rm -rf "$work"
  touch "$stamp"
  log "Bullet built in $((SECONDS - t0)) s"
}

build_gtest() {
  local stamp="$root/gtest-$gtestver.done"
  [ -f "$stamp" ] && return 0
  local t0=$SECONDS work="$root/work/gtest"
  rm -rf "$work" && mkdir -p "$work"
  log "building GoogleTest $gtestver"
  emcmake cmake -S /usr/src/googletest -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS=-fexceptions -Dgtest_disable_pthreads=ON -DCMAKE_INSTALL_PREFIX="$root" >/dev/null
  cmake --build "$work" -j "$jobs" >/dev/null
  cmake --install "$work" >/dev/null
  rm -rf "$work"
  touch "$stamp"
  log "GoogleTest built in $((SECONDS - t0)) s"
}

build_bullet
build_gtest
echo "$root"
