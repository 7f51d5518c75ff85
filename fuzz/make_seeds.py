#!/usr/bin/env python3
# Writes the seed corpora of the fuzz targets (fuzz/corpus/NAME/): small inputs in each
# target's input form that reach its main paths. Run again after changing an input form.
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def field(text, size):
    b = text.encode("latin-1")[: size - 1]
    return b + b"\0" * (size - len(b))


def objecte(x, y, des1, des2, pth, st, icon=0x11):
    return (struct.pack("<hh", x, y) + bytes([icon % 17] * 1024) + field("VL9.ICN", 13) +
            field("1", 9) + field(des1, 15) + field(des2, 15) + field(pth, 45) +
            field("/x", 20) + struct.pack("<H", st))


def folder(rect, objs):
    return bytes([0xFE, len(objs)]) + struct.pack("<4h", *rect) + b"".join(objs)


def config():
    return (bytes([3, 8, 1, 15, 0, 7]) + struct.pack("<h4h", 700, 0, 0, 0, 0) +
            field("C:\\VOLPANE", 30) + field("C:\\DOS", 30) + field("C:\\WIN", 30))


def folder_input(main, gf1, env, cfg):
    return struct.pack("<3H", len(main), len(gf1), len(env)) + main + gf1 + env + cfg


# Folder files, ENVIRON. and SETUP.CFG.
desk = folder((0, 0, 639, 459), [objecte(10, 10, "Programs", "", "GF1.GRP", 0x20),
                                 objecte(60, 10, "Editor", "text", "C:\\DOS\\EDIT.EXE", 0x0C)])
gf1 = folder((100, 100, 400, 300), [objecte(5, 5, "Hello", "world", "C:\\HELLO.EXE", 0x08)])
env = b"GF1.GRP=Programs \r\nGF2.GRP=Gone\r\n"
put("folder", "desktop", folder_input(desk, gf1, env, config()))
put("folder", "empty", folder_input(folder((0, 0, 639, 459), []), b"", b"", b""))
put("folder", "bad-magic", folder_input(b"\x00\x01" + desk[2:], gf1, b"MAIN.GRP=x\r\n", config()[:50]))
put("folder", "short", folder_input(desk[:600], folder((1, 2, 3, 4), [])[:7], env[:9], b""))
put("folder", "count-high", folder_input(b"\xFE\xFF" + desk[2:], gf1, b"gf1.grp=" + b"T" * 60, config()))

# Fonts and icon libraries.
def icn(records, count=None):
    n = len(records) if count is None else count
    out = struct.pack("<hh", 255, n)
    for name, img in records:
        out += name.encode("latin-1")[:8].ljust(8, b"\0") + img
    return out


def font(advance):
    glyphs = bytes((g * 7 + r * 13) & 0xFF for g in range(128) for r in range(8))
    return glyphs + bytes([advance | (g % 3) << 4 for g in range(128)])


def icons_fonts(fnt, name, x, y, lib):
    return struct.pack("<H", len(fnt)) + name.encode("latin-1")[:8].ljust(8, b"\0") + \
        struct.pack("<hh", x, y) + fnt + lib


