# What the builds for other platforms (build-web.sh, build-windows.sh) share;
# sourced by them after setting `top` (the source tree) and `say`:
#   native_tree_argument "$@"        sets `native` from [--native DIR]
#   require_tools SET HINT TOOL...   one line naming the missing tool, the set
#                                    of scripts/setup.sh that installs it and HINT
#   build_native_data JOBS TARGET... the data made by the native tools of
#                                    `native`, configured first when new
native_tree_argument() {
  native=$top/build/main
  while [ $# -gt 0 ]; do
    case $1 in
      --native) [ $# -ge 2 ] || { echo "usage: $0 [--native DIR]" >&2; exit 2; }
        native=$(realpath -m "$2"); shift 2 ;;
      *) echo "usage: $0 [--native DIR]" >&2; exit 2 ;;
    esac
  done
}

require_tools() {
  local set=$1 hint=$2 tool
  shift 2
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      say "$tool is missing; run scripts/setup.sh $set ($hint)"
      exit 1
    fi
  done
}

build_native_data() {
  local jobs=$1
  shift
  if [ ! -f "$native/CMakeCache.txt" ]; then
    say "configuring a native build in $native for the data"
    cmake -S "$top" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANTH_TESTS=OFF -DVORLANTH_BENCH=OFF >/dev/null
  fi
  cmake --build "$native" -j"$jobs" --target "$@"
}
