#!/usr/bin/env bash
# The terminal is put back as it was however the password prompt of key
# import ends: Ctrl-C, Ctrl-\ and the other signals that end the process,
# on a pseudo-terminal (terminal_prompt.py).
. "$(dirname "$0")/lib.sh"
ulimit -c 0  # SIGQUIT, SIGXCPU and SIGXFSZ dump core by default: no core files anywhere

openssl genrsa -out plain.pem 1024 2>>"$QUIET"
openssl rsa -in plain.pem -traditional -aes256 -passout pass:secret -out encrypted.pem 2>>"$QUIET"
python3 "$TEST_DIR/terminal_prompt.py" "$CALVORN" encrypted.pem INT QUIT TERM HUP USR1 USR2 ALRM XCPU XFSZ VTALRM PROF
status=$?
[ ! -e prompted.rec ] && pass || fail "a record was written"
[ "$status" -eq 0 ] && pass || fail "terminal_prompt.py"
finish
