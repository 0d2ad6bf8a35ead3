#!/usr/bin/env bash
# The whole korpel-list process against cc65's da65 on real programs of 20-30
# KB, in CPU time (user + system, hyperfine's means): cc65's nachtm sample
# (27 KB, mostly music data) and bench/programs/library_tour.c (23 KB, mostly
# code), both built with cl65 -t c64 -O as the run starts. Prints each
# command's time and korpel-list's share of da65's for --analyze and for
# --syntax acme. Build first (scripts/build.sh); needs cl65, da65, hyperfine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list="$root/build/cli/korpel-list"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp /usr/share/cc65/samples/nachtm.c "$work/"
cl65 -t c64 -O -o "$work/nachtm.prg" "$work/nachtm.c" >/dev/null
cp "$root/bench/programs/library_tour.c" "$work/"
cl65 -t c64 -O -o "$work/tour.prg" "$work/library_tour.c" >/dev/null

for name in nachtm tour; do
  prg="$work/$name.prg"
  tail -c +3 "$prg" >"$work/$name.bin"
  start=$(od -An -tu2 -N2 "$prg" | tr -d ' ')
  echo "== $name.prg: $(($(stat -c %s "$prg") - 2)) bytes"
  hyperfine -N --warmup 10 --runs 200 --export-json "$work/$name.json" \
    "da65 --cpu 6502 --start-addr $start -o $work/da65.s $work/$name.bin" \
    "$list --analyze -o $work/korpel.txt $prg" \
    "$list --syntax acme -o $work/korpel.a $prg" >/dev/null
  # The same onto standard output (hyperfine sends it to /dev/null): the
  # work without the file, which korpel-list writes beside its target,
  # syncs and renames into place and da65 writes over in place.
  hyperfine -N --warmup 10 --runs 200 --export-json "$work/$name-stdout.json" \
    "da65 --cpu 6502 --start-addr $start $work/$name.bin" \
    "$list --analyze $prg" \
    "$list --syntax acme $prg" >/dev/null
  for json in "$work/$name.json" "$work/$name-stdout.json"; do
    python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["results"]
cpu = [r["user"] + r["system"] for r in runs]
print("  into a file (-o):" if "-stdout" not in sys.argv[1] else "  onto standard output:")
for r, c, what in zip(runs, cpu, ["da65", "korpel-list --analyze", "korpel-list --syntax acme"]):
    print(f"  {c * 1000:6.2f} ms CPU ({r['mean'] * 1000:6.2f} ms wall)  {what}")
print(f"  --analyze: {cpu[1] / cpu[0]:.2f} of da65's CPU time; --syntax acme: {cpu[2] / cpu[0]:.2f}")
PY
  done
done
