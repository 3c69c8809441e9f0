#!/usr/bin/env bash
# Builds the whole suite and runs its main job:
#   1. prepares the machine (packages, Wine template) when needed,
#   2. builds the native tree and both Windows trees,
#   3. installs them as dist/native, dist/x86_64 and dist/i686 (dist/native
#      with the i686 Windows programs beside kestrova-build),
#   4. builds the example project into a package and the suite's own
#      installer (build/packaging/KestrovaSuite Setup/KestrovaSuite.exe).
# Options: --no-example  skip step 4;  --no-setup  skip step 1.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

do_setup=1 do_example=1
for a in "$@"; do
  case "$a" in
    --no-setup) do_setup=0 ;;
    --no-example) do_example=0 ;;
    *) echo "usage: $0 [--no-setup] [--no-example]" >&2; exit 2 ;;
  esac
done

[ $do_setup -eq 1 ] && scripts/setup-machine.sh

jobs=${KV_JOBS:-$(nproc)}
configure() {  # name, extra cmake args...
  local name=$1; shift
  if [ ! -f "build/$name/build.ninja" ]; then
    cmake -G Ninja -S . -B "build/$name" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  fi
}

configure native
configure x86_64 -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-x86_64.cmake"
# The i686 programs cannot run on this machine: built and checked, not tested.
configure i686 -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" -DKV_BUILD_TESTS=OFF

for name in i686 x86_64 native; do
  echo "== building $name"
  ninja -C "build/$name" -j "$jobs"
  rm -rf "dist/$name"
  cmake --install "build/$name" --prefix "dist/$name" >/dev/null
done

# kestrova-build looks for the setup engines, unsow.exe and freshet.exe beside
# itself. The native tree builds no Windows program, so the native builder
# gets the shipped (i686) ones: without them a build with its default options
# would make a package that cannot install.
for f in dist/i686/*.exe; do
  case "$(basename "$f")" in
    kestrova-build.exe) ;;
    *) cp "$f" dist/native/ ;;
  esac
done
for f in setup.exe wrenwide.exe wrenlet.exe hushrun.exe unsow.exe; do
  [ -f "dist/native/$f" ] || { echo "build: dist/native has no $f" >&2; exit 1; }
done

if [ -x scripts/check-imports.sh ]; then
  scripts/check-imports.sh dist/i686
  scripts/check-imports.sh dist/x86_64
fi
# The i686 programs built for size carry no stack probes: none may step the
# stack down past the page the system guards (cmake/engine_build.cmake).
python3 scripts/check-stack.py i686-w64-mingw32-objdump \
  dist/i686/{setup,wrenwide,wrenlet,hushrun,unsow,freshet,welcome}.exe
# Each shipped i686 program against its size goal: a goal met once is held
# (growing past it fails the build), one not met yet is only reported.
python3 bench/size-map.py --check dist/i686 --build build/i686

if [ $do_example -eq 1 ] && [ -x examples/build-example.sh ]; then
  examples/build-example.sh
fi
if [ $do_example -eq 1 ] && [ -x packaging/build-installer.sh ]; then
  packaging/build-installer.sh
fi
echo "build: done (dist/i686, dist/x86_64, dist/native)"
