#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the hand-made seeds of the fuzz corpora (fuzz/corpus/<target>/seed-*).

Run it from anywhere; it rewrites only the seed-* files. Inputs found by fuzzing
that led to a fix are kept beside them as regression-* files and never rewritten.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


# Key decoder: records of a control byte (low six bits: length - 1; bit 6: a pause
# follows), the bytes of one read, and the pause in milliseconds.
def read(data, pause=None):
    assert 1 <= len(data) <= 64
    control = (len(data) - 1) | (0x40 if pause is not None else 0)
    return bytes([control]) + data + (bytes([pause]) if pause is not None else b"")


write("key_decoder", "typing", read(b"abc 123\r\n\x7f\x08"))
write("key_decoder", "arrows-split", read(b"\x1b[") + read(b"A\x1bO") + read(b"B\x1b[1;5C", 0)
      + read(b"\x1b[15~\x1b[24~\x1b[[A"))
write("key_decoder", "lone-esc", read(b"\x1b", 10) + read(b"\x1b", 30) + read(b"\x1b\x1bq", 25))
# Esc with a key in one read, Esc with an introducer and nothing after it.
write("key_decoder", "esc-then-key", read(b"123\x1b4") + read(b"5\r\x1bx\x1b(B\x1b\x7f")
      + read(b"\x1b[", 30) + read(b"\x1bO", 30) + read(b"\x1bP", 30))
write("key_decoder", "replies", read(b"\x1b[?1;2;4c\x1b[8;25;80t\x1b[?2;0;640;480S")
      + read(b"\x1b]11;rgb:0000/0000/0000\x07\x1bP1$r0m\x1b\\"))
write("key_decoder", "utf8-split", read(b"\xc3") + read(b"\xbc\xe2\x82", 5) + read(b"\xac\xf0\x9f\x98\x80\xc3\xa4"))
write("key_decoder", "overlong", read(b"\x1b[" + b"1;" * 31) + read(b"1;" * 32) + read(b"Ax", 40))
write("key_decoder", "probe-sixel", read(b"\x1b[?2;0;1000;1000S\x1b[4;600;800t\x1b[6;20;10t")
      + read(b"\x1b[?62;4;22c"))
write("key_decoder", "probe-huge", read(b"\x1b[?2;0;99999999999;7S\x1b[6;0;99999999999999t\x1b[4;1;1t")
      + read(b"\x1b[?1;2;4;4;4c\x1b[?4c", 30))
write("key_decoder", "keypad", read(b"\x1bOp\x1bOM\x1bOk\x1bOX\x1bOj\x1b[2~\x1b[3~\x1b[5~\x1b[6~"))


# Readme lines: a count of cut points, two bytes each, then the text.
def readme(text, cuts=()):
    return bytes([len(cuts)]) + b"".join(struct.pack("<H", c) for c in cuts) + text


write("readme_lines", "crlf", readme(b"eins\r\nzwei\r\ndrei\r\n", (5, 11)))
write("readme_lines", "long-line", readme(b"x" * 100 + b"\r\nnext\r\n" + b"y" * 78 + b"\r\n", (78, 79, 101)))
write("readme_lines", "ctrl-z", readme(b"a\r\nb\r\nc\x1ad\r\ne\r\n", (7,)))
write("readme_lines", "many-lines", readme(b"".join(b"line %d\r\n" % i for i in range(30))))
write("readme_lines", "line-feeds", readme(b"a\nb\nc\n\r\r\n\n\r"))
write("readme_lines", "all-bytes", readme(bytes(range(256)), (13, 14, 200)))


# Driver files: the text of the file.
write("driver_file", "braille", open(os.path.join(HERE, "..", "data", "BRAILLE.BGI"), "rb").read())
write("driver_file", "any-order-crlf", b"GRUMBOLT GRAPHICS DRIVER 1\r\n# note\r\n\r\n cell-height = 4 \r\n"
      b"height=100\r\nadapter=\tBRAILLE\r\nwidth=160\r\ncell-width=2")
write("driver_file", "duplicate-key", b"GRUMBOLT GRAPHICS DRIVER 1\nadapter=X\nadapter=Y\nwidth=1\nheight=1\n"
      b"cell-width=1\ncell-height=1\n")
write("driver_file", "limits", b"GRUMBOLT GRAPHICS DRIVER 1\nadapter=a=b\nwidth=4096\nheight=00001\n"
      b"cell-width=64\ncell-height=65\n")


# The program: two bytes of seed, then (pause, key) pairs; a pause below 200 is in
# milliseconds, from 200 on in seconds (pause - 199).
def keys(*pairs, seed=1):
    out = struct.pack("<H", seed)
    for pause, key in pairs:
        for i, byte in enumerate(key.encode("latin-1")):
            out += bytes([pause if i == 0 else 0, byte])
    return out


ENTER = "\r"
ESC = "\x1b"
defaults = [(0, ENTER)] * 7
write("program", "esc-at-first-prompt", keys((0, ESC)))
write("program", "run-then-esc", keys(*defaults, (200, "x"), (150, ESC)))
# A key opens the pause menu, the next one is the choice.
write("program", "delay-0-menus", keys((0, "0\r"), *defaults[1:], (50, "x"), (10, "l"), (10, "q"),
                                       (50, "x"), (10, "g"), (150, "q"), (10, "+"), (0, "-"), (0, "q"),
                                       (20, "x"), (10, "\r"), (0, "12\r"), (40, "x"), (10, "\r"),
                                       (0, "88\r"), (10, "+"), (30, "x"), (10, "r"),
                                       (0, "1\r1\r1\r\r\r\r\r"), (30, ESC)))
# Esc and a key in one go: in the typed delay (the line cleared), then in a run.
write("program", "esc-with-key", keys((0, "0\r"), *defaults[1:], (50, "x"), (10, "\r"), (0, "123"),
                                      (0, ESC + "4"), (0, "5\r"), (50, "x"), (10, "+"), (0, "q"),
                                      (50, ESC + "x")))
write("program", "countdown-expires", keys((0, "1\r"), *defaults[1:], (100, "g"), (255, "q"), (10, "q"),
                                           (10, ESC)))
write("program", "small-fields", keys((0, "0\r80\r24\r"), (0, "1919\r0\r0\r\r"), (100, "r"),
                                      (0, "0\r2\r1\r1\r1\r\r\r"), (100, "r"), (0, "0\r1\r1\r0\r1\r0\r\r"),
                                      (100, ESC)))
write("program", "switches-and-tips", keys((0, "apsqz"), (0, "\b\b12345\r"), (0, "\r\r\r\r\r\r"),
                                           (100, "\x00H"), (0, "\x00"), (100, ESC)))
# A seed with the top bit set: the frames go to a terminal larger than the screen.
write("program", "large-terminal", keys((0, "0\r"), *defaults[1:], (100, "x"), (10, "g"), (100, "q"),
                                        (10, "x"), (10, "l"), (100, "q"), (30, ESC), seed=0x8001))
write("program", "typed-delays", keys((0, "0\r"), *defaults[1:], (20, "\r"), (0, "1500 60\r"), (20, "\r"),
                                      (20, "\r"), (0, "-5\r"), (20, "\r\r\r"), (0, "7\r"), (30, "r"),
                                      (0, "3000\r\r\r\r\r\r\r"), (255, ESC)))