img = bytes((i * 5 + i // 32) % 17 for i in range(1024))
lib = icn([("1", img), ("12", bytes([16] * 1024)), ("folder", img[::-1])])
put("icons_fonts", "whole", icons_fonts(font(6), "12", 40, 40, lib))
put("icons_fonts", "case", icons_fonts(font(8), "FOLDER", 620, 470, lib))
put("icons_fonts", "short", icons_fonts(font(5)[:300], "1", -10, -5, lib[:1500]))
put("icons_fonts", "count-high", icons_fonts(b"", "none", 0, 0, icn([("1", img)], 40)))
put("icons_fonts", "count-neg", icons_fonts(font(3), "1", 300, 200, icn([("1", img)], -2)))

# Parameter files: key buffer, value buffer, lookup key, zero, file.
def param(ks, vs, key, text):
    return bytes([ks, vs]) + key.encode("latin-1") + b"\0" + text.encode("latin-1")


put("param", "entries", param(70, 40, "file", "file=C:\\VOLPANE\\PARAM.IN\r\nicn=VL9.ICN\r\nn=12\r\n"))
put("param", "small-buffers", param(3, 2, "ICN", "icn=VL9.ICN\r\nlongerkey=a long value\r\n"))
put("param", "no-equals", param(20, 20, "b", "line without\r\nb=2\r\n\x1a c=3\r\n"))
put("param", "cut", param(10, 10, "k" * 80, "k" * 80 + "=v\r\nlast=no line end"))
put("param", "lf-only", param(79, 79, "", "=empty key\n\n\nx==y\n"))

# DOS paths: buffer size, call bits, path, zero, second path.
def path(size, calls, p, q=""):
    return bytes([size, calls]) + p.encode("latin-1") + b"\0" + q.encode("latin-1")


put("dospath", "plain", path(127, 0x0F, "C:\\DIR\\SUB\\NEW.TXT", "C:\\X.TXT"))
put("dospath", "dots", path(20, 0x35, "..\\..\\..\\FILE.TXT", "\\DIR\\..\\..\\Y"))
put("dospath", "long", path(8, 0x01, "DIR/SUB/" + "A" * 20 + ".TEXTFILE", "DIR\\LONGNA~1.TEX"))
put("dospath", "drives", path(127, 0xC2, "Z:\\X", "C:FILE.TXT"))
put("dospath", "wild", path(60, 0x18, "DIR\\*.?", "c:\\dir\\sub"))

# Batch files.
put("command", "basic", "@echo off\r\nset X=1\r\nif \"%X%\"==\"1\" echo yes\r\nmd NEW\r\ncd NEW\r\n"
    "echo hi > OUT.TXT\r\ntype OUT.TXT\r\ncopy OUT.TXT ..\\COPY.TXT\r\ncd ..\r\ndir /w\r\n"
    "del COPY.TXT\r\nren FUZZ.BAT F2.BAT\r\n")
put("command", "goto", ":top\r\nshift\r\nif not \"%1\"==\"\" goto top\r\ncall OTHER.BAT a b\r\n"
    "if errorlevel 1 goto end\r\nPROG arg\r\nif exist PROG.EXE echo found\r\n:end\r\n")
put("command", "loop", ":a\r\necho %0 %1 %2 %% %PATH%\r\ngoto a\r\n")
put("command", "delall", "del *.*\r\ndel SUB\\????????.???\r\npause\r\n")
put("command", "pipes", "echo one | type\r\ntype < FUZZ.BAT > NUL\r\necho x >> LOG\r\n"
    "c:\r\ncd \\\r\ncd ..\\..\\..\r\nrd SUB\r\npause\r\nexit\r\n")

# HERENCIA.PTR: form byte, then the file or a move of the real address.
put("herencia", "real", b"\x01\x00\x00")
put("herencia", "near", b"\x01\x08\x00")
put("herencia", "page-end", b"\x01\xf8\x0f")
put("herencia", "zero", b"\x00\x00\x00\x00\x00")
put("herencia", "short", b"\x00\x12\x34")
put("herencia", "missing", b"\x02")

# Scripts.
put("script", "tour", "# a tour\nwait 100\nmove 320 240\nclick left\nuntil idle\nsnap desk\n"
    "key Esc\nuntil mode text 5\ntype dir\nkey Enter\nuntil text \"C:\\>\" 3\nsnap prompt\nquit\n")
put("script", "keys", "ctrl down\nkey c\nctrl up\nkey F10\nkey Up\npress right\nrelease right\n"
    "until text \"x\"\n")
put("script", "bad", "move 1\nwait -5\n")

# APPS.INF: program name = "des1;des2;icn;ico;TO".
apps_inf = ("EDIT.EXE=Editor;text;VL9.ICN;3;1d\r\nWP.EXE=Word;processor;office.icn;wp;2p\r\n"
            "calc.com=Calc\r\nedit.exe=Second;edit\r\nLONGNAME1234.EXE=too;long\r\n"
            "=no name\r\nGAME.EXE=" + "G" * 80 + ";x;y;z;1\r\nNOEND.EXE=a;b;c;d")
put("appsinf", "entries", apps_inf)
put("appsinf", "many", "".join("P%d.EXE=d%d;e;f.icn;%d;%d\r\n" % (i, i, i, i % 3) for i in range(320)))
put("appsinf", "cut", "A.EXE=;;;;\r\nB.EXE=;;;\r\nC.EXE=x;\x1ay\r\nno equals\nD=\n")


def found_input(flags, answers, apps, main, found):
    apps, main, found = (s.encode("latin-1") if isinstance(s, str) else s for s in (apps, main, found))
    return struct.pack("<BIHH", flags, answers, len(apps), len(main)) + apps + main + found


found_app = "C:\\DOS=EDIT.EXE\r\nC:\\=WP.EXE\r\nC:\\BIN=calc.com\r\nC:\\X=NOTKNOWN.EXE\r\n"
put("foundapp", "desktop", found_input(0, 0xFFFFFFFF, apps_inf, desk, found_app))
put("foundapp", "no-desk", found_input(1, 0x5, apps_inf, b"", found_app))
put("foundapp", "full-desk", found_input(0, 0xFFFFFFFF, apps_inf,
                                         folder((0, 0, 639, 459), [objecte(1, 1, "x", "", "A", 0)] * 25),
                                         found_app))
put("foundapp", "short-desk", found_input(0, 0x3, apps_inf, desk[:700], found_app))
put("foundapp", "bad-desk", found_input(0, 0x1, apps_inf, b"\x00" + desk[1:], found_app))
put("foundapp", "many", found_input(0, 0xFFFFFFFF, "P.EXE=p;q;r;s;1d\r\n", desk,
                                    "".join("C:\\D%d=P.EXE\r\n" % i for i in range(30)) +
                                    "C:\\" + "L" * 40 + "=P.EXE\r\n"))

# The file chooser: a flag byte (bit 0: no PARAM.IN, bit 1: no BROWSE.APP), the 16-bit length
# of PARAM.IN, PARAM.IN, then BROWSE.APP.
def browse_input(flags, param_in, apps):
    param_in, apps = (s.encode("latin-1") if isinstance(s, str) else s for s in (param_in, apps))
    return struct.pack("<BH", flags, len(param_in)) + param_in + apps


put("browse", "both", browse_input(0, "TITLE=Pick\r\nATRIB=*.TXT\r\nDIR=C:\\W\r\nX0=10\r\n"
                                      "Y0=20\r\nFLAGS=ADPS\r\n",
                                   "EDIT.EXE=Editor\r\n*.TXT=#Texts of the directory, long\r\n"
                                   "C:\\*.*=elsewhere\r\n=x\r\n*.*=#All"))
put("browse", "long", browse_input(0, "TITLE=" + "T" * 80 + "\nATRIB=C:\\DOS\\" + "a" * 60 +
                                   "\nDIR=" + "D" * 90 + "\nX0=99999\n",
                                   "".join("%s=%s\n" % ("N" * 20, "#" + "d" * 60) for _ in range(5))))
put("browse", "many", browse_input(0, "FLAGS=AD", "".join("*.*=#%d\r\n" % i for i in range(230))))
put("browse", "none", browse_input(3, "", ""))


# SETUP.CFG: a flag byte (bit 0: no file), then the file.
put("setupcfg", "whole", b"\x00" + config())
put("setupcfg", "short", b"\x00" + config()[:40])
put("setupcfg", "long", b"\x00" + config() + b"more")
put("setupcfg", "unended", b"\x00" + bytes(range(16)) + b"D" * 90)
put("setupcfg", "missing", b"\x01")

# The wastebasket: WASTE.GRP, MAIN.GRP and WASTE\WASTE.IDX as Ctrl+Z reads them.
def fnv(obj):
    h = 2166136261
    for b in obj[4:]:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


def waste_entry(o, frm, pos, x, y, pth, file=""):
    return (struct.pack("<I", fnv(o)) + field(frm, 13) + struct.pack("<3h", pos, x, y) +
            field(pth, 45) + field(file, 13))


def waste_input(wgrp, main, idx):
    return struct.pack("<2H", len(wgrp), len(main)) + wgrp + main + idx


w_prog = objecte(20, 40, "Editor", "text", "C:\\DOS\\EDIT.EXE", 0x0C)
w_fold = objecte(100, 40, "Games", "", "WASTE\\GF1.GRP", 0x20)
w_grp = folder((100, 100, 400, 300), [w_prog, w_fold])
w_idx = (b"VLWB\x01\x02" + waste_entry(w_prog, "MAIN.GRP", 1, 60, 10, "C:\\DOS\\EDIT.EXE") +
         waste_entry(w_fold, "GF2.GRP", 0, 10, 10, "GF1.GRP", "GF1.GRP"))
w_main = folder((0, 0, 639, 459), [objecte(10, 10, "Programs", "", "GF2.GRP", 0x20)])
put("wastebasket", "two", waste_input(w_grp, w_main, w_idx))
put("wastebasket", "no-index", waste_input(w_grp, w_main, b""))
put("wastebasket", "short-index", waste_input(w_grp, w_main, w_idx[:50]))
put("wastebasket", "bad-grp", waste_input(b"\xFE\x05" + w_grp[2:], b"", w_idx))
put("wastebasket", "full-desk", waste_input(w_grp, folder((0, 0, 639, 459), [w_prog] * 25), w_idx))
put("wastebasket", "hostile-names",
    waste_input(folder((0, 0, 639, 459), [objecte(1, 1, "F", "", "WASTE\\..\\MAIN.GRP", 0x20)]),
                w_main, b"VLWB\x01\x01" + waste_entry(
                    objecte(1, 1, "F", "", "WASTE\\..\\MAIN.GRP", 0x20), "..\\X.GRP", 300,
                    30000, -5, "MAIN.GRP", "WASTE.GRP")))
w_odd = objecte(1, 1, "F", "", "WASTE\\\x96.\\MAIN.GRP", 0x20)
put("wastebasket", "waste-dir-path", waste_input(folder((0, 0, 639, 459), [w_odd]), b"", b""))


# The icon chooser: PARAM.IN and a library.
def pictsel_input(param_in, lib, flags=0):
    return struct.pack("<HB", len(param_in), flags) + param_in + lib


p_img = bytes([3] * 1023 + [16])
p_lib = icn([("ONE", p_img), ("EIGHTCHR", p_img)] + [("I%d" % k, p_img) for k in range(14)])
put("pictsel", "whole", pictsel_input(b"TITLE=Icons\r\nFILE=LIB.ICN\r\nX0=20\r\nY0=30\r\nSAVEAS=\r\n", p_lib))
put("pictsel", "cut", pictsel_input(b"FILE=LIB.ICNXXXXXXX\r\nTITLE=" + b"T" * 40, p_lib[:4 + 1032 * 15 + 9]))
put("pictsel", "count-high", pictsel_input(b"X0=9999\r\nY0=-5", b"\xff\x00\x2c\x01" + p_lib[4:]))
put("pictsel", "swapped", pictsel_input(b"", b"\x00\xff" + p_lib[2:]))
put("pictsel", "empty", pictsel_input(b"junk\r\n=\r\nFILE", icn([], 0)))
put("pictsel", "none", pictsel_input(b"", b"", 3))


# The run history: HISTORY.DAT, MAIN.GRP and SCREEN.BAK as a start and the help line read them.
def fnv_upper(text):
    h = 2166136261
    for b in text.upper().encode("latin-1"):
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


def run_entry(frm, pos, pth, kind, state, code, started, ran, boot=0, start=0, seq=0, screen=None):
    body = (field(frm, 13) + struct.pack("<hIBBhIIQQI", pos, fnv_upper(pth), kind, state, code,
                                         started, ran, boot, start, seq))
    return body + (b"\x01" + screen if screen else b"\x00" + b"\0" * 4000)


def history_input(hist, main, screen):
    return struct.pack("<2H", len(hist), len(main)) + hist + main + screen


def history(entries, count=None):
    n = len(entries) if count is None else count
    return b"VLRH\x01" + bytes([n]) + b"\0\0" + b"".join(entries)


h_main = folder((0, 0, 639, 459), [objecte(20, 40, "Three", "", "C:\\DEMO\\EXITCODE.EXE", 0x02),
                                   objecte(100, 40, "Win", "", "C:\\DEMO\\HELLO.EXE", 0x08)])
h_screen = b"E\x1e" * 2000
h_ended = run_entry("MAIN.GRP", 0, "C:\\DEMO\\EXITCODE.EXE", 1, 2, 3, 400000000, 1500,
                    screen=h_screen)
h_pending = run_entry("MAIN.GRP", 1, "C:\\DEMO\\HELLO.EXE", 2, 1, 0, 400000100, 0)
h_signal = run_entry("MAIN.GRP", 0, "c:\\demo\\exitcode.exe", 1, 2, 0x20B, 1, 0)
put("history", "two", history_input(history([h_ended, h_pending]), h_main, h_screen))
put("history", "pending-full", history_input(
    history([run_entry("MAIN.GRP", 0, "C:\\DEMO\\EXITCODE.EXE", 1, 1, 0, 5, 0)]), h_main, h_screen))
put("history", "signal", history_input(history([h_signal]), h_main, b"\x07"))
put("history", "short", history_input(history([h_ended])[:500], h_main, b""))
put("history", "count-high", history_input(history([h_ended], 17), h_main, h_screen[:10]))
put("history", "full", history_input(history([h_ended] * 16), h_main, h_screen))
put("history", "bad-folder", history_input(
    history([run_entry("..\\X.GRP", 0, "C:\\A.EXE", 1, 2, 0, 0, 0)]), h_main, b""))
put("history", "no-file", history_input(b"", h_main, h_screen))



def objedit_input(flags, hand, answer, param_out):
    return (bytes([flags]) + struct.pack("<2H", len(hand), len(answer)) + hand + answer +
            param_out.encode("latin-1"))


o_prog = objecte(40, 60, "Games", "old", "C:\\GAMES\\PLAY.EXE", 0x0C)
o_hand = o_prog + struct.pack("<2h", 225, 200)
o_full = struct.pack("<hh", 40, 60) + bytes([3] * 1024) + b"A" * 119 + struct.pack("<H", 0x10)
put("objedit", "icon", objedit_input(0, o_hand, o_prog, "FILE=VL9.ICN\r\nICON=LONGNAME12\r\nNUM=2\r\n"))
put("objedit", "icon-too-long", objedit_input(0, o_hand, o_prog, "FILE=ABCDEFGHI.ICN\r\nICON=1\r\n"))
put("objedit", "path", objedit_input(1, o_hand, o_full, "PATH=D:\\BIN\\NEW.EXE\r\n"))
put("objedit", "path-too-long", objedit_input(1, o_hand, o_prog, "PATH=" + "P" * 60 + "\r\n"))
put("objedit", "short", objedit_input(1, o_hand[:1150], o_prog[:1146], "NUM=1\r\n"))
put("objedit", "far-off", objedit_input(0, o_prog + struct.pack("<2h", 32767, -32768), b"",
                                        "ICON=1\r\n"))
