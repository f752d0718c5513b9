#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) on every C++ source file of the program and
# its tests, each with its compile command from one of the given build folders, N files at
# a time. Fails on any finding, and when a source file has no compile command (so a new
# file cannot slip past unchecked). Prints the findings and "N files, N findings, N s".
#
# Usage: tidy.sh [-j N] BUILD_DIR...
#   Each BUILD_DIR holds a compile_commands.json from a clang configuration (clang-tidy
#   reads the compiler's flags, so GCC-only warning options would be findings). A file
#   listed in several takes its command from the first: portable code from the native
#   build, Windows code from the MinGW one.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
started=$SECONDS

jobs=$(nproc)
case ${1:-} in
  -j) jobs=${2:?-j needs a number}; shift 2 ;;
  -j*) jobs=${1#-j}; shift ;;
esac
[ $# -gt 0 ] || { echo "usage: tidy.sh [-j N] BUILD_DIR..." >&2; exit 2; }
# Version 22 (Debian 12 has it from bookworm-security): from LLVM 21 on, clang-tidy
# leaves the system's headers out of its checks, which made most of its time before.
tidy=${CLANG_TIDY:-clang-tidy-22}
command -v "$tidy" >/dev/null || { echo "tidy.sh: $tidy is missing (scripts/deps.sh installs it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-tidy.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Every source file: from git when this is a checkout, else the tree without build/.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files --cached --others --exclude-standard -- '*.cpp' >"$work/sources"
else
  find . -path ./build -prune -o -name '*.cpp' -print | sed 's|^\./||' | sort >"$work/sources"
fi

# One compile database with exactly one command per source file. A build's precompiled
# header is left out of the commands: clang-tidy reads each file with just the includes it
# names (and starts before the builds have made those headers). The fuzz targets include
# libFuzzer's <fuzzer/FuzzedDataProvider.h>, which comes with the compiler that builds
# them, in its own resource folder; clang-tidy has another, so it is given that header's
# folder alone (the rest of the compiler's resource folder would clash with its own).
python3 - "$root" "$work" "$@" <<'EOF'
import json, os, shlex, subprocess, sys
root, work, builds = sys.argv[1], sys.argv[2], sys.argv[3:]

def without_pch(entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept, i = [], 0
    while i < len(args):
        # CMake passes Clang its precompiled header as -Xclang -include-pch -Xclang FILE
        # -Xclang -include -Xclang FILE.
        if args[i] == "-Xclang" and i + 3 < len(args) and args[i + 1] in ("-include-pch", "-include") \
                and args[i + 2] == "-Xclang" and "cmake_pch" in args[i + 3]:
            i += 4
            continue
        kept.append(args[i])
        i += 1
    # Clang 22 reports libstdc++ 12's own call of a function that C++17 deprecates (the
    # temporary buffer of std::stable_sort) at the code that sorts, and the builds'
    # -Werror makes that a finding. The compilers of the builds still fail on a
    # deprecated call of ours.
    kept.append("-Wno-error=deprecated-declarations")
    entry = dict(entry)
    entry.pop("arguments", None)
    entry["command"] = shlex.join(kept)
    return entry

fuzzer_includes = {}
def with_fuzzer_header(entry):
    args = shlex.split(entry["command"])
    if not any(arg.startswith("-fsanitize=") and "fuzzer" in arg for arg in args):
        return entry
    compiler = args[0]
    if compiler not in fuzzer_includes:
        resource = subprocess.run([compiler, "-print-resource-dir"], capture_output=True, text=True,
                                  check=True).stdout.strip()
        folder = os.path.join(work, f"fuzzer-include-{len(fuzzer_includes)}")
        os.makedirs(folder)
        os.symlink(os.path.join(resource, "include", "fuzzer"), os.path.join(folder, "fuzzer"))
        fuzzer_includes[compiler] = folder
    entry = dict(entry)
    entry["command"] = shlex.join(args[:1] + ["-isystem", fuzzer_includes[compiler]] + args[1:])
    return entry

wanted = [line.strip() for line in open(os.path.join(work, "sources")) if line.strip()]
chosen = {}
for build in builds:
    path = os.path.join(build, "compile_commands.json")
    if not os.path.exists(path):
        sys.exit(f"tidy.sh: {path} is missing: configure that build first")
    for entry in json.load(open(path)):
        name = os.path.relpath(os.path.normpath(os.path.join(entry["directory"], entry["file"])), root)
        if name not in chosen:
            chosen[name] = with_fuzzer_header(without_pch(entry))
missing = [name for name in wanted if name not in chosen]
if missing:
    sys.exit("tidy.sh: no compile command for: " + " ".join(missing) +
             "\n(add the file to a target, or pass the build folder that compiles it)")
json.dump([chosen[name] for name in wanted], open(os.path.join(work, "compile_commands.json"), "w"), indent=1)
EOF

# clang-tidy exits non-zero on a finding (WarningsAsErrors); each file's output is kept
# whole so that parallel runs do not interleave.
mkdir -p "$work/out"
status=0
sed "s|^|$root/|" "$work/sources" |
  xargs -P "$jobs" -I{} sh -c 'out="$1/out/$(echo "$2" | tr / _).log"
    "$0" -p "$1" --quiet "$2" >"$out" 2>&1 || echo "$2" >>"$1/failed"' "$tidy" "$work" {} || status=$?

files=$(wc -l <"$work/sources")
if [ -s "$work/failed" ] || [ $status -ne 0 ]; then
  cat "$work"/out/*.log | grep -v -E '^[0-9]+ (warnings?|errors?) generated\.$' || true
  findings=$(cat "$work"/out/*.log | grep -c -E ': (warning|error): ' || true)
  echo "clang-tidy: $files files, $findings findings in $(sort -u "$work/failed" 2>/dev/null | wc -l) files, $((SECONDS - started)) s"
  exit 1
fi
echo "clang-tidy: $files files, 0 findings, $((SECONDS - started)) s"
