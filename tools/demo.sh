#!/usr/bin/env bash
# The product's main job on a fresh machine root: install the driver, add one printer of each
# printer line and show each printer's default settings record.
set -euo pipefail
out=${1:?usage: demo.sh BUILD_OUT_DIR}
root=$(cd "$out/.." && pwd)/demo-root
trvctl="$out/trvctl"
export TRV_OUT_DIR="$out"

rm -rf "$root"
"$trvctl" --root "$root" init

# One printer of each line: name, driver name.
printers=(
  "Card Printer GG|Trelvo K100 (V2)"
  "Card Printer GE|Trelvo K150 (V2)"
  "Card Printer GA|Trelvo M200 (V2)"
  "Card Printer GB|Trelvo S300 (V2)"
  "Card Printer GC|Trelvo D400 (V2)"
  "Card Printer GCX|Trelvo X500 (V2)"
  "Card Printer GDQ|Trelvo Q600 (V2)"
  "Card Printer SN|Trelvo N800 (V2)"
)

for entry in "${printers[@]}"; do
  name=${entry%%|*}
  driver=${entry#*|}
  "$trvctl" --root "$root" printer add "$name" --model "$driver" --port FILE:
done

echo
"$trvctl" --root "$root" printer list
for entry in "${printers[@]}"; do
  name=${entry%%|*}
  echo
  echo "=== $name: default settings record ==="
  "$trvctl" --root "$root" devmode "$name"
done
echo
echo "machine root: $root"
