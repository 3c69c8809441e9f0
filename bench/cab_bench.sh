#!/usr/bin/env bash
# Cabinet benchmark, run by hand (not a test): our writer against `gcab -c -z`
# and our reader against `cabextract`, on one generated corpus of about
# 150 MB of executable-like and text files.
#
#   bench/cab_bench.sh [build folder] [work folder]
#
# Each timing is the best of RUNS (default 2) runs, on a warm page cache.
# READ_ONLY=1 times only the two readers (the cabinet is still written once).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath -m "${1:-$ROOT/build-bench}")
WORK=${2:-/tmp/kv-cab-bench}
RUNS=${RUNS:-2}
MB=${MB:-150}

for tool in gcab cabextract; do
  command -v "$tool" >/dev/null || { echo "cab_bench: $tool is missing" >&2; exit 1; }
done

if [ ! -x "$BUILD/bench/kv_cab_bench" ]; then
  cmake -G Ninja -S "$ROOT" -B "$BUILD" -DKV_BUILD_TESTS=OFF >/dev/null
fi
ninja -C "$BUILD" -j2 kv_cab_bench >/dev/null
BENCH=$BUILD/bench/kv_cab_bench

mkdir -p "$WORK"
if [ ! -f "$WORK/corpus/.done-$MB" ]; then
  rm -rf "$WORK/corpus"
  "$BENCH" gen "$WORK/corpus" "$MB"
  touch "$WORK/corpus/.done-$MB"
fi
cd "$WORK"
FILES=(corpus/f*)
INPUT=$(cat "${FILES[@]}" | wc -c)
cat "${FILES[@]}" >/dev/null

# best wall time of RUNS runs of a command: "wall cpu" in seconds (cpu = user + system)
best() {
  local best_w="" best_c="" w c
  local TIMEFORMAT="%R %U %S"
  for _ in $(seq "$RUNS"); do
    read -r w u sy < <( { time "$@" >/dev/null 2>&1 || echo "FAILED" ; } 2>&1 | tail -1 )
    [ "$w" = FAILED ] && { echo "cab_bench: $* failed" >&2; exit 1; }
    c=$(awk -v u="$u" -v s="$sy" 'BEGIN { printf "%.2f", u + s }')
    if [ -z "$best_w" ] || awk -v t="$w" -v b="$best_w" 'BEGIN { exit !(t < b) }'; then best_w=$w; best_c=$c; fi
  done
  echo "$best_w $best_c"
}

pack_ours() { rm -rf ours && mkdir ours && "$BENCH" pack ours 470000000 0 0 "${FILES[@]}"; }
pack_gcab() { rm -f gcab.cab && gcab -c -z gcab.cab "${FILES[@]}"; }
read_ours() { rm -rf x-ours && "$BENCH" unpack ours/file1.CAB x-ours; }
read_cabextract() { rm -rf x-ce && mkdir x-ce && cabextract -q -d x-ce ours/file1.CAB; }

if [ -n "${READ_ONLY:-}" ]; then
  [ -f ours/file1.CAB ] || pack_ours >/dev/null 2>&1
  read -r t_read c_read < <(best read_ours)
  read -r t_ce c_ce < <(best read_cabextract)
  INPUT=$(cat "${FILES[@]}" | wc -c)
  for f in "${FILES[@]}"; do
    cmp -s "$f" "x-ours/$(basename "$f")" || { echo "cab_bench: our reader differs on $f" >&2; exit 1; }
  done
  awk -v a="$t_read" -v b="$t_ce" -v ca="$c_read" -v cb="$c_ce" -v n="$INPUT" 'BEGIN {
    printf "read   ours       %6.2f s (cpu %6.2f s) %6.1f MB/s\n", a, ca, n / 1048576 / a
    printf "read   cabextract %6.2f s (cpu %6.2f s) %6.1f MB/s\n", b, cb, n / 1048576 / b
    printf "reader speed vs cabextract: %.2fx\n", b / a }'
  exit 0
fi
read -r t_ours c_ours < <(best pack_ours)
read -r t_gcab c_gcab < <(best pack_gcab)
read -r t_read c_read < <(best read_ours)
read -r t_ce c_ce < <(best read_cabextract)
[ -n "$t_ours" ] && [ -n "$t_gcab" ] && [ -n "$t_read" ] && [ -n "$t_ce" ] || exit 1

s_ours=$(stat -c %s ours/file1.CAB)
s_gcab=$(stat -c %s gcab.cab)
# both readers must give back the corpus
for f in "${FILES[@]}"; do
  cmp -s "$f" "x-ours/$(basename "$f")" || { echo "cab_bench: our reader differs on $f" >&2; exit 1; }
  cmp -s "$f" "x-ce/$(basename "$f")" || { echo "cab_bench: cabextract differs on $f" >&2; exit 1; }
done

calc() { awk "BEGIN { printf \"%.4f\", $1 }"; }
mbps() { awk -v n="$INPUT" -v t="$1" 'BEGIN { printf "%.1f", n / 1048576 / t }'; }
printf 'corpus          %d files, %.1f MB (%d cores)\n' "${#FILES[@]}" "$(calc "$INPUT / 1048576")" "$(nproc)"
printf 'write  ours       %6.2f s (cpu %6.2f s) %6s MB/s  %d bytes\n' "$t_ours" "$c_ours" "$(mbps "$t_ours")" "$s_ours"
printf 'write  gcab -z    %6.2f s (cpu %6.2f s) %6s MB/s  %d bytes\n' "$t_gcab" "$c_gcab" "$(mbps "$t_gcab")" "$s_gcab"
printf 'read   ours       %6.2f s (cpu %6.2f s) %6s MB/s\n' "$t_read" "$c_read" "$(mbps "$t_read")"
printf 'read   cabextract %6.2f s (cpu %6.2f s) %6s MB/s\n' "$t_ce" "$c_ce" "$(mbps "$t_ce")"
printf 'writer speed vs gcab: %.2fx   size vs gcab: %.4f\n' "$(calc "$t_gcab / $t_ours")" "$(calc "$s_ours / $s_gcab")"
printf 'reader speed vs cabextract: %.2fx\n' "$(calc "$t_ce / $t_read")"
printf 'load average now: %s (other work on the machine slows the threads)\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
