#!/usr/bin/env bash
# scripts/run builds the program alone: it names the program to scripts/build, and what that
# target needs compiles no test, benchmark or fuzz harness (scripts/test builds those).
# Usage: RunBuildsTheProgramAlone.sh SOURCE_DIR BUILD_DIR (a Ninja build folder).
set -euo pipefail
source_dir=$1
build_dir=$2
line=$(grep -E '^scripts/build( |$)' "$source_dir/scripts/run")
read -r -a words <<<"$line"
targets=("${words[@]:1}")
if [ "${#targets[@]}" -eq 0 ]; then
    echo "scripts/run builds every target: $line"
    exit 1
fi
printf '%s\n' "${targets[@]}" | grep -qx sonarch || { echo "scripts/run does not build the program"; exit 1; }
harnesses=$(ninja -C "$build_dir" -t commands "${targets[@]}" | grep -oE "$source_dir/(tests|bench|fuzz)/[^ ]*" | sort -u || true)
if [ -n "$harnesses" ]; then
    echo "scripts/run also builds:"
    echo "$harnesses"
    exit 1
fi
echo "scripts/run builds: ${targets[*]}"
