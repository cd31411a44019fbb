"""The notes of a data file's SQLite image (made by datafile_db in items.sh)."""
import sqlite3
import struct
import zlib


def live_notes(db_path):
    """(key, subject, text) of every note that is not deleted and has a text.

    A stored text is its length (signed 32-bit little-endian), then one zlib
    stream of its lines, each ending in CR LF; the length must match.
    """
    db = sqlite3.connect(db_path)
    assert db.execute("pragma integrity_check").fetchone()[0] == "ok"
    notes = []
    for key, sub, value in db.execute('select "key", sub, note from notes where delflag = 0'):
        if value is None:
            continue
        value = bytes(value)
        (length,) = struct.unpack_from("<i", value)
        text = zlib.decompress(value[4:])
        assert len(text) == length, (length, len(text))
        notes.append((key, sub, text.decode("utf-8")))
    return notes
