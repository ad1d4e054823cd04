"""Tintwell's colouring of Zanthic source: libtintwell's classifier, colour schemes and writers.

The Pygments plugin is in tintwell.pygments_lexer (the lexer "zanthic") and
tintwell.pygments_style (the style "tintwell", and styles from settings files).
"""
import codecs

from tintwell._tintwell import (BOLD, CLASS_COUNT, CLASS_NAMES, Scheme, asm_from_text, classify,
                                version, write)

__version__ = version
__all__ = ["BOLD", "CLASS_COUNT", "CLASS_NAMES", "ENCODING", "Scheme", "asm_from_text", "classify",
           "decode", "encode", "version", "write"]

# Zanthic sources are Windows-1252 text, one byte per character. Python's cp1252 refuses the five
# bytes the code page leaves unassigned; here they stand for the characters of the same number, as
# the program shows them, so that every byte is one character and back.
_DECODING = "".join(bytes([b]).decode("cp1252", errors="ignore") or chr(b) for b in range(256))
_ENCODING_MAP = codecs.charmap_build(_DECODING)
ENCODING = "tintwell-cp1252"


def decode(data: bytes) -> str:
    """The text of source bytes: one character per byte."""
    return codecs.charmap_decode(data, "strict", _DECODING)[0]


def _other_character(error):
    # Characters of no Windows-1252 byte are, to the classifier, like every byte from 128 on.
    if not isinstance(error, UnicodeEncodeError):
        raise error
    return "\xff" * (error.end - error.start), error.end


codecs.register_error("tintwell-other", _other_character)


def encode(text: str, errors: str = "tintwell-other") -> bytes:
    """The source bytes of a text: one byte per character, its Windows-1252 byte. A character that
    has none becomes 0xFF, which the classifier treats as it treats every byte from 128 on."""
    return codecs.charmap_encode(text, errors, _ENCODING_MAP)[0]


# The codec ENCODING, for open(), Sphinx's literalinclude and Pygments' inencoding: one
# character per byte, so it needs no state between pieces.
class _Codec(codecs.Codec):
    def encode(self, text, errors="strict"):
        return encode(text, errors), len(text)

    def decode(self, data, errors="strict"):
        return decode(bytes(data)), len(data)


class _IncrementalEncoder(codecs.IncrementalEncoder):
    def encode(self, text, final=False):
        return encode(text, self.errors)


class _IncrementalDecoder(codecs.IncrementalDecoder):
    def decode(self, data, final=False):
        return decode(bytes(data))


class _StreamWriter(_Codec, codecs.StreamWriter):
    pass


class _StreamReader(_Codec, codecs.StreamReader):
    pass


def _search(name):
    if name.replace("-", "_") != ENCODING.replace("-", "_"):
        return None
    return codecs.CodecInfo(name=ENCODING, encode=_Codec().encode, decode=_Codec().decode,
                            incrementalencoder=_IncrementalEncoder,
                            incrementaldecoder=_IncrementalDecoder,
                            streamwriter=_StreamWriter, streamreader=_StreamReader)


codecs.register(_search)
