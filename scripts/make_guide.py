#!/usr/bin/env python3
"""Writes the reference part of docs/guide.md from data/TORVELIX.HLP.

The help file is the one source of what the guide's reference says: its
"index" topic gives the sections and their order, every topic becomes one
entry. The text between the two marker lines of the guide is replaced;
the rest of the guide is left as written.

    scripts/make_guide.py           rewrite docs/guide.md
    scripts/make_guide.py --check   exit 1 when docs/guide.md is not what
                                    the help file makes of it
"""

import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
HELP_FILE = ROOT / "data" / "TORVELIX.HLP"
GUIDE = ROOT / "docs" / "guide.md"
BEGIN = "<!-- reference: made by scripts/make_guide.py from data/TORVELIX.HLP -->"
END = "<!-- end of reference -->"
# Sections of many short topics of one shape, shown as one table.
TABLE_SUFFIX = "operand words"


def read_topics(path):
    """The topics in file order as (name, lines), read as the viewer does."""
    topics = []
    inside = False
    for line in path.read_text(encoding="ascii").split("\n"):
        if line.startswith("[topic]"):
            name = line[9:].split('"')[0]
            topics.append((name, []))
            inside = True
        elif inside and line == "[end]":
            inside = False
        elif inside:
            topics[-1][1].append(line)
    return topics


def read_index(lines):
    """The index topic's sections as (heading, names)."""
    sections = []
    for line in lines:
        if line and not line.startswith(" ") and line.endswith(":"):
            sections.append((line[:-1], []))
        elif line.startswith(" ") and sections:
            sections[-1][1].extend(line.split())
    return sections


def title_and_body(name, lines):
    """The topic's first line, without its leading name, and the rest."""
    title = lines[0] if lines else name
    if title.startswith(name + ": "):
        title = title[len(name) + 2 :]
    body = lines[1:]
    while body and not body[0].strip():
        body = body[1:]
    while body and not body[-1].strip():
        body = body[:-1]
    return title, body


def topic_entry(name, lines):
    title, body = title_and_body(name, lines)
    entry = [f"#### `{name}`: {title}", ""]
    if body:
        entry += ["```text", *body, "```", ""]
    return entry


def example_cells(lines):
    """The example lines of a short topic: "source ; result"."""
    cells = []
    for line in lines:
        if line.startswith("  ") and " ; " in line:
            source, result = line.strip().split(" ; ", 1)
            cells.append(f"`{source.strip()}` {result.strip()}")
    return "<br>".join(cells)


def table_entry(names, topics):
    rows = ["| Word | Meaning | Examples |", "|---|---|---|"]
    for name in names:
        title, body = title_and_body(name, topics[name])
        rows.append(f"| `{name}` | {title} | {example_cells(body)} |")
    return rows + [""]


def reference(topics):
    by_name = dict(topics)
    index = read_index(by_name["index"])
    listed = [name for _, names in index for name in names]
    problems = [f"index lists {n}, which has no topic" for n in listed if n not in by_name]
    problems += [f"topic {n} is not in the index" for n, _ in topics if n not in listed]
    problems += [f"index lists {n} twice" for n in set(listed) if listed.count(n) > 1]
    if problems:
        sys.exit("\n".join(problems))
    out = []
    for heading, names in index:
        out += [f"### {heading}", ""]
        if heading.endswith(TABLE_SUFFIX):
            out += table_entry(names, by_name)
        else:
            for name in names:
                out += topic_entry(name, by_name[name])
    return out


def guide_with_reference(guide_text, topics):
    lines = guide_text.split("\n")
    try:
        begin = lines.index(BEGIN)
        end = lines.index(END)
    except ValueError:
        sys.exit(f"{GUIDE} lacks the marker lines")
    return "\n".join(lines[: begin + 1] + [""] + reference(topics) + lines[end:])


def main():
    check = sys.argv[1:] == ["--check"]
    current = GUIDE.read_text(encoding="utf-8")
    wanted = guide_with_reference(current, read_topics(HELP_FILE))
    if check:
        if current != wanted:
            sys.exit(f"{GUIDE} differs from the help file: run scripts/make_guide.py")
        return
    GUIDE.write_text(wanted, encoding="utf-8")


if __name__ == "__main__":
    main()
