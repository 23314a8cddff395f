#!/usr/bin/env bash
# Configures a build folder: scripts/configure.sh <build dir> [cmake arguments...]
#
# Every build folder compiles JUCE's helper tool juceaide while it configures. Through ccache, with paths
# taken relative to the repository and the tool always built by the default compiler, the second and
# later folders find it compiled already. Set CC/CXX through -DCMAKE_<LANG>_COMPILER, not the environment,
# so that the tool keeps the default compiler.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$1
shift

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi

cmake -S . -B "$build_dir" -G Ninja "${launcher[@]}" "$@"
