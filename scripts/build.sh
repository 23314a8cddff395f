#!/usr/bin/env bash
# Sets up the machine, builds the plug-in in Release and installs the VST3 bundle into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}

bash scripts/configure.sh "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --target Tollyvandrel_VST3 TollyvandrelBenchmarks --parallel "$jobs"

# Linux VST3 hosts look in ~/.vst3.
bundle="$build_dir/Tollyvandrel_artefacts/Release/VST3/Tollyvandrel.vst3"
install_dir="$HOME/.vst3"
mkdir -p "$install_dir"
rm -rf "$install_dir/Tollyvandrel.vst3"
cp -R "$bundle" "$install_dir/"
echo "Installed: $install_dir/Tollyvandrel.vst3"
