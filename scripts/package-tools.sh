# Sourced by the scripts that build a package with the command-line builder
# (examples/build-example.sh, packaging/build-installer.sh): their common
# options and the two things every such build needs, the native
# kestrova-build and the Windows install folder of one architecture.
# Expects `top` (the source tree).

# kv_package_options NAME DEFAULT_OUT ARGS...: reads --arch, --out and --dist
# into arch, out and dist; every other argument is left in kv_rest.
kv_package_options() {
  kv_name=$1
  out=$2
  shift 2
  arch=i686
  dist="$top/dist"
  kv_rest=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --arch) arch=${2:?}; shift 2 ;;
      --out) out=${2:?}; shift 2 ;;
      --dist) dist=${2:?}; shift 2 ;;
      *) kv_rest+=("$1"); shift ;;
    esac
  done
}

# kv_package_tools: sets builder and install from dist and arch, or stops
# with the step that makes them.
kv_package_tools() {
  builder="$dist/native/kestrova-build"
  install="$dist/$arch"
  for need in "$builder" "$install"; do
    if [ ! -e "$need" ]; then
      echo "$kv_name: $need not found: run scripts/build.sh first" >&2
      exit 1
    fi
  done
}
