#!/bin/sh
# gl_calls_check_test.sh: the check on a planted scene reports exactly the
# lines that talk to OpenGL and fails.
here=$(dirname "$0")
out=$(sh "$here/gl_calls_check.sh" "$here/gl_fixture" demo)
status=$?
[ $status -eq 1 ] || { echo "status $status, expected 1"; echo "$out"; exit 1; }
echo "$out" | diff "$here/gl_fixture/expected.txt" - || exit 1
echo "the planted calls are found, and nothing else"
