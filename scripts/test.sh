#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the unit and hosting tests of the Release
# build under Xvfb, then the unit tests and the state fuzzer built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then the unit tests built with ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=${JOBS:-$(nproc)}
release_dir=${RELEASE_BUILD_DIR:-build}
sanitize_dir=${SANITIZE_BUILD_DIR:-build-sanitize}
thread_dir=${THREAD_BUILD_DIR:-build-thread}
xvfb=(xvfb-run -a -s "-screen 0 2560x1600x24")
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

bash scripts/configure.sh "$release_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$release_dir" --parallel "$jobs"
"${xvfb[@]}" ctest --test-dir "$release_dir" --output-on-failure --parallel "$jobs"

bash scripts/configure.sh "$sanitize_dir" "${clang[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLLYVANDREL_SANITIZE=ON -DTOLLYVANDREL_BUILD_FUZZERS=ON -DTOLLYVANDREL_BUILD_BENCHMARKS=OFF
cmake --build "$sanitize_dir" --target TollyvandrelTests TollyvandrelStateFuzzer --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "${xvfb[@]}" ctest --test-dir "$sanitize_dir" --output-on-failure --parallel "$jobs" -L 'unit|fuzz'

bash scripts/configure.sh "$thread_dir" "${clang[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLLYVANDREL_SANITIZE_THREAD=ON -DTOLLYVANDREL_BUILD_BENCHMARKS=OFF
cmake --build "$thread_dir" --target TollyvandrelTests --parallel "$jobs"
TSAN_OPTIONS=halt_on_error=1:report_signal_unsafe=0 \
    "${xvfb[@]}" ctest --test-dir "$thread_dir" --output-on-failure --parallel "$jobs" -L unit
