#!/usr/bin/env bash
# Feeds scripts/lsan_tracer_crashes ctest logs laid out as ctest writes them (result lines padded to the
# width of the count) and checks which failed programs it names as a tracer crash and which it refuses.
#   tests/scripts/lsan_tracer_crashes_test.sh SCRIPT
set -uo pipefail
script=${1:?usage: lsan_tracer_crashes_test.sh SCRIPT}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
faults=0

# check NAME WANTED_RC WANTED_OUTPUT: runs the script on $dir/log.
check() {
  local out rc
  out=$("$script" "$dir/log" 2>/dev/null)
  rc=$?
  if [ "$rc" != "$2" ] || [ "$out" != "$3" ]; then
    echo "FAIL $1: exit $rc, named '$out'; wanted exit $2, named '$3'" >&2
    faults=$((faults + 1))
  else
    echo "ok   $1"
  fi
}

crash='Tracer caught signal 11: addr=0x4f000 pc=0x55b7f6cb7c5a sp=0x7fb1173fdd40
==7136==LeakSanitizer has encountered a fatal error.'

# log COUNT LINES...: a run of COUNT tests; each argument is "number name outcome [text]".
log() {
  local count=$1 width i=0
  shift
  width=${#count}
  {
    for entry in "$@"; do
      read -r number name outcome text <<<"$entry"
      i=$((i + 1))
      echo "      Start $number: $name"
      if [ "$outcome" = passed ]; then
        printf "%${width}d/%d Test #%d: %s ......   Passed    1.00 sec\n" "$i" "$count" "$number" "$name"
      else
        printf "%${width}d/%d Test #%d: %s ......***Failed   13.90 sec\n" "$i" "$count" "$number" "$name"
        echo "[==========] 180 tests from 46 test suites ran. (13623 ms total)"
        case "$text" in
        crash) echo "[  PASSED  ] 180 tests."; echo "$crash" ;;
        failed) echo "[  FAILED  ] Suite.Case"; echo " 1 FAILED TEST" ;;
        both) echo "[  FAILED  ] Suite.Case"; echo "$crash" ;;
        esac
        echo
      fi
    done
    echo
    echo "93% tests passed, 1 tests failed out of $count"
    echo
    echo "The following tests FAILED:"
    for entry in "$@"; do
      read -r number name outcome text <<<"$entry"
      [ "$outcome" = failed ] && echo "	$number - $name (Failed)"
    done
    echo "Errors while running CTest"
  } >"$dir/log"
}

log 15 "919 test_model_ui.WholeProgram passed" "918 test_model.WholeProgram failed crash" \
  "920 test_project.WholeProgram passed"
check "a tracer crash in a result line padded to two digits" 0 "test_model.WholeProgram"

log 15 "918 test_model.WholeProgram passed" "920 test_project.WholeProgram passed" \
  "919 test_model_ui.WholeProgram passed" "921 test_records.WholeProgram passed" \
  "922 test_a.WholeProgram passed" "923 test_b.WholeProgram passed" "924 test_c.WholeProgram passed" \
  "925 test_d.WholeProgram passed" "926 test_e.WholeProgram passed" "927 test_f.WholeProgram failed crash"
check "a tracer crash in an unpadded result line" 0 "test_f.WholeProgram"

log 15 "918 test_model.WholeProgram failed failed" "920 test_project.WholeProgram passed"
check "a failed test case in a padded result line" 1 ""

log 15 "918 test_model.WholeProgram failed both"
check "a failed test case and a tracer crash" 1 ""

log 15 "918 test_model.WholeProgram failed crash" "923 test_camera_link.WholeProgram failed failed"
check "a tracer crash beside a program's own failure" 1 ""

log 15 "918 test_model.WholeProgram failed crash" "919 test_model_ui.WholeProgram failed crash"
check "two tracer crashes" 0 "test_model.WholeProgram
test_model_ui.WholeProgram"

log 15 "918 test_model.WholeProgram failed timeout"
check "a program that failed without a word" 1 ""

log 15 "918 test_model.WholeProgram passed"
sed -i '/The following tests FAILED/,$d' "$dir/log"
check "no failed test listed" 1 ""

exit $((faults > 0))
