#!/usr/bin/env bash
# Builds the Debian packages, tarnwick and tarnwick-ide, into dist/, and
# runs lintian on them. As root on Debian 12 it installs what it needs.
#
# The terminal tool's package comes from a configuration without Qt
# (TARNWICK_WITH_QT=OFF), so nothing of Qt can reach it; the IDE's from a
# full one. Both are optimised builds (-O2, NDEBUG; stripped in the
# packages) with Debian's hardening flags, made by
# CPack from the CMake install rules (cmake/install.cmake,
# cmake/package.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-shlibdeps; lintian; file, which CPack uses to find the binaries.
scripts/setup.sh dpkg-dev lintian file

# A compiler launcher such as ccache is taken from the environment
# (CMAKE_CXX_COMPILER_LAUNCHER).
# Debian's flags: optimised, hardened (fortify, stack protector, relro,
# bind now); the same dates in the packages for the same commit.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CFLAGS="$(dpkg-buildflags --get CFLAGS) $CPPFLAGS"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH

jobs=$(nproc)
rm -rf dist
mkdir -p dist

# configure_and_package DIR QT COMPONENT
configure_and_package() {
  local dir=$1 qt=$2 component=$3
  cmake -S . -B "$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$CFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_STRIP="$PWD/packaging/strip.sh" \
    -DTARNWICK_WITH_QT="$qt" \
    -DTARNWICK_BENCH=OFF
  cmake --build "$dir" --target tarnwick_package_files -j "$jobs"
  rm -rf "$dir/dist"  # no package of an older version comes along
  (cd "$dir" && cpack -G DEB -D CPACK_COMPONENTS_ALL="$component")
  cp "$dir"/dist/*.deb dist/
}

echo "== tarnwick, without Qt"
configure_and_package build-pkg/cli OFF tool
echo "== tarnwick-ide"
configure_and_package build-pkg/ide ON ide

echo "== Packages"
for deb in dist/*.deb; do
  echo "-- $deb"
  dpkg-deb --field "$deb" Package Version Architecture Depends
done

# The terminal tool must install on a machine without Qt or X.
if dpkg-deb --field dist/tarnwick_*.deb Depends | grep -qiE 'qt|libx|libgl'; then
  echo "FAILED: the tarnwick package depends on Qt or X" >&2
  exit 1
fi

echo "== lintian"
# Errors fail the script; warnings are shown.
lintian --fail-on error --display-info dist/*.deb
echo "== Packages in dist/: $(cd dist && echo *.deb)"
