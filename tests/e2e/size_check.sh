#!/usr/bin/env bash
# The size check of the build (bench/size-map.py --check) on folders of
# stand-in programs of chosen sizes: a held goal exceeded fails it, an open
# goal exceeded is reported and fails nothing, a missing program fails it.
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every goal is held now: the check is given a set of held goals without
# wrenlet.exe, which stands for a goal not met yet (open); unsow.exe for a
# held one. One case runs with the real set, where wrenlet.exe is held too.
# case | unsow.exe bytes | wrenlet.exe bytes | stub bytes | expected exit | expected line
cases=(
  "held within|65536|999999|32768|0|unsow.exe .* held: within, 0 to spare"
  "held over by one|65537|100|32768|1|unsow.exe .* FAILED: held goal exceeded by 1"
  "stub held over|100|100|40000|1|selfextract.exe .* FAILED: held goal exceeded by 7,232"
  "open over|100|100000|100|0|wrenlet.exe .* open: over by 18,080"
  "open met|100|81920|100|0|wrenlet.exe .* open goal met: hold it"
  "stub missing|100|100|-|1|selfextract.exe .* FAILED: not built"
  "real set: wrenlet held|100|81921|100|1|wrenlet.exe .* FAILED: held goal exceeded by 1"
)
held_but_wrenlet=setup,wrenwide,unsow,hushrun,freshet,selfextract
for c in "${cases[@]}"; do
  IFS='|' read -r name unsow wrenlet stub want pattern <<< "$c"
  dist="$work/dist" && rm -rf "$dist" && mkdir -p "$dist"
  truncate -s "$unsow" "$dist/unsow.exe"
  truncate -s "$wrenlet" "$dist/wrenlet.exe"
  for p in setup wrenwide hushrun freshet; do truncate -s 1000 "$dist/$p.exe"; done
  truncate -s 5000000 "$dist/kestrova.exe"  # no goal: never fails
  [ "$stub" = - ] || truncate -s "$stub" "$work/stub.exe"
  [ "$stub" = - ] && rm -f "$work/stub.exe"
  set +e
  held=(--held "$held_but_wrenlet")
  [[ $name == real\ set:* ]] && held=()
  out=$(python3 "$check" --check "$dist" --stub "$work/stub.exe" "${held[@]}" 2>&1)
  got=$?
  set -e
  if [ "$got" != "$want" ] || ! grep -Eq "$pattern" <<< "$out"; then
    echo "case '$name': exit $got (want $want), output:"
    echo "$out"
    exit 1
  fi
done
echo "size check: ${#cases[@]} cases as expected"
