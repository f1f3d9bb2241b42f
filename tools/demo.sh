#!/usr/bin/env bash
# The product's main job on a fresh machine root: install the driver, add one printer of each
# printer line and show one line of each printer's default settings (model, family, card, colour
# correction); then print a two-sided card with magnetic tracks through the driver to a simulated
# network printer, which decodes it into pictures.
set -euo pipefail
out=${1:?usage: demo.sh BUILD_OUT_DIR}
build=$(cd "$out/.." && pwd)
root=$build/demo-root
cards=$build/demo-cards
trvctl="$out/trvctl"
export TRV_OUT_DIR="$out"

rm -rf "$root" "$cards"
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
echo "=== default settings of each printer ==="
"$trvctl" --root "$root" printer summary
echo "(a printer's whole settings record: $trvctl --root $root devmode \"Card Printer GA\")"

# A card printed through the whole path: application drawing -> rendering library -> spooler ->
# TCP port -> the printer simulator, which decodes the job into panel pictures.
echo
echo "=== printing a card on a simulated network printer ==="
log=$(mktemp)
"$out/trvsim" serve --family main --job-port 0 --status-port 0 --out "$cards" >"$log" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 50); do grep -q "listening status" "$log" && break; sleep 0.1; done
cat "$log"
jobport=$(sed -n 's/^listening job 127.0.0.1:\([0-9]*\)$/\1/p' "$log")
"$trvctl" --root "$root" printer add "Network Card Printer" --model "Trelvo M210 (V2)" \
  --port "127.0.0.1:$jobport"
"$out/trvprint" --root "$root" "Network Card Printer" --back \
  --name "ALEX SAMPLE" --track1 "%TRELVO DEMO CARD?" --track2 ";0123456789012345?"
for _ in $(seq 100); do ls "$cards"/job-*/summary.json >/dev/null 2>&1 && break; sleep 0.1; done
echo
echo "decoded by the printer simulator:"
ls "$cards"/job-*/
echo
echo "machine root: $root"
echo "card pictures: $(ls -d "$cards"/job-*)"
