#!/usr/bin/env bash
# The default resources the program reads: the Longhorn skin's skin.ini holds
# every key of the main window, frame and login tables with usable values, every
# picture it names exists, decodes and fits the layout the keys give, the
# calendar and alarm icons are icon files with a 16-pixel image, and the
# reminder sounds are short, clean 16-bit PCM files.
set -euo pipefail
SRC=${TILVARO_SRC:-$(cd "$(dirname "$0")/../.." && pwd)}
exec python3 - "$SRC" "${TILVARO_BIN:-}" <<'PY'
import os, struct, sys, zlib

src, stage = sys.argv[1], sys.argv[2]
files = os.path.join(src, "resources", "files")
skin_dir = os.path.join(files, "mainskins", "Longhorn")
failures = []

def fail(msg):
    failures.append(msg)

# --- skin.ini, read as the program reads it: sections and keys without regard
# to letter case or blanks around them; ';' starts a comment line.
def read_ini(path):
    sections, current = {}, None
    with open(path, encoding="ascii") as f:
        for n, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith(";"):
                continue
            if line.startswith("[") and line.endswith("]"):
                current = sections.setdefault(line[1:-1].strip().lower(), {})
                continue
            if "=" not in line or current is None:
                fail(f"skin.ini line {n} is neither a section, a key nor a comment: {raw!r}")
                continue
            k, v = line.split("=", 1)
            if k.strip().lower() in current:
                fail(f"skin.ini line {n}: key {k.strip()} given twice in its section")
            current[k.strip().lower()] = v.strip()
    return sections

ini_path = os.path.join(skin_dir, "skin.ini")
if not os.path.isfile(ini_path):
    print(f"FAIL: {ini_path} is missing"); sys.exit(1)
ini = read_ini(ini_path)

INT, BOOL, COLOUR = "int", "bool", "colour"
KEYS = [("ToolBar", "onTop", BOOL), ("ToolBar", "toolbarHeight", INT)]
KEYS += [("FORM", k, INT) for k in ("leftcut", "Rightcut", "Topcut", "Bottomcut")]
KEYS += [("FORM", "middleIsSwitchPic", BOOL), ("FORM", "bFlatAllPanel", BOOL)]
for b in ("cal", "todo", "memo", "cfg", "last", "next"):
    KEYS += [("ToolBarBotton", b + "Left", INT), ("ToolBarBotton", b + "Top", INT)]
KEYS += [("ToolBarBotton", k, INT) for k in ("searchbarTop", "SearchBarOffset", "btSearchTop", "btSearchOffset",
                                              "edtSearchTop", "edtSearchOffset", "searchbarBgWidth",
                                              "searchbarBgHeight")]
KEYS += [("ToolBarBotton", "SearchBarOnRight", BOOL)]
KEYS += [("Botton", k, INT) for k in ("up_top", "today_top", "down_top", "top", "offset", "middle_space")]
KEYS += [("Botton", "pos_right", BOOL), ("corner", "top", INT), ("corner", "offset", INT)]
KEYS += [("LoginForm", k, INT) for k in (
    "FormWidth", "FormHeight", "LoginNameEdit_Left", "LoginNameEdit_Top", "LoginNameEdit_Width", "PwdEdit_Left",
    "PwdEdit_Top", "PwdEdit_Width", "imgbt_login_Left", "imgbt_login_Top", "imgbt_cancel_Left", "imgbt_cancel_Top",
    "chb_autologin_Left", "chb_autologin_Top", "chb_autologin_Width", "imgbt_addUser_Left", "imgbt_addUser_Top")]
KEYS += [("LoginForm", "chb_autologin_FontColor", COLOUR)]

COLOUR_NAMES = {"clblack", "clmaroon", "clgreen", "clolive", "clnavy", "clpurple", "clteal", "clgray", "clsilver",
                "clred", "cllime", "clyellow", "clblue", "clfuchsia", "claqua", "clwhite", "clskyblue", "clcream",
                "clmoneygreen", "clmedgray"}
