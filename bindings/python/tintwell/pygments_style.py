"""Pygments styles with the colours and weights of Tintwell's schemes."""
from pygments.style import Style
from pygments.token import Error, Text, Token

import tintwell
from tintwell.pygments_lexer import TOKEN_OF_STYLE


def _hex(rgb):
    return "#%06x" % rgb


def style_of_scheme(scheme, name="Tintwell"):
    """A Pygments style class with a scheme's colours: every token of the lexer in the colour and
    weight the program shows its class in, on the scheme's background."""
    colours = [_hex(scheme.colour(k)) for k in range(tintwell.CLASS_COUNT)]
    normal = colours[1]
    # Pygments styles inherit from the parent token: every entry names its weight, so that the
    # keywords' bold reaches none of the tokens below them.
    styles = {Token: normal, Text: "nobold " + normal, Error: "nobold " + normal}
    for style, token in enumerate(TOKEN_OF_STYLE):
        style_class = style & 63
        drawn = style_class if 0 < style_class < tintwell.CLASS_COUNT else 1
        weight = "bold" if style & tintwell.BOLD else "nobold"
        styles[token] = f"{weight} {colours[drawn]}"
    return type(f"{name}Style", (Style,), {
        "name": name.lower(),
        "background_color": colours[0],
        "line_number_color": normal,
        "line_number_background_color": colours[0],
        "styles": styles,
    })


def style_from_settings(path, name="TintwellSettings"):
    """The style of a settings file: Tintwell.prefs or the IDE's. OSError when it cannot be read."""
    return style_of_scheme(tintwell.Scheme.read(str(path)), name)


# The built-in schemes, each a style registered with Pygments under its name.
TintwellStyle = style_of_scheme(tintwell.Scheme(), "Tintwell")
