"""Reads Qt's translation files (.qm): their blocks, and in the messages
block each message with its context and translations."""
import struct

MAGIC = bytes.fromhex("3cb86418caef9c95cd211cbf60a1bddd")
HASHES, MESSAGES, CONTEXTS = 0x42, 0x69, 0x2F


def blocks(data, name="the file"):
    """(tag, bytes) of each block of a .qm file's bytes."""
    if data[:len(MAGIC)] != MAGIC:
        raise SystemExit(f"{name} is not a Qt translation file")
    pos = len(MAGIC)
    while pos < len(data):
        tag, length = data[pos], struct.unpack(">I", data[pos + 1:pos + 5])[0]
        yield tag, data[pos + 5:pos + 5 + length]
        pos += 5 + length


def messages(block):
    """(offset, bytes, context, translations) of each message of the
    messages block."""
    i = 0
    while i < len(block):
        start, context, translations = i, None, []
        while True:
            tag = block[i]
            i += 1
            if tag == 1:  # end of the message
                break
            if tag == 5:  # obsolete, four bytes
                i += 4
                continue
            n = struct.unpack(">I", block[i:i + 4])[0]
            i += 4
            if n == 0xFFFFFFFF:
                continue
            if tag == 3:  # a translation, UTF-16 big-endian
                translations.append(block[i:i + n].decode("utf-16-be"))
            elif tag == 7:
                context = block[i:i + n].decode("latin-1")
            i += n
        yield start, block[start:i], context, translations
