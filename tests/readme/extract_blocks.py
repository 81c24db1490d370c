"""Writes the README's ```sh blocks and its C host example (the one ```c
block with a main function; the others are fragments) into a folder as
they are printed: block-NN.sh in order (a first line '# README line L' says
where each starts) and host.c. Fails if there is no sh block or not exactly
one host.

  extract_blocks.py README.md OUT_DIR
"""
import pathlib
import sys


def main():
    readme, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    blocks, c_blocks, current, kind, start = [], [], None, None, 0
    for number, line in enumerate(readme.read_text().splitlines(), 1):
        if current is None:
            if line.startswith("```") and line[3:].strip() in ("sh", "c"):
                current, kind, start = [], line[3:].strip(), number + 1
        elif line.startswith("```"):
            (blocks if kind == "sh" else c_blocks).append((start, "\n".join(current) + "\n"))
            current = None
        else:
            current.append(line)
    if current is not None:
        sys.exit("unterminated block from README line %d" % start)
    hosts = [text for _, text in c_blocks if "int main(" in text]
    if not blocks or len(hosts) != 1:
        sys.exit("expected sh blocks and one C host, found %d and %d" % (len(blocks), len(hosts)))
    for index, (start, text) in enumerate(blocks, 1):
        (out / ("block-%02d.sh" % index)).write_text("# README line %d\n%s" % (start, text))
    (out / "host.c").write_text(hosts[0])
    print("%d sh blocks, host.c" % len(blocks))


if __name__ == "__main__":
    main()
