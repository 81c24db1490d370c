"""Reads an RSA key's integers with the openssl command line and compares
them with a 1264-byte key record, independently of the tool's own code.

  key_parts.py match KEY.pem KEY.rec   the record holds KEY (d by the product rule)
  key_parts.py lcm-only KEY.pem        KEY's own d fails d*e = 1 mod (p-1)(q-1)
  key_parts.py lcm-key KEY.pem OUT.der writes KEY with d = e^-1 mod lcm(p-1, q-1)
"""
import math
import subprocess
import sys

NAMES = ["n", "e", "d", "p", "q", "dP", "dQ", "qInv"]
# Record offsets; keyUnits k selects how many low-order bytes are read.
OFFSETS = {"n": 108, "d": 368, "p": 624, "q": 752, "dP": 880, "dQ": 1008, "qInv": 1136}


def components(pem):
    der = subprocess.run(["openssl", "rsa", "-in", pem, "-traditional", "-outform", "DER"],
                         check=True, capture_output=True).stdout
    text = subprocess.run(["openssl", "asn1parse", "-inform", "DER"], input=der,
                          check=True, capture_output=True).stdout.decode()
    ints = [int(line.rsplit(":", 1)[1], 16) for line in text.splitlines() if "INTEGER" in line]
    return dict(zip(NAMES, ints[1:9]))  # ints[0] is the version


def field(record, name, k):
    start = OFFSETS[name]
    width = (128 if name in ("n", "d") else 64) * k
    slot = 256 if name in ("n", "d") else 128
    low, high = record[start:start + width], record[start + width:start + slot]
    return int.from_bytes(low, "little"), any(high)


def match(pem, rec):
    key = components(pem)
    record = open(rec, "rb").read()
    problems = []
    if len(record) != 1264:
        return ["record is %d bytes" % len(record)]
    k = 1 if key["n"].bit_length() <= 1024 else 2
    got = {}
    for name in OFFSETS:
        got[name], upper = field(record, name, k)
        if upper:
            problems.append("%s has bytes above its keyUnits %d slot" % (name, k))
    got["e"] = int.from_bytes(record[364:368], "little")
    if any(record[:108]):
        problems.append("reserved bytes are not zero")
    p, q, e, d = key["p"], key["q"], key["e"], got["d"]
    for name in ("n", "e"):
        if got[name] != key[name]:
            problems.append(name + " differs")
    if {got["p"], got["q"]} != {p, q}:
        problems.append("p, q differ")
    if d * e % ((p - 1) * (q - 1)) != 1:
        problems.append("d fails d*e = 1 mod (p-1)(q-1)")
    gp, gq = got["p"], got["q"]
    if got["dP"] != d % (gp - 1) or got["dQ"] != d % (gq - 1) or got["qInv"] * gq % gp != 1:
        problems.append("CRT values wrong")
    return problems


def main():
    mode = sys.argv[1]
    if mode == "match":
        problems = match(sys.argv[2], sys.argv[3])
        for problem in problems:
            print(problem)
        sys.exit(1 if problems else 0)
    key = components(sys.argv[2])
    p, q, e = key["p"], key["q"], key["e"]
    if mode == "lcm-only":
        sys.exit(0 if key["d"] * e % ((p - 1) * (q - 1)) != 1 else 1)
    if mode == "lcm-key":
        lcm = (p - 1) * (q - 1) // math.gcd(p - 1, q - 1)
        d = pow(e, -1, lcm)
        values = [0, key["n"], e, d, p, q, d % (p - 1), d % (q - 1), pow(q, -1, p)]
        conf = "asn1=SEQUENCE:key\n[key]\n" + "".join(
            "f%d=INTEGER:0x%X\n" % (i, v) for i, v in enumerate(values))
        subprocess.run(["openssl", "asn1parse", "-genconf", "/dev/stdin", "-noout", "-out", sys.argv[3]],
                       input=conf.encode(), check=True, capture_output=True)
        sys.exit(0)
    sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
