#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs the whole test
# suite under them.
#   scripts/sanitize.sh [extra ctest arguments...]
# Environment: SANITIZE_BUILD (build folder, default <repo>/build-asan), JOBS (default 6).
# Any sanitizer report fails the run: memory errors and undefined behaviour abort the test,
# leaks give the test a failing exit status at its end.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build=${SANITIZE_BUILD:-$root/build-asan}
jobs=${JOBS:-6}

cmake -S "$root" -B "$build" -DVESCAT_SANITIZE=ON -DVESCAT_BUILD_TESTS=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$jobs"

# Qt and the system libraries are not instrumented; tests/lsan.supp names the leaks of theirs
# that we accept. Stacks are unwound whole at each allocation (about twice the suite's time):
# Qt is built without frame pointers, so the quick unwinding stops at its first frame and a
# suppression could only name the whole library.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:abort_on_error=0:fast_unwind_on_malloc=0
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
ctest --test-dir "$build" -j"$jobs" --output-on-failure "$@" || status=1

# A report from code built to recover would not fail its test; the log catches it.
log=$build/Testing/Temporary/LastTest.log
if grep -E -n 'runtime error:|ERROR: (AddressSanitizer|LeakSanitizer)' "$log"; then
    echo "sanitize: sanitizer reports in $log" >&2
    status=1
fi
exit $status
