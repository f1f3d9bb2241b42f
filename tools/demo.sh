#!/usr/bin/env bash
# The product's main job on a fresh machine root: install the driver, add one printer of each
# printer line and show one line of each printer's default settings (model, family, card, colour
# correction); then print a two-sided card with magnetic tracks through the driver to a simulated
# network printer, which decodes it into pictures, and a card of the second family to a simulated
# printer on a USB port, whose status and report its language monitor shows.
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
# language monitor -> TCP port -> the printer simulator, which decodes the job into panel pictures.
# The simulated printer has a loopback address of its own, with its job port 9100 and its status
# channel 9120 as a network printer has them; the root's spooler service runs meanwhile, so that
# the printer's language monitor keeps its status.
echo
echo "=== printing a card on a simulated network printer ==="
log=$(mktemp)
spoollog=$(mktemp)
"$out/trvspool" --root "$root" >"$spoollog" 2>&1 &
spool=$!
sim=
sarnet=
devices=$(mktemp -d) # the USB printer's device socket: a short path, as socket paths must be
trap 'kill $sim $sarnet $spool 2>/dev/null || true; rm -rf "$log" "$spoollog" "$devices"' EXIT
for _ in $(seq 20); do
  address=127.$((RANDOM % 254 + 1)).$((RANDOM % 254 + 1)).$((RANDOM % 254 + 1))
  "$out/trvsim" serve --family main --host "$address" --out "$cards" >"$log" 2>&1 &
  sim=$!
  for _ in $(seq 600); do # a loaded machine may take a while to start it
    grep -q "listening status" "$log" && break
    kill -0 $sim 2>/dev/null || break
    sleep 0.1
  done
  grep -q "listening status" "$log" && break # else the address is taken: try another one
done
cat "$log"
"$trvctl" --root "$root" printer add "Network Card Printer" --model "Trelvo M210 (V2)" \
  --port "IP_$address"
"$out/trvprint" --root "$root" "Network Card Printer" --back \
  --name "ALEX SAMPLE" --track1 "%TRELVO DEMO CARD?" --track2 ";0123456789012345?"
# The card goes through the spooler service and the monitor: wait for its decoded summary, as long as
# a loaded machine needs, and say so if it never comes.
for _ in $(seq 1200); do ls "$cards"/job-*/summary.json >/dev/null 2>&1 && break; sleep 0.1; done
ls "$cards"/job-*/summary.json >/dev/null 2>&1 || { echo "the card did not reach the printer in 2 minutes"; cat "$spoollog"; exit 1; }
echo
echo "decoded by the printer simulator:"
ls "$cards"/job-*/
echo
echo "=== an application of the SDK on the same printer (SDK/examples/card_example.cpp) ==="
TRV_ROOT="$root" "$out/trvapi_example" "Network Card Printer"
for _ in $(seq 100); do [ "$(ls -d "$cards"/job-*/summary.json 2>/dev/null | wc -l)" -ge 2 ] && break; sleep 0.1; done
echo
echo "=== the network printer, as its language monitor keeps it ==="
"$trvctl" --root "$root" printer status "Network Card Printer"

# A card of the second family through its own language monitor: the simulated printer listens on a
# device socket, and trvctl leads the USB port that the printer is added on there.
echo
echo "=== printing a card on a simulated second-family printer over its USB device socket ==="
sarnetcards=$build/demo-cards-sarnet
rm -rf "$sarnetcards"
"$out/trvsim" serve --family sarnet --job-port -1 --status-port -1 --device "$devices/usb001.sock" \
  --out "$sarnetcards" >"$log" 2>&1 &
sarnet=$!
for _ in $(seq 600); do
  grep -q "listening device" "$log" && break
  kill -0 $sarnet 2>/dev/null || break
  sleep 0.1
done
grep -q "listening device" "$log" || { cat "$log"; exit 1; }
cat "$log"
"$trvctl" --root "$root" printer add "USB Card Printer" --model "Trelvo N800 (V2)" --port USB001
"$trvctl" --root "$root" port device USB001 "$devices/usb001.sock"
"$out/trvprint" --root "$root" "USB Card Printer" --name "ALEX SAMPLE"
for _ in $(seq 1200); do ls "$sarnetcards"/job-*/summary.json >/dev/null 2>&1 && break; sleep 0.1; done
ls "$sarnetcards"/job-*/summary.json >/dev/null 2>&1 || { echo "the card did not reach the printer in 2 minutes"; cat "$spoollog"; exit 1; }
echo
echo "decoded by the printer simulator:"
ls "$sarnetcards"/job-*/
echo
echo "=== the USB printer, as its language monitor reads it ==="
# The monitor's poll publishes the state on its own rhythm: ask until the printer is ready again
# with its card counted, as long as a loaded machine needs.
for _ in $(seq 300); do
  shown=$("$trvctl" --root "$root" printer status "USB Card Printer" || true)
  grep -q "state  *ready" <<<"$shown" && grep -q "cards printed  *1$" <<<"$shown" && break
  sleep 0.1
done
echo "$shown"
echo
echo "=== its report (trvctl printer report \"USB Card Printer\"), first lines ==="
report=$("$trvctl" --root "$root" printer report "USB Card Printer")
head -n 24 <<<"$report"
echo
echo "machine root: $root"
echo "card pictures: $(ls -d "$cards"/job-* "$sarnetcards"/job-*)"
