#!/usr/bin/env bash
# The build's stack check (scripts/check-stack.py) on listings of one
# instruction each: a step down past the frame limit or by a register fails
# it; small steps, steps up and the short "sub $-128" form pass.
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
limit=$(sed -n 's/.*-Werror=frame-larger-than=\([0-9]*\).*/\1/p' "$(dirname "$check")/../cmake/engine_build.cmake")
[ -n "$limit" ] || { echo "no frame limit found"; exit 1; }
at_limit=$(printf '0x%x' "$limit")
past_limit=$(printf '0x%x' $((limit + 4)))
down_past=$(printf '0x%x' $(((1 << 32) - limit - 4)))

# case | instruction | expected exit
cases=(
  "small frame|sub    \$0xd8,%esp|0"
  "frame at the limit|sub    \$$at_limit,%esp|0"
  "frame past the limit|sub    \$$past_limit,%esp|1"
  "negative addend past the limit|add    \$$down_past,%esp|1"
  "lea down past the limit|lea    -$past_limit(%esp),%esp|1"
  "step up written as sub|sub    \$0xffffff80,%esp|0"
  "step up|add    \$0x2000,%esp|0"
  "size from a register|sub    %eax,%esp|1"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name instruction want <<< "$c"
  printf '  401000:\t81 ec 00 00 00 00    \t%s\n' "$instruction" > "$work/listing"
  set +e
  out=$(python3 "$check" --listing "$work/listing" 2>&1)
  got=$?
  set -e
  if [ "$got" != "$want" ]; then
    echo "case '$name': exit $got (want $want), output:"
    echo "$out"
    exit 1
  fi
done
echo "stack check: ${#cases[@]} cases as expected"
