# Shared by the tool tests: the tool under test, a scratch directory, and
# checks that count and report. Source it; CALVORN names the tool binary.
set -uo pipefail

: "${CALVORN:?set CALVORN to the calvorn tool binary}"
CALVORN=$(cd "$(dirname "$CALVORN")" && pwd)/$(basename "$CALVORN")
TEST_DIR=$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/calvorn-tool-test.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
# Unwanted output and empty input stay in the scratch folder too.
QUIET=$WORK/quiet.log
EMPTY=$WORK/empty.in
: >"$EMPTY"

PASSED=0
FAILED=0

pass() { PASSED=$((PASSED + 1)); }
fail() {
    FAILED=$((FAILED + 1))
    echo "FAIL: $*" >&2
}

# check DESCRIPTION COMMAND...: the command must succeed.
check() {
    local what=$1
    shift
    if "$@" >"$WORK/last.out" 2>"$WORK/last.err"; then pass; else
        fail "$what (exit $?): $(head -c 400 "$WORK/last.err")"
    fi
}

# refuses DESCRIPTION STATUS PATTERN COMMAND...: the command must exit with
# STATUS, print nothing on standard output, and say PATTERN on standard error.
refuses() {
    local what=$1 want=$2 pattern=$3 got
    shift 3
    "$@" >"$WORK/last.out" 2>"$WORK/last.err"
    got=$?
    if [ "$got" -ne "$want" ]; then
        fail "$what: exit $got, expected $want"
    elif [ -s "$WORK/last.out" ]; then
        fail "$what: wrote to standard output"
    elif ! grep -qiE -- "$pattern" "$WORK/last.err"; then
        fail "$what: message '$(head -c 300 "$WORK/last.err")' lacks '$pattern'"
    else
        pass
    fi
}

# exits DESCRIPTION STATUS COMMAND...: the command must exit with STATUS.
exits() {
    local what=$1 want=$2 got
    shift 2
    "$@" >"$WORK/last.out" 2>"$WORK/last.err"
    got=$?
    if [ "$got" -eq "$want" ]; then pass; else fail "$what: exit $got, expected $want"; fi
}

# said DESCRIPTION LINE: the last exits/refuses command printed LINE.
said() {
    if grep -qxF -- "$2" "$WORK/last.out"; then pass; else fail "$1: no line '$2'"; fi
}

# same DESCRIPTION FILE_A FILE_B: byte-identical files.
same() {
    if cmp -s "$2" "$3"; then pass; else fail "$1: $2 and $3 differ"; fi
}

calvorn() { "$CALVORN" "$@"; }

# without_tmpfile: prints a library to preload into the tool that makes the
# file system lack O_TMPFILE and RENAME_NOREPLACE (without_tmpfile.c), so
# that the fallbacks run too; prints nothing without a C compiler or when
# the tool carries a sanitizer runtime that must come first.
without_tmpfile() {
    # ldd's output is read whole: under pipefail an early grep -q exit can
    # break ldd's pipe and fail the test, preloading the shim anyway.
    local libraries
    libraries=$(ldd "$CALVORN" 2>>"$QUIET") || true
    grep -q 'lib[at]san' <<<"$libraries" && return
    cc -shared -fPIC -o "$WORK/without_tmpfile.so" "$TEST_DIR/without_tmpfile.c" -ldl 2>>"$QUIET" &&
        echo "$WORK/without_tmpfile.so"
}

# The closing line ctest shows; the exit status tells ctest the verdict.
finish() {
    echo "$PASSED passed, $FAILED failed"
    [ "$FAILED" -eq 0 ]
}
