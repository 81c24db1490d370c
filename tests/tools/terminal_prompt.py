"""Ends `calvorn key import` at its password prompt on a pseudo-terminal,
once per signal named on the command line (INT and QUIT typed as Ctrl-C and
Ctrl-\\, the others sent with kill), and checks that echo was off at the
prompt, that the run ended by the signal and that echo is on again.
Usage: terminal_prompt.py TOOL ENCRYPTED.pem SIGNAL..."""
import fcntl
import os
import select
import signal
import subprocess
import sys
import termios
import time

TYPED = {"INT": b"\x03", "QUIT": b"\x1c"}


def read_until(master, marker, seconds):
    seen = b""
    deadline = time.monotonic() + seconds
    while marker not in seen and time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            seen += os.read(master, 4096)
    return marker in seen


def echo_on(fd):
    return bool(termios.tcgetattr(fd)[3] & termios.ECHO)


def run(tool, key, name):
    master, slave = os.openpty()
    child = subprocess.Popen(
        [tool, "key", "import", "--in", key, "--out", "prompted.rec"],
        stdin=slave, stdout=slave, stderr=slave, start_new_session=True,
        preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    problems = []
    if not read_until(master, b"Password for", 10):
        problems.append("no prompt")
    time.sleep(0.1)  # the prompt is written before echo goes off
    if echo_on(slave):
        problems.append("echo was on at the prompt")
    number = getattr(signal, "SIG" + name)
    if name in TYPED:
        os.write(master, TYPED[name])
    else:
        child.send_signal(number)
    try:
        status = child.wait(timeout=10)
    except subprocess.TimeoutExpired:
        child.kill()
        status = child.wait()
    if status != -number:
        problems.append("ended with %s, not by the signal" % status)
    if not echo_on(slave):
        problems.append("echo left off")
    os.close(master)
    os.close(slave)
    return problems


def main():
    tool, key, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    failed = 0
    for name in names:
        problems = run(tool, key, name)
        if problems:
            failed += 1
            print("FAIL: SIG%s at the password prompt: %s" % (name, "; ".join(problems)), file=sys.stderr)
    print("%d passed, %d failed" % (len(names) - failed, failed))
    return 1 if failed else 0


sys.exit(main())
