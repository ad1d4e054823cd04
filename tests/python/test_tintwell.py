"""Tests of the Python package tintwell and its Pygments plugin: tokens against the classifier and the
golden style bytes, the text given back whole, the assembler option, the styles' colours and
weights, the entry points, and the writers against the golden pages."""
import os
import re
import sys
import tempfile
import unittest

import pygments
import pygments.lexers
import pygments.styles
from pygments.formatters import HtmlFormatter
from pygments.token import Token

import tintwell
from tintwell.pygments_lexer import TOKEN_OF_STYLE, ZanthicLexer
from tintwell.pygments_style import TintwellStyle, style_from_settings

GOLDEN = os.path.join(os.environ.get("TINTWELL_FIXTURES", ""), "golden")
TYPE_TO_STYLE = {}
for _style, _token in enumerate(TOKEN_OF_STYLE):
    TYPE_TO_STYLE.setdefault(_token, _style)


def golden_names():
    return sorted(name[:-3] for name in os.listdir(GOLDEN) if name.endswith(".zt"))


def read(name):
    with open(os.path.join(GOLDEN, name), "rb") as file:
        return file.read()


def parse_style_notation(notation):
    """Text bytes and style bytes of the tests' notation "{3+}If{0} a": class, "+" bold, "{{"."""
    text, styles, style = bytearray(), bytearray(), 0
    for piece in re.split(rb"(\{\{|\{[0-9]+\+?\})", notation):
        if piece == b"{{":
            text += b"{"
            styles.append(style)
        elif re.fullmatch(rb"\{[0-9]+\+?\}", piece):
            style = int(piece[1:-1].rstrip(b"+")) | (tintwell.BOLD if piece.endswith(b"+}") else 0)
        else:
            text += piece
            styles += bytes([style]) * len(piece)
    return bytes(text), bytes(styles)


def styles_of_tokens(tokens):
    """One style byte per character, from (index, type, value) tokens that must tile the text."""
    styles, at = bytearray(), 0
    for index, token, value in tokens:
        assert index == at, f"token at {index}, expected at {at}"
        styles += bytes([TYPE_TO_STYLE[token]]) * len(value)
        at += len(value)
    return bytes(styles)


class LexerTest(unittest.TestCase):
    def test_golden_sources_give_the_golden_style_bytes_and_their_text(self):
        for name in golden_names():
            with self.subTest(name):
                data = read(name + ".zt")
                text = tintwell.decode(data)
                self.assertEqual(len(text), len(data))
                golden_text, golden_styles = parse_style_notation(read(name + ".styles"))
                self.assertEqual(golden_text, data)
                tokens = list(ZanthicLexer().get_tokens_unprocessed(text))
                self.assertEqual("".join(value for _, _, value in tokens), text)
                self.assertEqual(styles_of_tokens(tokens), golden_styles)
                self.assertEqual(tintwell.classify(data), golden_styles)

    def test_pygments_path_gives_the_text_and_the_classifiers_classes(self):
        # Pygments turns every line end (CR LF, a lone CR) into LF before lexing, as the sites'
        # readers do: the tokens are then those of the classifier on that text.
        for name in golden_names():
            with self.subTest(name):
                text = tintwell.decode(read(name + ".zt")).replace("\r\n", "\n").replace("\r", "\n")
                lexer = ZanthicLexer(stripnl=False, ensurenl=False)
                tokens = list(lexer.get_tokens(text))
                self.assertEqual("".join(value for _, value in tokens), text)
                indexed, at = [], 0
                for token, value in tokens:
                    indexed.append((at, token, value))
                    at += len(value)
                self.assertEqual(styles_of_tokens(indexed), tintwell.classify(tintwell.encode(text)))
                # Bytes are read as Windows-1252, one character per byte.
                from_bytes = list(ZanthicLexer(stripnl=False, ensurenl=False).get_tokens(
                    tintwell.encode(text)))
                self.assertEqual(from_bytes, tokens)

    def test_every_character_keeps_its_place(self):
        # Characters beyond Windows-1252, the bytes it leaves unassigned, controls and NUL.
        text = 'x = "\u03c0 \U0001f600" ; \u20ac\x81\x9d\n\tDebug Str(\x00 1) \u00ff\n'
        tokens = list(ZanthicLexer().get_tokens_unprocessed(text))
        self.assertEqual("".join(value for _, _, value in tokens), text)
        self.assertEqual(styles_of_tokens(tokens), tintwell.classify(tintwell.encode(text)))
        self.assertEqual(tintwell.decode(b"\x80\x81\x8d\x8f\x90\x9d\xe9"),
                         "\u20ac\x81\x8d\x8f\x90\x9d\u00e9")
        self.assertEqual(tintwell.encode("\u20ac\x81\u00e9\u03c0"), b"\x80\x81\xe9\xff")
        self.assertEqual(list(ZanthicLexer().get_tokens_unprocessed("")), [])

    def test_assembler_option_follows_the_text_unless_given(self):
        mnemonic = TOKEN_OF_STYLE[tintwell.CLASS_NAMES.index("ASMKeyword")]
        with_option = "mov eax, 1\n; enableasm\n"
        without = "mov eax, 1\n"
        cases = [({}, with_option, True), ({}, without, False),
                 ({"asm": False}, with_option, False), ({"asm": "false"}, with_option, False),
                 ({"asm": True}, without, True), ({"asm": "true"}, without, True),
                 ({"asm": "auto"}, with_option, True)]
        for options, text, coloured in cases:
            with self.subTest(options=options, text=text):
                first = next(iter(ZanthicLexer(**options).get_tokens_unprocessed(text)))
                self.assertEqual(first[1] == mnemonic, coloured)
        self.assertTrue(tintwell.asm_from_text(with_option.encode()))
        self.assertFalse(tintwell.asm_from_text(without.encode()))


