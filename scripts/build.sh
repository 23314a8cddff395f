#!/usr/bin/env bash
# Sets up the machine, builds the plug-in in Release and installs the VST3 bundle into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLLYVANDREL_INSTALL_PLUGIN=ON
cmake --build "$build_dir" --target Tollyvandrel_VST3 TollyvandrelBenchmarks --parallel "$jobs"

echo "Installed: $HOME/.vst3/Tollyvandrel.vst3"
