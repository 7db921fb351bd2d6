#!/usr/bin/env bash
# Serves the show's page (DIR/web/, made by scripts/build-web.sh) on this
# machine only, with Python's http.server, and prints the address:
#   scripts/serve-web.sh [--native DIR] [--port N]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
native=$top/build/main
port=8000
while [ $# -gt 0 ]; do
  case $1 in
    --native) native=$(realpath -m "$2"); shift 2 ;;
    --port)
      [[ ${2:-} =~ ^[0-9]+$ ]] || { echo "serve-web: --port needs a number" >&2; exit 2; }
      port=$2; shift 2 ;;
    *) echo "usage: $0 [--native DIR] [--port N]" >&2; exit 2 ;;
  esac
done
folder=$native/web
if [ ! -f "$folder/index.html" ]; then
  echo "serve-web: no page in $folder; build it with scripts/build-web.sh" >&2
  exit 1
fi
echo "serve-web: the show is at http://127.0.0.1:$port/ (Ctrl-C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$folder"