class StyleTest(unittest.TestCase):
    def check_style(self, style, scheme):
        # Every token the lexer yields is shown in its class's colour and weight: nothing is
        # inherited from a parent token, bold least of all.
        colours = ["%06x" % scheme.colour(k) for k in range(tintwell.CLASS_COUNT)]
        self.assertEqual(style.background_color, "#" + colours[0])
        for byte, token in enumerate(TOKEN_OF_STYLE):
            style_class = byte & 63
            drawn = style_class if 0 < style_class < tintwell.CLASS_COUNT else 1
            shown = style.style_for_token(token)
            self.assertEqual((shown["color"], shown["bold"]),
                             (colours[drawn], bool(byte & tintwell.BOLD)), f"{byte}: {token}")

    def test_built_in_style_has_the_default_scheme(self):
        self.check_style(TintwellStyle, tintwell.Scheme())
        self.assertIs(pygments.styles.get_style_by_name("tintwell"), TintwellStyle)

    def test_style_from_settings_files(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "Tintwell.prefs")
            with open(path, "wb") as file:
                file.write(b"[Editor]\r\nBasicKeywordColor = 255\r\nBackgroundColor = 0\r\n"
                           b"CommentColor = 1193046\r\nEditorFontName = Caf\xe9\r\n")
            scheme = tintwell.Scheme.read(path)
            self.assertEqual(scheme.colour(3), 0xFF0000)
            self.assertEqual(scheme.colour(4), 0x563412)
            self.assertEqual(scheme.font_name, b"Caf\xe9")
            self.check_style(style_from_settings(path), scheme)
            with self.assertRaises(OSError):
                style_from_settings(os.path.join(folder, "missing.prefs"))


class PluginTest(unittest.TestCase):
    def test_entry_points_find_the_lexer_and_style(self):
        self.assertIsInstance(pygments.lexers.get_lexer_by_name("zanthic"), ZanthicLexer)
        self.assertIsInstance(pygments.lexers.get_lexer_for_filename("demo.zti"), ZanthicLexer)
        self.assertIsInstance(pygments.lexers.get_lexer_for_filename("demo.zt"), ZanthicLexer)
        html = pygments.highlight("If a : EndIf\n", pygments.lexers.get_lexer_by_name("zanthic"),
                                  HtmlFormatter(style="tintwell"))
        self.assertIn('<span class="k">If</span>', html)

    def test_writers_give_the_programs_pages(self):
        for name in golden_names():
            with self.subTest(name):
                data = read(name + ".zt")
                self.assertEqual(tintwell.write(data, "html", title=(name + ".zt").encode()),
                                 read(name + ".html"))
                self.assertEqual(tintwell.write(data, "rtf"), read(name + ".export.rtf"))
        with self.assertRaises(ValueError):
            tintwell.write(b"", "pdf")

    def test_layouts_for_other_places(self):
        data = read("sample.zt")
        dark = tintwell.Scheme()
        dark.set_colour(0, 0x1E1E1E)
        dark.set_colour(7, 0xB5CEA8)
        page = tintwell.write(data, "html_classes", dark_scheme=dark, line_numbers=True,
                              mark_lines="3-5,9")
        self.assertIn(b"<pre class=tw-ln>", page)
        self.assertIn(b"<a id=L4 href=#L4 class=tw-mk>4</a>", page)
        self.assertIn(b"@media(prefers-color-scheme:dark){html{background:#1E1E1E;", page)
        self.assertIn(b".tw-nu{color:#B5CEA8}", page)
        fragment = tintwell.write(data, "html_classes", fragment=True, stylesheet_href="s.css")
        self.assertTrue(fragment.startswith(b"<pre class=tw>"), fragment[:40])
        self.assertIn(b".tw-kw,.tw-zk{color:#066}", tintwell.write(b"", "stylesheet"))
        bbcode = tintwell.write(b"If [b]\n", "bbcode")
        self.assertEqual(bbcode, b"[font=Courier New][color=#006666][b]If[/b] [/color][[i][/i]b]"
                                 b"\n[/font]")
        self.assertIn(b"<svg", tintwell.write(data, "svg", lines="2-4", width=20,
                                              cut_long_lines=True, mark_lines="3"))
        self.assertIn(b"\\begin{Verbatim}", tintwell.write(data, "latex", fragment=True))
        with self.assertRaises(ValueError):
            tintwell.write(data, "html", mark_lines="5-3")


if __name__ == "__main__":
    unittest.main()
