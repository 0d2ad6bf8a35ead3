#!/usr/bin/env bash
# The whole korpel-list process, plain and analysed, against cc65's da65 on
# the same 64 KiB random body, side by side in one hyperfine run; then
# korpel-list's time and peak memory on a 64 KiB and a 16 MiB body, plain and
# analysed (the analysed listing reads the whole body into memory first).
# Build first (scripts/build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list="$root/build/cli/korpel-list"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import random, sys
random.seed(1)
work = sys.argv[1]
for name, size in (("64k", 64 << 10), ("16m", 16 << 20)):
    body = random.randbytes(size)
    open(f"{work}/{name}.bin", "wb").write(body)
    open(f"{work}/{name}.prg", "wb").write(b"\x01\x08" + body)
PY

hyperfine -N --warmup 5 --runs 200 \
  "da65 --cpu 6502 --start-addr 0x0801 -o $work/da65.s $work/64k.bin" \
  "$list -o $work/korpel.txt $work/64k.prg" \
  "$list --analyze -o $work/korpel-analysed.txt $work/64k.prg"

for body in 64k 16m; do
  for analyse in "" --analyze; do
    /usr/bin/time -f "korpel-list ${analyse:-(plain)}, $body body: %e s, peak memory %M KiB" \
      "$list" $analyse -o "$work/korpel.txt" "$work/$body.prg"
    ls -l "$work/korpel.txt" | awk '{print "  listing: " $5 " bytes"}'
  done
done