val = {}
for sec, key, kind in KEYS:
    v = ini.get(sec.lower(), {}).get(key.lower())
    if v is None:
        fail(f"skin.ini has no [{sec}] {key}: the program would fall back to its default")
        continue
    if kind in (INT, BOOL):
        try:
            n = int(v)
        except ValueError:
            # An integer is what the settings reader accepts; anything else is
            # silently replaced by the default.
            fail(f"[{sec}] {key}={v!r} is not an integer")
            continue
        if kind == BOOL and n not in (0, 1):
            fail(f"[{sec}] {key}={v!r}: booleans are written 1 or 0")
        if kind == INT and n < 0:
            fail(f"[{sec}] {key}={v!r} is negative")
        val[(sec, key)] = n
    else:
        ok = v.lower() in COLOUR_NAMES or (v.startswith("$") and len(v) == 9 and
                                            all(c in "0123456789abcdefABCDEF" for c in v[1:]))
        if not ok:
            fail(f"[{sec}] {key}={v!r} is not a colour text")

# --- Pictures.
def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    pos, idat, w = 8, b"", None
    while pos < len(data):
        length, ctype = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        if zlib.crc32(ctype + body) & 0xffffffff != crc:
            raise ValueError(f"bad CRC in chunk {ctype!r}")
        if ctype == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif ctype == b"IDAT":
            idat += body
        elif ctype == b"IEND":
            break
        pos += 12 + length
    if w is None:
        raise ValueError("no IHDR")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    if interlace == 0:
        stride = (w * channels * depth + 7) // 8
        if len(raw) != h * (stride + 1):
            raise ValueError(f"pixel data of {len(raw)} bytes, expected {h * (stride + 1)}")
        if any(raw[r * (stride + 1)] > 4 for r in range(h)):
            raise ValueError("bad row filter")
    return w, h

