#!/usr/bin/env bash
# The whole `korpel-list --unpack --save-program=OUT IN` process on programs
# packed by the tests' packers (bench/packed_programs.cpp writes them), each
# checked against its original, beside `korpel-list --version`, the floor
# of any run: the process's own start. Build first (scripts/build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list="$root/build/cli/korpel-list"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$root/build/bench/korpel_packed_programs" "$work" > "$work/files"
commands=("$list --version")
while read -r packed original; do
  "$list" --unpack --save-program="$work/out.prg" "$packed" > /dev/null
  cmp -s "$work/out.prg" "$original" || { echo "$(basename "$packed"): not the original" >&2; exit 1; }
  commands+=("$list --unpack --save-program=$work/out.prg $packed")
done < "$work/files"
hyperfine -N --warmup 10 --runs 200 --output=null "${commands[@]}"
