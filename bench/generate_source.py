#!/usr/bin/env python3
"""Writes a benchmark source of LINES lines (53,760 by default: the largest
store) of a realistic program, once in the Torvelix dialect (NAME.ASM, CR LF)
and, line for line, in the syntax of sdasgb (NAME.s) and of rgbasm
(NAME.rgbasm, made from the sdasgb text).

The mix: a block of constants, then routines of code with labels, comments,
blank lines and data tables; a shorter source has fewer constants, labels
and bytes in the same proportion. It stays inside a 32 KB image, 128 labels
and 500 constants, so both assemblers accept it without a message.

usage: generate_source.py OUTPUT_DIRECTORY [NAME [LINES]]
"""

import os
import random
import re
import sys

LARGEST_SOURCE = 53760
CODE_START = 0x0150

REGISTERS = ["B", "C", "D", "E", "H", "L", "[HL]", "A"]
PAIRS = ["BC", "DE", "HL", "SP"]
JUMPS = [("jmp", "jp"), ("jz", "jp z,"), ("jnz", "jp nz,"), ("jc", "jp c,"),
         ("jnc", "jp nc,"), ("call", "call"), ("callz", "call z,"),
         ("callnz", "call nz,"), ("callc", "call c,"), ("callnc", "call nc,")]
ARITHMETIC = [("and", "and"), ("or", "or"), ("xor", "xor"), ("cmp", "cp"),
              ("sub", "sub"), ("add", "add")]
SHORT = [("nop", "nop"), ("ret", "ret"), ("retz", "ret z"), ("retnc", "ret nc"),
         ("ei", "ei"), ("di", "di"), ("cpl", "cpl"), ("daa", "daa")]
WORDS = ["load", "the", "counter", "tile", "sprite", "next", "row", "copy",
         "wait", "for", "vblank", "score", "player", "pointer", "into",
         "buffer", "clear", "flag", "check", "timer", "map", "offset"]


def sd_register(name):
    return "(hl)" if name == "[HL]" else name.lower()


