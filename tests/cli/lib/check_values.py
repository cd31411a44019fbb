"""The account check values of a data file, computed from their definition:
MD5 of the xxencode line of the upper-case name, MD5 of the uuencode line of
the xxencode line of the password. Prints "NAME_CHECK PASSWORD_DIGEST".

    python3 check_values.py NAME PASSWORD
"""
import hashlib
import sys

UU = chr(96) + "".join(chr(c) for c in range(33, 96))
XX = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"


def line(data, t):
    out = t[len(data)]
    for i in range(0, len(data), 3):
        a, b, c = (data[i:i + 3] + b"\0\0")[:3]
        out += t[a >> 2] + t[((a & 3) << 4) | (b >> 4)] + t[((b & 15) << 2) | (c >> 6)] + t[c & 63]
    return out


def md5(s):
    return hashlib.md5(s.encode("latin-1")).hexdigest().upper()


assert line(b"abc", UU) == "#86)C" and line(b"abc", XX) == "1MK7X"
assert md5(line(b"ABC", XX)) == "1BC39DCCAECF95757AC1029C44A37FBF"
name, password = sys.argv[1].encode("utf-8"), sys.argv[2].encode("utf-8")
print(md5(line(name.upper(), XX)), md5(line(line(password, XX).encode("latin-1"), UU)))
