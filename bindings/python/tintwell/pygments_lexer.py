"""The Pygments lexer for Zanthic: the tokens are the runs of Tintwell's own classifier."""
from pygments.lexer import Lexer
from pygments.token import (Comment, Keyword, Name, Number, Operator, Punctuation, String)
from pygments.util import get_bool_opt

import tintwell
from tintwell import _tintwell

# The token of each class, in class order. Class 0 is given to the bytes no rule paints
# (identifiers, blanks); it gets a token with a CSS class of its own, since sites colour text
# without one in their own colour instead of the scheme's.
CLASS_TOKENS = (
    Name,              # Background: bytes of no class, drawn in NormalText's colour
    Name.Other,        # NormalText
    Keyword.Pseudo,    # ASMKeyword
    Keyword,           # BasicKeyword
    Comment,           # Comment
    Name.Constant,     # Constant
    Name.Label,        # Label
    Number,            # Number
    Operator,          # Operator
    Name.Variable,     # Pointer
    Name.Builtin,      # ZanthicKeyword
    Punctuation,       # Separator
    String,            # String
    Name.Class,        # Structure
)
assert len(CLASS_TOKENS) == tintwell.CLASS_COUNT

# The weight the classifier gives each class: only keywords are bold. The other weight of a class
# has a token of its own below the class's, so that a style can tell them apart.
_BOLD_CLASSES = {tintwell.CLASS_NAMES.index("BasicKeyword")}


def _token_of_style(style):
    style_class = style & 63
    if style_class >= len(CLASS_TOKENS):
        style_class = 0  # drawn as the bytes of no class
    bold = style & tintwell.BOLD != 0
    token = CLASS_TOKENS[style_class]
    if bold == (style_class in _BOLD_CLASSES):
        return token
    return token.Bold if bold else token.Regular


# The token of every style byte (the top bit is never set).
TOKEN_OF_STYLE = tuple(_token_of_style(style) for style in range(128))


class ZanthicLexer(Lexer):
    """Zanthic source, inline x86 assembler included, classified as the Zanthic IDE colours it.

    Option ``asm``: colour assembler mnemonics (True or False); by default the text's own trailing
    comment lines decide (``; enableasm``), as in the program. Bytes are read as Windows-1252,
    one character per byte.
    """

    name = "Zanthic"
    aliases = ["zanthic"]
    filenames = ["*.zt", "*.zti"]
    mimetypes = ["text/x-zanthic"]

    def __init__(self, **options):
        if "encoding" not in options and "inencoding" not in options:
            options["encoding"] = tintwell.ENCODING
        super().__init__(**options)
        asm = options.get("asm")
        self.asm = None if asm in (None, "", "auto") else get_bool_opt(options, "asm")

    def get_tokens_unprocessed(self, text):
        return iter(_tintwell.tokens(text, tintwell.encode(text), self.asm, TOKEN_OF_STYLE))