class Program:
    def __init__(self, seed, total_lines):
        self.random = random.Random(seed)
        self.total_lines = total_lines
        self.constant_count = max(4, total_lines * 480 // LARGEST_SOURCE)
        self.byte_budget = (0x8000 - CODE_START - 512) * total_lines // LARGEST_SOURCE
        self.dialect = []
        self.sdas = []
        self.size = 0
        self.constants = []  # (name, is_word)
        self.labels = ["L%03d" % i for i in range(max(2, total_lines * 124 // LARGEST_SOURCE))]

    def line(self, dialect, sdas, size=0):
        self.dialect.append(dialect)
        self.sdas.append(sdas)
        self.size += size

    def comment(self):
        text = " ".join(self.random.choice(WORDS) for _ in range(self.random.randint(2, 9)))
        self.line("; " + text, "; " + text)

    def blank(self):
        self.line("", "")

    def byte(self):
        return self.random.randrange(256)

    def word(self):
        return self.random.choice([0xC000, 0xC100, 0xD000, 0x9800, 0x8000]) + self.random.randrange(256)

    def constant_block(self):
        self.line("; ---- constants ----", "; ---- constants ----")
        for i in range(self.constant_count):
            is_word = i % 3 == 0
            name = "K%03d" % i
            value = self.word() if is_word else self.byte()
            if is_word:
                self.line("        .equ !%s %04Xh" % (name, value), "%s = 0x%04X" % (name, value))
            else:
                self.line("        .equ !%s %02Xh" % (name, value), "%s = 0x%02X" % (name, value))
            self.constants.append((name, is_word))
            if i % 10 == 9:
                self.comment()

    def instruction(self):
        r = self.random
        pick = r.randrange(100)
        if pick < 18:
            a, b = r.randrange(8), r.randrange(8)
            if a == 6 and b == 6:
                b = 7
            self.line("        mov %s,%s" % (REGISTERS[a], REGISTERS[b]),
                      "        ld %s,%s" % (sd_register(REGISTERS[a]), sd_register(REGISTERS[b])), 1)
        elif pick < 28:
            reg, value = r.choice(REGISTERS), self.byte()
            self.line("        mov %s,%02Xh" % (reg, value),
                      "        ld %s,#0x%02X" % (sd_register(reg), value), 2)
        elif pick < 34:
            name, is_word = r.choice(self.constants)
            if is_word:
                pair = r.choice(PAIRS[:3])
                self.line("        mov %s,!%s" % (pair, name), "        ld %s,#%s" % (pair.lower(), name), 3)
            else:
                reg = r.choice(REGISTERS)
                self.line("        mov %s,!%s" % (reg, name),
                          "        ld %s,#%s" % (sd_register(reg), name), 2)
        elif pick < 38:
            pair, label = r.choice(PAIRS[:3]), r.choice(self.labels)
            self.line("        ld %s,@%s" % (pair, label), "        ld %s,#%s" % (pair.lower(), label), 3)
        elif pick < 41:
            address = self.word()
            self.line("        mov A,[%04Xh]" % address, "        ld a,(0x%04X)" % address, 3)
        elif pick < 44:
            port = r.randrange(0x40, 0x80)
            self.line("        mov [FF%02Xh],A" % port, "        ldh (0x%02X),a" % port, 2)
        elif pick < 54:
            mnemonic = r.choice(["inc", "dec"])
            if r.randrange(2):
                reg = r.choice(REGISTERS)
                self.line("        %s %s" % (mnemonic, reg), "        %s %s" % (mnemonic, sd_register(reg)), 1)
            else:
                pair = r.choice(PAIRS)
                self.line("        %s %s" % (mnemonic, pair), "        %s %s" % (mnemonic, pair.lower()), 1)
        elif pick < 66:
            ours, theirs = r.choice(ARITHMETIC)
            if r.randrange(3):
                reg = r.choice(REGISTERS)
                self.line("        %s %s" % (ours, reg), "        %s %s" % (theirs, sd_register(reg)), 1)
            else:
                value = self.byte()
                self.line("        %s %02Xh" % (ours, value), "        %s #0x%02X" % (theirs, value), 2)
        elif pick < 70:
            ours, theirs = r.choice([("bit", "bit"), ("set", "set"), ("clr", "res")])
            reg, bit = r.choice("BCDEHLA"), r.randrange(8)
            self.line("        %s %s.%d" % (ours, reg, bit), "        %s %d,%s" % (theirs, bit, reg.lower()), 2)
        elif pick < 76:
            ours = r.choice(["push", "pop"])
            pair = r.choice(["BC", "DE", "HL", "AF"])
            self.line("        %s %s" % (ours, pair), "        %s %s" % (ours, pair.lower()), 1)
        elif pick < 90:
            (ours, theirs), label = r.choice(JUMPS), r.choice(self.labels)
            separator = "" if theirs.endswith(",") else " "
            self.line("        %s @%s" % (ours, label), "        %s%s%s" % (theirs, separator, label), 3)
        elif pick < 93:
            reg = r.choice(REGISTERS)
            self.line("        swap %s" % reg, "        swap %s" % sd_register(reg), 2)
        else:
            ours, theirs = r.choice(SHORT)
            self.line("        " + ours, "        " + theirs, 1)
        if r.randrange(5) == 0:
            text = " ; " + r.choice(WORDS) + " " + r.choice(WORDS)
            self.dialect[-1] += text
            self.sdas[-1] += text

    def data_line(self):
        values = [self.byte() for _ in range(self.random.randint(4, 12))]
        self.line("        .db " + ",".join("%02Xh" % v for v in values),
                  "        .db " + ",".join("0x%02X" % v for v in values), len(values))

    def filler(self):
        """A line that costs no bytes: a comment or a blank line."""
        if self.random.randrange(5) < 3:
            self.comment()
        else:
            self.blank()

    def generate(self):
        self.line("; benchmark source, generated", "; benchmark source, generated")
        self.line("; code from 0150h", "        .area CODE (ABS)")
        self.constant_block()
        self.line("        .org 0150h", "        .org 0x150")
        lines_per_label = (self.total_lines - len(self.dialect)) // len(self.labels)
        for label in self.labels:
            end = len(self.dialect) + lines_per_label
            self.blank()
            self.line("; ---- routine %s ----" % label, "; ---- routine %s ----" % label)
            self.line(label + ":", label + ":")
            while len(self.dialect) < end:
                budget_left = self.byte_budget - self.size
                lines_left = self.total_lines - len(self.dialect)
                pick = self.random.randrange(100)
                if budget_left < 16 or pick >= 100 * budget_left // (lines_left * 2 + 1):
                    self.filler()
                elif pick % 25 == 0:
                    self.data_line()
                else:
                    self.instruction()
        while len(self.dialect) < self.total_lines:
            self.comment()
        assert len(self.dialect) == self.total_lines
        assert max(len(line) for line in self.dialect) <= 78
        assert self.size <= max(self.byte_budget, 16)


def rgbasm_line(sdas):
    """The sdasgb line in rgbasm's syntax."""
    if sdas.strip().startswith(";") or not sdas.strip():
        return sdas
    if sdas.strip() == ".area CODE (ABS)":
        return "; code from $0150"
    if sdas.strip() == ".org 0x150":
        return 'SECTION "bench", ROM0[$0150]'
    constant = re.match(r"^(\w+) = 0x([0-9A-F]+)$", sdas)
    if constant:
        return "DEF %s EQU $%s" % constant.groups()
    text = re.sub(r"ldh \(0x([0-9A-F]{2})\),a", r"ldh [$FF\1], a", sdas)
    text = re.sub(r"^(\s+)\.db ", r"\1db ", text)
    text = re.sub(r"^(\s+)add (?!hl|sp)", r"\1add a, ", text)
    text = text.replace("(hl)", "[hl]").replace("#", "")
    text = re.sub(r"\(0x([0-9A-F]{4})\)", r"[$\1]", text)
    return text.replace("0x", "$")


def main():
    if len(sys.argv) not in (2, 3, 4):
        sys.exit(__doc__)
    directory = sys.argv[1]
    name = sys.argv[2] if len(sys.argv) >= 3 else "BENCH"
    lines = int(sys.argv[3]) if len(sys.argv) == 4 else LARGEST_SOURCE
    program = Program(seed=53760, total_lines=lines)
    program.generate()
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name + ".ASM"), "wb") as out:
        out.write("".join(line + "\r\n" for line in program.dialect).encode("ascii"))
    with open(os.path.join(directory, name + ".s"), "w", encoding="ascii") as out:
        out.write("".join(line + "\n" for line in program.sdas))
    with open(os.path.join(directory, name + ".rgbasm"), "w", encoding="ascii") as out:
        out.write("".join(rgbasm_line(line) + "\n" for line in program.sdas))
    print("%d lines, %d bytes of code and data" % (len(program.dialect), program.size))


if __name__ == "__main__":
    main()