def bmp_info(data):
    if data[:2] != b"BM":
        raise ValueError("no BMP signature")
    offset = struct.unpack("<I", data[10:14])[0]
    hdr, w, h, planes, bpp, comp = struct.unpack("<IiiHHI", data[14:34])
    if comp != 0 or bpp not in (24, 32):
        raise ValueError(f"{bpp}-bit, compression {comp}: expected plain 24 or 32-bit")
    stride = ((w * bpp // 8) + 3) & ~3
    if len(data) < offset + stride * abs(h):
        raise ValueError("file shorter than its pixels")
    return w, abs(h), offset, stride, bpp, h > 0

def bmp_pixel(data, x, y):
    w, h, offset, stride, bpp, bottom_up = bmp_info(data)
    row = (h - 1 - y) if bottom_up else y
    p = offset + row * stride + x * (bpp // 8)
    b, g, r = data[p], data[p + 1], data[p + 2]
    return r, g, b

sizes = {}
def picture(name, folder=skin_dir):
    path = os.path.join(folder, name)
    if name in sizes:
        return sizes[name]
    if not os.path.isfile(path):
        fail(f"picture {name} is missing")
        sizes[name] = None
        return None
    data = open(path, "rb").read()
    try:
        size = png_size(data, name) if name.lower().endswith(".png") else bmp_info(data)[:2]
    except Exception as e:
        fail(f"picture {name} does not decode: {e}")
        size = None
    sizes[name] = size
    return size

STATES = {"cal": ("up", "down", "hot", "dis"), "todo": ("up", "down", "hot", "dis"),
          "memo": ("up", "down", "hot", "dis"), "cfg": ("up", "down", "hot", "dis"),
          "last": ("up", "down", "hot", "Dis"), "next": ("up", "down", "hot", "Dis")}
NAMES = ["bg.bmp", "Vsplite.bmp", "Hsplite.bmp", "headbar.bmp", "Searchbar1.png", "Searchbar2.png", "bt_up.png",
         "bt_today.png", "bt_down.png", "corner.png", "Splash.png", "bt_Login.bmp", "bt_Cancel.bmp", "bt_add.bmp",
         "bt_OK.bmp"]
for b, states in STATES.items():
    NAMES += [f"tb_{b}{s}.png" for s in states]
for s in ("", "2"):
    NAMES += [f"{p}{s}.png" for p in ("top", "left_top", "right_top", "bottom", "left_bottom", "right_bottom",
                                       "left_middle", "right_middle")]
for look in ("active", "inactive", "mouseover"):
    NAMES += [f"{look}_{k}.png" for k in ("min", "max", "close")]
for n in NAMES:
    picture(n)

def size(n):
    return sizes.get(n)

def same_size(group, what):
    got = {n: size(n) for n in group if size(n)}
    if len(set(got.values())) > 1:
        fail(f"{what} differ in size: {got}")

for b, states in STATES.items():
    same_size([f"tb_{b}{s}.png" for s in states], f"the four pictures of imgbt_{b}")
for k in ("min", "max", "close"):
    same_size([f"{l}_{k}.png" for l in ("active", "inactive", "mouseover")], f"the {k} frame button pictures")
same_size(["Searchbar1.png", "Searchbar2.png"], "the search bar pictures")

# Frames: the ends of a frame are as high as each other (and the middle), the
# side frames as wide as the ends above and below them, and tall enough for a
# maximised window on a large screen.
for s in ("", "2"):
    for part in ("top", "bottom"):
        same_size([f"left_{part}{s}.png", f"right_{part}{s}.png"], f"the {part} frame's ends{s and ' (inactive)'}")
        if size(f"left_{part}{s}.png") and size(f"{part}{s}.png") and \
                size(f"left_{part}{s}.png")[1] != size(f"{part}{s}.png")[1]:
            fail(f"{part}{s}.png is not as high as left_{part}{s}.png")
    for side in ("left", "right"):
        widths = {n: size(n)[0] for n in (f"{side}_top{s}.png", f"{side}_middle{s}.png", f"{side}_bottom{s}.png")
                  if size(n)}
        if len(set(widths.values())) > 1:
            fail(f"the {side} frame pieces differ in width, the frames would not meet: {widths}")
        mid = size(f"{side}_middle{s}.png")
        if mid and mid[1] < 2160:
            fail(f"{side}_middle{s}.png is {mid[1]} high: a window taller than that shows a short frame")
def g(sec, key):
    return val.get((sec, key), 0)

top_h = size("left_top.png")[1] if size("left_top.png") else 0
for k in ("min", "max", "close"):
    sz = size(f"active_{k}.png")
    if sz and g("Botton", "top") + sz[1] > top_h:
        fail(f"the {k} button ({sz[1]} high at top {g('Botton', 'top')}) does not fit the {top_h}-high top frame")
bottom_h = size("left_bottom.png")[1] if size("left_bottom.png") else 0
if size("corner.png") and g("corner", "top") + size("corner.png")[1] > bottom_h:
    fail("corner.png does not fit into the bottom frame")

# Toolbar: the picture gives the height; buttons and the search bar fit into it
# and do not overlap at the program's default window width of 650.
th = g("ToolBar", "toolbarHeight")
if size("bg.bmp") and size("bg.bmp")[1] != th:
    fail(f"toolbarHeight={th} but bg.bmp is {size('bg.bmp')[1]} high")
rects = {}
for b in STATES:
    sz = size(f"tb_{b}up.png")
    if not sz:
        continue
    x, y = g("ToolBarBotton", b + "Left"), g("ToolBarBotton", b + "Top")
    rects[b] = (x, y, x + sz[0], y + sz[1])
    if y + sz[1] > th:
        fail(f"imgbt_{b} reaches below the toolbar ({y}+{sz[1]} > {th})")
names = list(rects)
for i, a in enumerate(names):
    for bname in names[i + 1:]:
        ra, rb = rects[a], rects[bname]
        if ra[0] < rb[2] and rb[0] < ra[2] and ra[1] < rb[3] and rb[1] < ra[3]:
            fail(f"imgbt_{a} and imgbt_{bname} overlap")
sw, sh = g("ToolBarBotton", "searchbarBgWidth"), g("ToolBarBotton", "searchbarBgHeight")
if size("Searchbar1.png") and size("Searchbar1.png") != (sw, sh):
    fail(f"Searchbar1.png is {size('Searchbar1.png')}, the keys say {sw}x{sh}")
if g("ToolBarBotton", "searchbarTop") + sh > th:
    fail("the search bar reaches below the toolbar")
if val.get(("ToolBarBotton", "SearchBarOnRight")) == 1:
    width = 650
    bar_left = width - sw - g("ToolBarBotton", "SearchBarOffset")
    if rects and max(r[2] for r in rects.values()) > bar_left:
        fail("the toolbar buttons run into the search bar at the default window width of 650")
    bt_right = width - g("ToolBarBotton", "btSearchOffset")
    edt_right = width - g("ToolBarBotton", "edtSearchOffset")
    if not (bar_left < edt_right <= bt_right <= width - g("ToolBarBotton", "SearchBarOffset")):
        fail("the keyword box and the search button do not lie inside the search bar, box first")
head_h = size("headbar.bmp")[1] if size("headbar.bmp") else 0
for k, n in (("up_top", "bt_up.png"), ("today_top", "bt_today.png"), ("down_top", "bt_down.png")):
    if size(n) and g("Botton", k) + size(n)[1] > head_h:
        fail(f"{n} does not fit the mini calendar's head bar ({head_h} high)")

# Login window: centred on the splash, so the splash must be at least as large;
# every control lies inside the window; the image buttons' BMPs carry the
# window's colour key in the corner the image control takes it from.
fw, fh = g("LoginForm", "FormWidth"), g("LoginForm", "FormHeight")
sp = size("Splash.png")
if sp and (sp[0] < fw or sp[1] < fh):
    fail(f"Splash.png {sp} is smaller than the login window {fw}x{fh}: its controls would float outside it")
controls = {
    "account box": (g("LoginForm", "LoginNameEdit_Left"), g("LoginForm", "LoginNameEdit_Top"),
                    g("LoginForm", "LoginNameEdit_Width"), 22),
    "password box": (g("LoginForm", "PwdEdit_Left"), g("LoginForm", "PwdEdit_Top"), g("LoginForm", "PwdEdit_Width"), 22),
    "auto-login box": (g("LoginForm", "chb_autologin_Left"), g("LoginForm", "chb_autologin_Top"),
                       g("LoginForm", "chb_autologin_Width"), 17),
}
for key, pic in (("imgbt_login", "bt_Login.bmp"), ("imgbt_cancel", "bt_Cancel.bmp"), ("imgbt_addUser", "bt_add.bmp")):
    if size(pic):
        controls[pic] = (g("LoginForm", key + "_Left"), g("LoginForm", key + "_Top")) + size(pic)
for name, (x, y, w, h) in controls.items():
    if x + w > fw or y + h > fh:
        fail(f"the login window's {name} ({x},{y} {w}x{h}) lies outside the {fw}x{fh} window")
items = list(controls.items())
for i, (a, ra) in enumerate(items):
    for b, rb in items[i + 1:]:
        if ra[0] < rb[0] + rb[2] and rb[0] < ra[0] + ra[2] and ra[1] < rb[1] + rb[3] and rb[1] < ra[1] + ra[3]:
            fail(f"the login window's {a} and {b} overlap")
for pic in ("bt_Login.bmp", "bt_Cancel.bmp", "bt_add.bmp", "bt_OK.bmp"):
    path = os.path.join(skin_dir, pic)
    if size(pic):
        data = open(path, "rb").read()
        corner = bmp_pixel(data, 0, size(pic)[1] - 1)
        if corner != (20, 0, 40):
            fail(f"{pic}: bottom-left pixel {corner} is not the colour key (20, 0, 40), so its corners would show")

# --- Icons.
def ico_entries(path):
    data = open(path, "rb").read()
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    if reserved != 0 or kind != 1 or count == 0:
        raise ValueError("not an icon file")
    out = []
    for i in range(count):
        w, h, _, _, planes, bpp, length, offset = struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        body = data[offset:offset + length]
        if len(body) != length:
            raise ValueError(f"entry {i} runs past the end of the file")
        if body[:8] == b"\x89PNG\r\n\x1a\n":
            pw, ph = png_size(body, path)
        else:
            hdr, pw, ph2, _, dbpp = struct.unpack("<IiiHH", body[:16])
            ph = ph2 // 2
            if hdr != 40 or dbpp != 32:
                raise ValueError(f"entry {i}: unexpected DIB header")
            need = 40 + pw * ph * 4 + ((pw + 31) // 32) * 4 * ph
            if length < need:
                raise ValueError(f"entry {i}: {length} bytes, needs {need}")
        if (w or 256, h or 256) != (pw, ph):
            raise ValueError(f"entry {i}: directory says {w}x{h}, image is {pw}x{ph}")
        out.append((pw, ph))
    return out

for rel in ("icon/default.ico", "Res/alarm.ico"):
    path = os.path.join(files, rel)
    if not os.path.isfile(path):
        fail(f"{rel} is missing")
        continue
    try:
        entries = ico_entries(path)
        if (16, 16) not in entries:
            fail(f"{rel} has no 16x16 image for the calendar image lists: {entries}")
    except Exception as e:
        fail(f"{rel} is not a readable icon file: {e}")

# --- Sounds.
sound_dir = os.path.join(files, "Res", "Sound")
wavs = sorted(f for f in os.listdir(sound_dir) if f.lower().endswith(".wav")) if os.path.isdir(sound_dir) else []
if "DefaultAlarm.wav" not in wavs:
    fail("Res/Sound/DefaultAlarm.wav is missing")
for name in wavs:
    data = open(os.path.join(sound_dir, name), "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        fail(f"{name} is not a WAVE file")
        continue
    pos, fmt, pcm = 12, None, None
    while pos + 8 <= len(data):
        cid, clen = struct.unpack("<4sI", data[pos:pos + 8])
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", data[pos + 8:pos + 24])
        elif cid == b"data":
            pcm = data[pos + 8:pos + 8 + clen]
        pos += 8 + clen + (clen & 1)
    if not fmt or pcm is None:
        fail(f"{name} lacks its fmt or data chunk")
        continue
    tag, channels, rate, _, _, bits = fmt
    if (tag, channels, bits) != (1, 1, 16) or rate not in (22050, 44100):
        fail(f"{name}: format {tag}, {channels} channels, {bits} bits at {rate} Hz; expected 16-bit mono PCM")
        continue
    samples = struct.unpack(f"<{len(pcm) // 2}h", pcm[:len(pcm) // 2 * 2])
    seconds = len(samples) / rate
    if not 1.0 <= seconds <= 3.0:
        fail(f"{name} lasts {seconds:.2f} s, not 1 to 3 s")
    if len(data) > 200 * 1024:
        fail(f"{name} is {len(data)} bytes, more than 200 KB")
    peak = max(abs(s) for s in samples)
    if peak < 3000:
        fail(f"{name} is nearly silent (peak {peak})")
    if max(abs(s) for s in samples[:3]) > 300 or max(abs(s) for s in samples[-3:]) > 300:
        fail(f"{name} starts or ends away from silence: it clicks")
    jumps = max(abs(samples[i + 1] - samples[i]) for i in range(len(samples) - 1))
    if jumps > 20000:
        fail(f"{name} has a sample-to-sample jump of {jumps}: a click")

# --- Desktop entry and program icon.
desktop = os.path.join(src, "resources", "tilvaro.desktop")
if os.path.isfile(desktop):
    lines = open(desktop, encoding="utf-8").read().splitlines()
    entry = dict(l.split("=", 1) for l in lines[1:] if "=" in l and not l.startswith("#"))
    if not lines or lines[0] != "[Desktop Entry]":
        fail("tilvaro.desktop does not begin with [Desktop Entry]")
    for k, want in (("Type", "Application"), ("Exec", "tilvaro"), ("Icon", "tilvaro")):
        if entry.get(k) != want:
            fail(f"tilvaro.desktop: {k}={entry.get(k)!r}, expected {want!r}")
    if not entry.get("Name"):
        fail("tilvaro.desktop has no Name")
else:
    fail("resources/tilvaro.desktop is missing")
app = picture("tilvaro.png", os.path.join(src, "resources"))
if app and app != (128, 128):
    fail(f"resources/tilvaro.png is {app}, expected 128x128 (it installs into hicolor/128x128)")

# --- The build tree, when staged, is a program folder with the same skin.
if stage:
    staged = os.path.join(stage, "mainskins", "Longhorn", "skin.ini")
    if os.path.isfile(staged) and open(staged, "rb").read() != open(ini_path, "rb").read():
        fail(f"the staged {staged} differs from the source skin.ini")

for f in failures:
    print("FAIL:", f)
if failures:
    sys.exit(1)
print(f"ok: {len(KEYS)} skin.ini keys, {len(NAMES)} skin pictures, {len(wavs)} sounds")
PY
