#!/usr/bin/env python3
"""Checks the order of the engine's rooms: a file includes headers of its
own room and of rooms below it, never of one above it, and the rooms on one
floor include each other without a cycle.

    room_order_test.py ENGINE_DIR

Each room's code is in the namespace of its name (korpel::analysis for
analysis/); a block that only declares another room's types ahead may stand
in that room's namespace.

Exit status 0 when the order holds; 1, with each include that breaks it,
when not. A room missing from the floors below is an error too: a new room
takes its place in the order here.
"""
import os
import re
import sys

# From the bottom up; the rooms on one floor may include each other's
# headers as long as no cycle forms among them.
FLOORS = [
    ["text"],
    ["cpu", "c64"],
    ["program", "machines"],
    ["analysis"],
    ["listing", "source", "images", "formats", "emulation", "graphics"],
    ["project", "debugging", "web"],
    ["opening"],
    ["mcp"],
]
FLOOR = {room: level for level, rooms in enumerate(FLOORS) for room in rooms}
# Includes that break the order for now, each with the change that ends it.
# Take a line out once its change has landed.
PASSING = {}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/[^"]+"', re.MULTILINE)
NAMESPACE = re.compile(r'^namespace korpel(?:::([a-z0-9_]+))? \{\n(.*?)^\}', re.MULTILINE | re.DOTALL)
AHEAD = re.compile(r'^(?:(?:class|struct) \w+;\n)*$')


def namespaces(engine):
    """Each file's namespace blocks whose name is not its room's."""
    faults = []
    for room in sorted(os.listdir(engine)):
        folder = os.path.join(engine, room)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                for block in NAMESPACE.finditer(f.read()):
                    if block.group(1) != room and not AHEAD.match(block.group(2)):
                        faults.append(f"{room}/{name} has code in namespace korpel{'::' + block.group(1) if block.group(1) else ''}, not korpel::{room}")
    return faults


def includes(engine):
    """(room, included room, file) for every include of another room."""
    edges = []
    for room in sorted(os.listdir(engine)):
        folder = os.path.join(engine, room)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                for other in INCLUDE.findall(f.read()):
                    if other != room:
                        edges.append((room, other, room + "/" + name))
    return edges


def cycle(edges, rooms):
    """A cycle among `rooms` in `edges` as a list of rooms, or None."""
    graph = {r: sorted({b for a, b, _ in edges if a == r and b in rooms}) for r in rooms}
    state = {}

    def visit(room, path):
        state[room] = "open"
        for nxt in graph[room]:
            if state.get(nxt) == "open":
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, path + [nxt])
                if found:
                    return found
        state[room] = "done"
        return None

    for room in sorted(rooms):
        if room not in state:
            found = visit(room, [room])
            if found:
                return found
    return None


def main():
    engine = sys.argv[1]
    faults = []
    rooms = {r for r in os.listdir(engine) if os.path.isdir(os.path.join(engine, r))}
    for room in sorted(rooms - set(FLOOR)):
        faults.append(f"{room}/ has no place in the order of rooms: give it one in {os.path.basename(__file__)}")
    edges = [e for e in includes(engine) if (e[0], e[1]) not in PASSING]
    for room, other, where in edges:
        if room in FLOOR and other in FLOOR and FLOOR[other] > FLOOR[room]:
            faults.append(f"{where} includes {other}/, a room above {room}/")
        elif other not in FLOOR and other in rooms:
            pass  # reported above
    for level, floor in enumerate(FLOORS):
        found = cycle([e for e in edges if FLOOR.get(e[1]) == level], set(floor))
        if found:
            steps = set(zip(found, found[1:]))
            where = [w for a, b, w in edges if (a, b) in steps]
            faults.append("the rooms " + " -> ".join(r + "/" for r in found) + " include each other (" +
                          ", ".join(sorted(set(where))) + ")")
    faults += namespaces(engine)
    for fault in faults:
        print(fault)
    if not faults:
        print(f"the {len(rooms)} rooms keep their order ({len(edges)} includes between rooms)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
