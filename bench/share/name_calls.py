#!/usr/bin/env python3
"""Names the callers of the calls that the share preload traced (KELMGZ_SHARE_TRACE), and counts them.

usage: name_calls.py TRACE [DEPTH]

Each traced call is its kind and its return addresses as module+offset. The calls are grouped by the first DEPTH
(default 6) frames of the program's own code, most frequent first; addr2line names the frames.
"""
import collections
import subprocess
import sys

KINDS = ["open", "close", "stat", "listing", "lock", "read", "write", "sync", "rename"]
SKIPPED = ("/libc.so", "/ld-linux", "/libkelmgz_slow_share", "/libstdc++", "/libQt6")


def main():
    trace, depth = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 6
    groups = collections.Counter()
    addresses = collections.defaultdict(set)
    for line in open(trace):
        parts = line.split()
        frames = [frame for frame in parts[1:] if not frame.startswith(SKIPPED)]
        own = tuple(frames[:depth])
        groups[(KINDS[int(parts[0])], own)] += 1
        for frame in own:
            module, offset = frame.rsplit("+", 1)
            addresses[module].add(offset)
    names = {}
    for module, offsets in addresses.items():
        # A return address points after its call; one back lies within it.
        ordered = sorted(offsets)
        lines = subprocess.run(["addr2line", "-f", "-C", "-s", "-e", module]
                               + ["0x%x" % (int(offset, 16) - 1) for offset in ordered],
                               capture_output=True, text=True).stdout.splitlines()
        for index, offset in enumerate(ordered):
            function, place = lines[2 * index:2 * index + 2] if len(lines) >= 2 * index + 2 else ("?", "?")
            names[module + "+" + offset] = function.split("(")[0] + " " + place
    by_kind = collections.Counter()
    for (kind, _), count in groups.items():
        by_kind[kind] += count
    print("calls:", sum(by_kind.values()), dict(by_kind))
    for (kind, own), count in groups.most_common(60):
        print("%5d %s" % (count, kind))
        for frame in own:
            print("        " + names.get(frame, frame))


main()
