#!/usr/bin/env bash
# Runs one transcript case against a vosas binary.
#
# A case is a directory holding:
#   stdout    the expected standard output, byte for byte (required)
#   args      command-line arguments, one per line (optional)
#   stdin     the standard input (optional; empty input otherwise)
#   status    the expected exit status (optional; 0 otherwise)
#   files/    files copied into the fresh working directory first (optional)
#   expect/   files that must exist in the working directory afterwards,
#             with exactly this content (optional)
#   absent    names of files that must not exist afterwards, one per line (optional)
# The program runs in a fresh temporary directory, so the seed file it
# writes never touches the source tree.
set -u
if [ $# -ne 2 ]; then echo "usage: run_case.sh VOSAS CASEDIR" >&2; exit 2; fi
bin=$(realpath "$1")
case_dir=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/work"
if [ -d "$case_dir/files" ]; then cp -r "$case_dir/files/." "$tmp/work/"; fi
args=()
if [ -f "$case_dir/args" ]; then mapfile -t args < "$case_dir/args"; fi
input=/dev/null
if [ -f "$case_dir/stdin" ]; then input="$case_dir/stdin"; fi
(cd "$tmp/work" && exec timeout "${VOSAS_CASE_TIMEOUT:-120}" "$bin" "${args[@]}" < "$input" > "$tmp/stdout")
status=$?
want_status=0
if [ -f "$case_dir/status" ]; then want_status=$(tr -d '[:space:]' < "$case_dir/status"); fi
fail=0
if ! cmp -s "$tmp/stdout" "$case_dir/stdout"; then
  echo "standard output differs (- expected, + actual; \$ marks line ends):"
  diff -u <(cat -A "$case_dir/stdout") <(cat -A "$tmp/stdout") | tail -n +3 | head -n 80
  fail=1
fi
if [ "$status" != "$want_status" ]; then
  echo "exit status $status, expected $want_status"
  fail=1
fi
if [ -d "$case_dir/expect" ]; then
  while IFS= read -r -d '' f; do
    rel=${f#"$case_dir/expect/"}
    if [ ! -f "$tmp/work/$rel" ]; then
      echo "missing file: $rel"; fail=1
    elif ! cmp -s "$f" "$tmp/work/$rel"; then
      echo "file $rel differs (- expected, + actual):"
      diff -u <(cat -A "$f") <(cat -A "$tmp/work/$rel") | tail -n +3 | head -n 40
      fail=1
    fi
  done < <(find "$case_dir/expect" -type f -print0)
fi
if [ -f "$case_dir/absent" ]; then
  while IFS= read -r rel; do
    [ -z "$rel" ] && continue
    if [ -e "$tmp/work/$rel" ]; then echo "file should not exist: $rel"; fail=1; fi
  done < "$case_dir/absent"
fi
exit $fail
