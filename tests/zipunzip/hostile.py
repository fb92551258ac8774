#!/usr/bin/env python3
"""Writes hostile project archives for the unpacking tests.

hostile.py <kind> <archive> [outside]
  dotdot    entries "../evil.txt" and "a/../../evil.txt" beside a good "config.ini"
  absolute  an entry named by the absolute path <outside>/evil.txt
  links     a link "link" to <outside> and a link "pic0.jpg" to /etc/passwd
  through   a link "link" to <outside>, then "link/evil.txt"
  bomb      600 MB of zeros in six entries (under 1 MB packed)
  liar      an entry whose headers claim 10 bytes but which holds 1 MB
"""
import stat
import sys
import zipfile

kind, archive = sys.argv[1], sys.argv[2]
outside = sys.argv[3] if len(sys.argv) > 3 else "/tmp"


def link(z, name, target):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = (stat.S_IFLNK | 0o777) << 16
    z.writestr(info, target)


with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("config.ini", "[laser]\ntype=1\n")
    if kind == "dotdot":
        z.writestr("../evil.txt", "evil")
        z.writestr("a/../../evil.txt", "evil")
        z.writestr("sub/../../../evil.txt", "evil")
    elif kind == "absolute":
        z.writestr(outside + "/evil.txt", "evil")
    elif kind == "links":
        link(z, "link", outside)
        link(z, "pic0.jpg", "/etc/passwd")
    elif kind == "through":
        link(z, "link", outside)
        z.writestr("link/evil.txt", "evil")
    elif kind == "bomb":
        block = b"\0" * (100 * 1024 * 1024)
        for i in range(6):
            z.writestr(zipfile.ZipInfo("zero%d.bin" % i), block, compress_type=zipfile.ZIP_DEFLATED,
                       compresslevel=1)
    elif kind == "liar":
        z.writestr("big.bin", b"x" * (1024 * 1024))
    else:
        sys.exit("unknown kind " + kind)


def claim(data, signature, name_at, size_at, name, size):
    """Sets the uncompressed size in every header of the given signature that names name."""
    at = data.find(signature)
    while at >= 0:
        if data[at + name_at:at + name_at + len(name)] == name:
            data[at + size_at:at + size_at + 4] = size.to_bytes(4, "little")
        at = data.find(signature, at + 4)


if kind == "liar":
    # Both headers of big.bin now claim 10 bytes.
    data = bytearray(open(archive, "rb").read())
    claim(data, b"PK\x03\x04", 30, 22, b"big.bin", 10)
    claim(data, b"PK\x01\x02", 46, 24, b"big.bin", 10)
    open(archive, "wb").write(data)
