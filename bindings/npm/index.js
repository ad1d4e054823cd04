// Tintwell's colouring of Zanthic source for JavaScript: libtintwell built as WebAssembly, its
// classifier and writers, and a markdown-it plugin.
//
// Text is bytes, as in the program: a Uint8Array is taken as the file's bytes (Windows-1252). A
// string is taken as text: each character that Windows-1252 has is its byte; any other character
// is classified as the bytes from 128 on are (as a letter such as "é" is), and kept as itself in
// the outputs. Style bytes and positions given for a string are per UTF-16 unit of the string.

// A module of one function that returns a SIMD value (i32.const 0, i8x16.splat): engines that
// validate it run the SIMD build, others the portable one.
const SIMD_PROBE = new Uint8Array([
  0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 8, 1, 6, 0, 65, 0, 253, 15,
  11,
]);

// The interface's numbers (capi/tintwell.h).
const OK = 0;
const ERROR_ARGUMENT = 1;
const ERROR_BUFFER_TOO_SMALL = 3;
const ASM_OFF = 0;
const ASM_ON = 1;
const ASM_FROM_TEXT = 2;
const FORMAT = {
  html: 1,
  htmlBlock: 4,
  htmlClasses: 5,
  stylesheet: 6,
  bbcode: 7,
  svg: 8,
  latex: 9,
};
const OPTION = {
  title: 1,
  lineNumbers: 2,
  fragment: 4,
  darkScheme: 5,
  markLines: 6,
  stylesheetHref: 7,
  lines: 8,
  width: 9,
  longLines: 10,
};
const LONG_LINES = { wrap: 0, cut: 1 };
const CLASS_COUNT = 14;

/** The bold flag of a style byte; its low six bits are the class. */
export const BOLD = 64;

// The outputs: each a writer of the library with the options it takes and, for the outputs of a
// text, the form its text comes back in for a string (see writeText) and a first guess of its
// size per byte of the text. Every output also takes scheme, those of a text asm. A new layout of
// the library is a new row.
const HTML_OPTIONS = ["lineNumbers", "markLines"];
const GRID_OPTIONS = ["lines", "width", "longLines"];
const OUTPUTS = {
  page: { format: FORMAT.html, options: ["title", ...HTML_OPTIONS], text: "html", perByte: 3 },
  fragment: { format: FORMAT.htmlBlock, options: HTML_OPTIONS, text: "html", perByte: 3 },
  classes: {
    format: FORMAT.htmlClasses,
    options: ["title", ...HTML_OPTIONS, "darkScheme", "stylesheetHref"],
    text: "html",
    perByte: 3,
  },
  "classes-fragment": {
    format: FORMAT.htmlClasses,
    fragment: true,
    options: [...HTML_OPTIONS, "darkScheme", "stylesheetHref"],
    text: "html",
    perByte: 3,
  },
  stylesheet: { format: FORMAT.stylesheet, options: ["darkScheme"] },
  bbcode: { format: FORMAT.bbcode, options: [], text: "bbcode", perByte: 3 },
  svg: { format: FORMAT.svg, options: [...GRID_OPTIONS, "markLines"], text: "grid", perByte: 7 },
  latex: { format: FORMAT.latex, options: GRID_OPTIONS, text: "grid", perByte: 3 },
  "latex-fragment": {
    format: FORMAT.latex,
    fragment: true,
    options: GRID_OPTIONS,
    text: "grid",
    perByte: 3,
  },
};
const HTML_LAYOUTS = ["page", "fragment", "classes", "classes-fragment"];
const LATEX_LAYOUTS = { document: "latex", fragment: "latex-fragment" };

// Windows-1252's 0x80 to 0x9F; the five bytes it leaves unassigned stand for the C1 characters of
// the same number, as the program shows them. Every other byte is its own Latin-1 character.
const HIGH = [
  0x20ac, 0x81, 0x201a, 0x192, 0x201e, 0x2026, 0x2020, 0x2021, 0x2c6, 0x2030, 0x160, 0x2039, 0x152,
  0x8d, 0x17d, 0x8f, 0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x2dc, 0x2122,
  0x161, 0x203a, 0x153, 0x9d, 0x17e, 0x178,
];
const BYTE_OF_UNIT = new Map(HIGH.map((unit, k) => [unit, 0x80 + k]));
// The byte that stands for a character Windows-1252 lacks: like every byte from 128 on to the
// classifier, and one that no font name or title puts into a page (they hold no C1 character), so
// that each such byte of an output is one of the text's and gets its character back.
const OTHER = 0x81;

function codePointOfByte(byte) {
  return byte >= 0x80 && byte < 0xa0 ? HIGH[byte - 0x80] : byte;
}

function byteOfUnit(unit) {
  if (unit < 0x80 || (unit >= 0xa0 && unit <= 0xff)) return unit;
  return BYTE_OF_UNIT.get(unit);
}

// A string as source bytes: one byte per character (a surrogate pair is one character), the
// characters each OTHER byte stands for in order, and where pairs are, for style bytes per unit.
function encodeText(text) {
  const bytes = new Uint8Array(text.length);
  const others = [];
  const pairs = [];
  let length = 0;
  for (let i = 0; i < text.length; ++i) {
    const unit = text.charCodeAt(i);
    let byte = byteOfUnit(unit);
    if (byte === undefined || byte === OTHER) {
      let codePoint = unit;
      if (unit >= 0xd800 && unit < 0xdc00 && i + 1 < text.length) {
        const low = text.charCodeAt(i + 1);
        if (low >= 0xdc00 && low < 0xe000) {
          codePoint = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
          pairs.push(length);
          ++i;
        }
      }
      others.push(codePoint);
      byte = OTHER;
    }
    bytes[length++] = byte;
  }
  return { bytes: bytes.subarray(0, length), others, pairs };
}

// Style bytes per byte of an encoded string as style bytes per unit of the string.
function stylesPerUnit(styles, pairs) {
  if (pairs.length === 0) return styles;
  const perUnit = new Uint8Array(styles.length + pairs.length);
  let from = 0;
  let to = 0;
  for (const at of pairs) {
    perUnit.set(styles.subarray(from, at + 1), to);
    to += at + 1 - from;
    perUnit[to++] = styles[at];
    from = at + 1;
  }
  perUnit.set(styles.subarray(from), to);
  return perUnit;
}

// The five bytes Windows-1252 leaves unassigned.
const UNASSIGNED = new Set([0x81, 0x8d, 0x8f, 0x90, 0x9d]);

// Where the ASCII text first occurs in bytes[from .. to), or -1.
function indexOfText(bytes, text, from, to) {
  const first = text.charCodeAt(0);
  for (let at = bytes.indexOf(first, from); at >= 0 && at + text.length <= to;) {
    let k = 1;
    while (k < text.length && bytes[at + k] === text.charCodeAt(k)) ++k;
    if (k === text.length) return at;
    at = bytes.indexOf(first, at + 1);
  }
  return -1;
}

// The spans of a page's <style> elements: they come before the text's first <pre>, and nothing
// of the text, title or address can open one (their "<" are entities).
function styleSpans(bytes) {
  const pre = indexOfText(bytes, "<pre", 0, bytes.length);
  const end = pre < 0 ? bytes.length : pre;
  const spans = [];
  for (let at = indexOfText(bytes, "<style>", 0, end); at >= 0;) {
    const close = indexOfText(bytes, "</style>", at, end);
    spans.push([at, close < 0 ? end : close]);
    at = close < 0 ? -1 : indexOfText(bytes, "<style>", close, end);
  }
  return spans;
}

// An HTML output's or a style sheet's bytes as a string of ASCII, so that it is right in a page
// of any encoding: every character beyond ASCII becomes a character reference, or a CSS escape in
// a style sheet (a <style> element reads no references; there only the font's name, in a CSS
// string, has such characters). Each OTHER byte of the text is the next character it stood for.
function asciiText(bytes, others, cssSpans) {
  let text = "";
  let next = 0;
  let runStart = 0;
  let span = 0;
  const flush = (end) => {
    if (end > runStart) text += String.fromCharCode.apply(null, bytes.subarray(runStart, end));
  };
  for (let i = 0; i < bytes.length; ++i) {
    const byte = bytes[i];
    if (byte < 0x80) {
      if (i - runStart >= 8192) {
        flush(i);
        runStart = i;
      }
      continue;
    }
    flush(i);
    runStart = i + 1;
    while (span < cssSpans.length && cssSpans[span][1] <= i) ++span;
    if (span < cssSpans.length && cssSpans[span][0] <= i) {
      text += "\\" + codePointOfByte(byte).toString(16).toUpperCase() + " ";
      continue;
    }
    const codePoint =
      byte === OTHER && next < others.length ? others[next++] : codePointOfByte(byte);
    text += "&#x" + codePoint.toString(16).toUpperCase() + ";";
  }
  flush(bytes.length);
  return text;
}

// BBCode's bytes as a string. The writer shows each of the five unassigned bytes as U+FFFD, one
// per byte in the text's order; where that byte was the OTHER of a character, the character comes
// back (a C1 control or a lone surrogate keeps U+FFFD, as the writer shows controls).
function bbcodeText(output, bytes, others) {
  const text = new TextDecoder().decode(output);
  if (others.length === 0) return text;
  const standsFor = [];
  let next = 0;
  for (let i = 0; i < bytes.length; ++i) {
    if (UNASSIGNED.has(bytes[i])) standsFor.push(bytes[i] === OTHER ? others[next++] : 0);
  }
  let k = 0;
  return text.replace(/\uFFFD/g, () => {
    const codePoint = standsFor[k++] ?? 0;
    const shown = codePoint >= 0xa0 && (codePoint < 0xd800 || codePoint > 0xdfff);
    return shown ? String.fromCodePoint(codePoint) : "\uFFFD";
  });
}

function asmMode(asm) {
  if (asm === undefined || asm === "auto") return ASM_FROM_TEXT;
  if (asm === true) return ASM_ON;
  if (asm === false) return ASM_OFF;
  throw new TypeError(`tintwell: asm is true, false or "auto", not ${String(asm)}`);
}

function colourNumber(name, colour) {
  if (typeof colour === "number" && Number.isInteger(colour) && colour >= 0 && colour <= 0xffffff)
    return colour;
  if (typeof colour === "string" && /^#[0-9A-Fa-f]{6}$/.test(colour))
    return Number.parseInt(colour.slice(1), 16);
  throw new TypeError(`tintwell: the colour of ${name} is "#RRGGBB" or 0xRRGGBB, not ${colour}`);
}

function colourText(rgb) {
  return "#" + rgb.toString(16).toUpperCase().padStart(6, "0");
}

function checkOptions(what, options) {
  if (typeof options !== "object" || options === null || Array.isArray(options))
    throw new TypeError(`tintwell: the options of ${what} are an object`);
}

// The options of the markdown-it plugin's blocks: those of the fragment, or with classes of the
// fragment with classes.
function blockOptionsOf(what, options) {
  checkOptions(what, options);
  const { classes = false, layout, ...layoutOptions } = options;
  if (typeof classes !== "boolean") throw new TypeError("tintwell: classes is true or false");
  if (layout !== undefined)
    throw new TypeError(
      `tintwell: ${what} writes fragments; classes: true gives those with classes`,
    );
  return { ...layoutOptions, layout: classes ? "classes-fragment" : "fragment" };
}

// Where the engine reads the package's files from: under Node (file: URLs) the file system,
// elsewhere fetch.
async function readPackageFile(name) {
  const url = new URL(name, import.meta.url);
  if (url.protocol === "file:") {
    const { readFile } = await import("node:fs/promises");
    return new Uint8Array(await readFile(url));
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`tintwell: cannot load ${url}: HTTP ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

/**
 * The text of source bytes, one character per byte through the Windows-1252 table (the five
 * bytes it leaves unassigned are the C1 characters of the same number), as the program shows it.
 */
export function decode(bytes) {
  if (!(bytes instanceof Uint8Array)) throw new TypeError("tintwell: decode takes a Uint8Array");
  let text = "";
  for (let at = 0; at < bytes.length; at += 8192) {
    const piece = Array.from(bytes.subarray(at, at + 8192), codePointOfByte);
    text += String.fromCharCode.apply(null, piece);
  }
  return text;
}

/** Whether this engine runs WebAssembly SIMD, which the SIMD build needs. */
export function hasSimd() {
  try {
    return WebAssembly.validate(SIMD_PROBE);
  } catch {
    return false;
  }
}

/**
 * A Tintwell of its own: the SIMD build when `simd` is true, the portable one when false, and by
 * default the SIMD build where the engine runs it.
 */
export async function load({ simd = hasSimd() } = {}) {
  const variant = simd ? "simd" : "portable";
  const [{ default: createModule }, wasmBinary] = await Promise.all([
    import(`./tintwell-${variant}.mjs`),
    readPackageFile(`tintwell-${variant}.wasm`),
  ]);
  const module = await createModule({ wasmBinary, print() {}, printErr() {} });
  return bind(module, variant);
}

function bind(module, variant) {
  const c = module;
  const sizeBytes = 4; // size_t and unsigned long on wasm32

  function check(status, what) {
    if (status === OK) return;
    const pointer = c._tintwell_strerror(status);
    throw new Error(`tintwell: ${what}: ${decode(readCString(pointer))}`);
  }

  function readCString(pointer) {
    const heap = c.HEAPU8;
    let end = pointer;
    while (heap[end] !== 0) ++end;
    return heap.slice(pointer, end);
  }

  // Runs work with buffers allocated in the module's memory and frees them afterwards.
  function withMemory(sizes, work) {
    const pointers = [];
    try {
      for (const size of sizes) {
        const pointer = c._malloc(Math.max(1, size));
        if (pointer === 0) throw new RangeError("tintwell: out of memory");
        pointers.push(pointer);
      }
      return work(...pointers);
    } finally {
      for (const pointer of pointers) c._free(pointer);
    }
  }

  function cString(bytes, work) {
    return withMemory([bytes.length + 1], (pointer) => {
      c.HEAPU8.set(bytes, pointer);
      c.HEAPU8[pointer + bytes.length] = 0;
      return work(pointer);
    });
  }

  // The text's bytes; for a string also the characters its OTHER bytes stand for. A picture or
  // LaTeX text places each byte in one column of Windows-1252's, so there a string may hold
  // nothing else (a C1 control is its own byte and shown as the writer shows it).
  function sourceOf(text, grid) {
    if (text instanceof Uint8Array) return { bytes: text, others: null, pairs: [] };
    if (typeof text !== "string")
      throw new TypeError("tintwell: the text is a Uint8Array of bytes or a string");
    const source = encodeText(text);
    if (grid !== undefined) {
      const other = source.others.find((codePoint) => codePoint !== OTHER);
      if (other !== undefined) {
        const hex = other.toString(16).toUpperCase().padStart(4, "0");
        throw new TypeError(
          `tintwell: ${grid} shows the characters of Windows-1252 alone, and the text holds ` +
            `${JSON.stringify(String.fromCodePoint(other))} (U+${hex})`,
        );
      }
    }
    return source;
  }

  const classNames = Object.freeze(
    Array.from({ length: CLASS_COUNT }, (_, k) => decode(readCString(c._tintwell_class_name(k)))),
  );

  // A scheme handle's colours and font as a plain object.
  function schemeOf(handle) {
    return withMemory([sizeBytes], (rgb) => {
      const colours = {};
      classNames.forEach((name, k) => {
        check(c._tintwell_scheme_colour(handle, k, rgb), "scheme");
        colours[name] = colourText(c.HEAPU32[rgb >> 2]);
      });
      return Object.freeze({
        colours: Object.freeze(colours),
        fontName: decode(readCString(c._tintwell_scheme_font_name(handle))),
        fontSize: c._tintwell_scheme_font_size(handle),
      });
    });
  }

  function newScheme(work) {
    return withMemory([sizeBytes], (out) => {
      check(c._tintwell_scheme_new(out), "scheme");
      const handle = c.HEAPU32[out >> 2];
      try {
        return work(handle);
      } finally {
        c._tintwell_scheme_free(handle);
      }
    });
  }

  const defaultScheme = newScheme(schemeOf);

  // A scheme handle made from the caller's scheme (the default scheme's values where it gives
  // none), for the duration of work.
  function withScheme(scheme, work) {
    if (scheme === undefined || scheme === null) return work(0);
    if (typeof scheme !== "object") throw new TypeError("tintwell: the scheme is an object");
    return newScheme((handle) => {
      const colours = scheme.colours ?? {};
      for (const name of Object.keys(colours)) {
        const k = classNames.indexOf(name);
        if (k < 0)
          throw new TypeError(`tintwell: no class is named ${name}: ${classNames.join(", ")}`);
        check(
          c._tintwell_scheme_set_colour(handle, k, colourNumber(name, colours[name])),
          "scheme",
        );
      }
      if (scheme.fontName !== undefined || scheme.fontSize !== undefined) {
        const name = scheme.fontName ?? defaultScheme.fontName;
        const size = scheme.fontSize ?? defaultScheme.fontSize;
        if (typeof name !== "string" || /[\0-\x1f\x7f-\x9f]/.test(name))
          throw new TypeError("tintwell: the font name is a string without control characters");
        const { bytes, others } = encodeText(name);
        if (others.length > 0)
          throw new TypeError(`tintwell: the font name ${name} has characters beyond Windows-1252`);
        if (!Number.isInteger(size) || size < 1 || size > 512)
          throw new RangeError("tintwell: the font size is a whole number from 1 to 512");
        cString(bytes, (pointer) =>
          check(c._tintwell_scheme_set_font(handle, pointer, size), "scheme"),
        );
      }
      return work(handle);
    });
  }

  // A classified document of the source's bytes for the duration of work.
  function withDocument(bytes, asm, work) {
    const mode = asmMode(asm);
    return withMemory([bytes.length, sizeBytes], (text, out) => {
      c.HEAPU8.set(bytes, text);
      check(c._tintwell_document_new(text, bytes.length, mode, out), "document");
      const handle = c.HEAPU32[out >> 2];
      try {
        return work(handle);
      } finally {
        c._tintwell_document_free(handle);
      }
    });
  }

  // The value of a text option as the library's bytes (UTF-8); a NUL would end it early.
  function setText(handle, option, text) {
    cString(new TextEncoder().encode(text), (pointer) =>
      check(c._tintwell_options_set_text(handle, option, pointer), "options"),
    );
  }

  // Lines such as "3-5,9" or "A-B", read by the library; what it refuses is a TypeError.
  function setLines(handle, option, text, message) {
    const status =
      typeof text === "string" && !text.includes("\0")
        ? cString(new TextEncoder().encode(text), (pointer) =>
            c._tintwell_options_set_text(handle, option, pointer),
          )
        : ERROR_ARGUMENT;
    if (status === ERROR_ARGUMENT)
      throw new TypeError(`tintwell: ${message}, not ${JSON.stringify(text)}`);
    check(status, "options");
  }

  // Each option of the outputs, set on an options handle.
  const SETTERS = {
    title(handle, title) {
      if (typeof title !== "string") throw new TypeError("tintwell: the title is a string");
      // UTF-8, which the writer turns into character references.
      setText(handle, OPTION.title, title);
    },
    lineNumbers(handle, on) {
      if (typeof on !== "boolean") throw new TypeError("tintwell: lineNumbers is true or false");
      check(c._tintwell_options_set_number(handle, OPTION.lineNumbers, on ? 1 : 0), "options");
    },
    markLines(handle, lines) {
      setLines(
        handle,
        OPTION.markLines,
        lines,
        'markLines are lines such as "3-5,9" (numbers from 1, A-B with A <= B, commas between)',
      );
    },
    lines(handle, lines) {
      setLines(handle, OPTION.lines, lines, 'lines are "A-B" or "A" (numbers from 1, A <= B)');
    },
    darkScheme(handle, scheme) {
      withScheme(scheme, (dark) =>
        check(c._tintwell_options_set_scheme(handle, OPTION.darkScheme, dark), "options"),
      );
    },
    stylesheetHref(handle, href) {
      const lone = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;
      if (
        typeof href !== "string" ||
        href === "" ||
        /[\0-\x1f\x7f-\x9f]/.test(href) ||
        lone.test(href)
      )
        throw new TypeError(
          "tintwell: stylesheetHref is an address, a string not empty, without control characters " +
            "or lone surrogates",
        );
      // Characters beyond ASCII as UTF-8 in percent form, so the address is the same in a page of
      // any encoding.
      setText(handle, OPTION.stylesheetHref, href.replace(/[^\0-\x7f]+/gu, encodeURIComponent));
    },
    width(handle, width) {
      if (!Number.isInteger(width))
        throw new TypeError("tintwell: width is a whole number of columns");
      if (width < 1 || width > 100000)
        throw new RangeError("tintwell: width is a number of columns from 1 to 100000");
      check(c._tintwell_options_set_number(handle, OPTION.width, width), "options");
    },
    longLines(handle, mode) {
      if (!Object.hasOwn(LONG_LINES, mode))
        throw new TypeError(`tintwell: longLines is "wrap" or "cut", not ${String(mode)}`);
      check(c._tintwell_options_set_number(handle, OPTION.longLines, LONG_LINES[mode]), "options");
    },
  };

  // The options of an output for the duration of work; an option the output does not take is
  // refused, so that a misspelt or misplaced one is not silently left out. what names the output
  // in messages; own are the options the calling function reads itself.
  function withOptions(what, output, options, own, work) {
    for (const name of Object.keys(options)) {
      if (options[name] === undefined || own.includes(name) || output.options.includes(name))
        continue;
      const known = [...own, ...output.options].join(", ");
      throw new TypeError(`tintwell: ${what} has no option ${name} (its options: ${known})`);
    }
    return withMemory([sizeBytes], (out) => {
      check(c._tintwell_options_new(out), "options");
      const handle = c.HEAPU32[out >> 2];
      try {
        if (output.fragment)
          check(c._tintwell_options_set_number(handle, OPTION.fragment, 1), "options");
        for (const name of output.options) {
          if (options[name] !== undefined) SETTERS[name](handle, options[name]);
        }
        return work(handle);
      } finally {
        c._tintwell_options_free(handle);
      }
    });
  }

  // The writer's output for a document, in a buffer of a first guess of its size, or of the size
  // the writer asks for (also when memory for the guess is lacking).
  function written(document, scheme, format, options, guess) {
    return withMemory([sizeBytes], (size) => {
      let capacity = guess;
      for (;;) {
        const buffer = c._malloc(Math.max(1, capacity));
        if (buffer === 0) {
          check(c._tintwell_write(document, scheme, format, options, 0, 0, size), "write");
          if (c.HEAPU32[size >> 2] >= capacity) throw new RangeError("tintwell: out of memory");
          capacity = c.HEAPU32[size >> 2];
          continue;
        }
        try {
          const status = c._tintwell_write(
            document,
            scheme,
            format,
            options,
            buffer,
            capacity,
            size,
          );
          if (status !== ERROR_BUFFER_TOO_SMALL) {
            check(status, "write");
            return c.HEAPU8.slice(buffer, buffer + c.HEAPU32[size >> 2]);
          }
          capacity = c.HEAPU32[size >> 2];
        } finally {
          c._free(buffer);
        }
      }
    });
  }

  /**
   * One style byte per byte of the text (per UTF-16 unit of a string): the class in the low six
   * bits, BOLD for bold. asm: true, false, or "auto" (the default), which follows the text's
   * trailing "; enableasm" line as the program does.
   */
  function classify(text, { asm } = {}) {
    const { bytes, pairs } = sourceOf(text);
    const mode = asmMode(asm);
    const styles = withMemory([bytes.length, bytes.length], (source, out) => {
      c.HEAPU8.set(bytes, source);
      check(c._tintwell_classify(source, bytes.length, mode, out), "classify");
      return c.HEAPU8.slice(out, out + bytes.length);
    });
    return stylesPerUnit(styles, pairs);
  }

  // The text (bytes or a string) in one of the outputs: bytes give the writer's bytes, a string
  // a string (see OUTPUTS' text forms). what names the output in messages; own are the options
  // the calling function reads itself.
  function writeText(what, outputName, text, options, own) {
    checkOptions(what, options);
    const output = OUTPUTS[outputName];
    const source = sourceOf(text, output.text === "grid" ? what : undefined);
    const bytes = withScheme(options.scheme, (scheme) =>
      withOptions(what, output, options, ["scheme", "asm", ...own], (handle) =>
        withDocument(source.bytes, options.asm, (document) =>
          written(
            document,
            scheme,
            output.format,
            handle,
            output.perByte * source.bytes.length + 8192,
          ),
        ),
      ),
    );
    if (source.others === null) return bytes;
    if (output.text === "html") return asciiText(bytes, source.others, styleSpans(bytes));
    if (output.text === "bbcode") return bbcodeText(bytes, source.bytes, source.others);
    return new TextDecoder().decode(bytes);
  }

  // The layout option of toHtml and toLatex: its name, one of the layouts.
  function layoutOf(what, options, layouts, fallback) {
    checkOptions(what, options);
    const layout = options.layout ?? fallback;
    if (!layouts.includes(layout))
      throw new TypeError(
        `tintwell: ${what} has no layout ${String(layout)}: ${layouts.join(", ")}`,
      );
    return layout;
  }

  /**
   * The text as HTML. Layouts: "page" (the default), the page "tintwell --html" writes, colours
   * inline; "fragment", its <pre> block alone carrying the scheme's background and text colour;
   * "classes", the page of "tintwell --html --css", a CSS class per style class and its style
   * sheet in the head (with darkScheme also the colours for readers who prefer dark; with
   * stylesheetHref a link to that address instead); "classes-fragment", that page's block after
   * its own <style> (none with stylesheetHref: the page it goes into links the style sheet).
   * Options: scheme, asm, lineNumbers, markLines ("3-5,9"), title (pages), darkScheme and
   * stylesheetHref (classes). A Uint8Array gives the bytes (Windows-1252, as the program writes
   * them); a string gives a string of ASCII in which every other character is a character
   * reference (a CSS escape in a style sheet).
   */
  function toHtml(text, options = {}) {
    const layout = layoutOf("toHtml", options, HTML_LAYOUTS, "page");
    return writeText(`the layout ${layout}`, layout, text, options, ["layout"]);
  }

  /**
   * The style sheet of pages with classes that link it (stylesheetHref): every class, bold, the
   * line column, and with darkScheme the colours for readers who prefer dark. A string of ASCII.
   */
  function stylesheet(options = {}) {
    checkOptions("stylesheet", options);
    const output = OUTPUTS.stylesheet;
    const bytes = withScheme(options.scheme, (scheme) =>
      withOptions("stylesheet", output, options, ["scheme"], (handle) =>
        withDocument(new Uint8Array(0), false, (document) =>
          written(document, scheme, output.format, handle, 8192),
        ),
      ),
    );
    return asciiText(bytes, [], [[0, bytes.length]]);
  }

  /**
   * The text as BBCode for forums, as "tintwell --bbcode" writes it: [color=#RRGGBB] and [b] in
   * [font=Courier New], nothing of the text able to open or close a tag. UTF-8 bytes for bytes,
   * a string for a string. Options: scheme, asm.
   */
  function toBBCode(text, options = {}) {
    return writeText("toBBCode", "bbcode", text, options, []);
  }

  /**
   * The text as an SVG picture, as "tintwell --svg" draws it: the text kept as text in the
   * scheme's font, colours and bold. Options: scheme, asm, lines ("A-B" or "A"), width (columns),
   * longLines ("wrap", the default, or "cut", for lines wider than width), markLines ("3-5,9").
   * UTF-8 bytes for bytes, a string for a string (of Windows-1252's characters).
   */
  function toSvg(text, options = {}) {
    return writeText("toSvg", "svg", text, options, []);
  }

  /**
   * The text as LaTeX for pdflatex, as "tintwell --latex" writes it: layout "document" (the
   * default) or "fragment", a part to \input (into a document that loads xcolor and fancyvrb).
   * Options: scheme, asm, lines, width, longLines as toSvg's. UTF-8 bytes for bytes, a string for
   * a string (of Windows-1252's characters).
   */
  function toLatex(text, options = {}) {
    const layout = layoutOf("toLatex", options, Object.keys(LATEX_LAYOUTS), "document");
    return writeText("toLatex", LATEX_LAYOUTS[layout], text, options, ["layout"]);
  }

  /**
   * The colour scheme of a settings file's bytes (Tintwell.prefs, or the Zanthic IDE's settings
   * file), read as the program reads it: a missing key keeps its default.
   */
  function readScheme(settings) {
    const bytes = settings instanceof Uint8Array ? settings : new TextEncoder().encode(settings);
    const path = "/scheme.prefs";
    c.FS.writeFile(path, bytes);
    try {
      return withMemory([sizeBytes], (out) =>
        cString(new TextEncoder().encode(path), (name) => {
          check(c._tintwell_scheme_read(name, out), "settings");
          const handle = c.HEAPU32[out >> 2];
          try {
            return schemeOf(handle);
          } finally {
            c._tintwell_scheme_free(handle);
          }
        }),
      );
    } finally {
      c.FS.unlink(path);
    }
  }

  /**
   * The markdown-it plugin: md.use(markdownIt, options) colours fenced ```zanthic blocks as
   * fragments, with the scheme's colours inline or, with classes: true, with classes (the layout
   * "classes-fragment"), which a site's style sheet can restyle and darkScheme adds the dark
   * colours to. Options: classes, and those of the layout: scheme, asm, lineNumbers, markLines,
   * darkScheme and stylesheetHref (classes).
   */
  function markdownIt(md, options = {}) {
    const blockOptions = blockOptionsOf("markdownIt", options);
    // Options the layout refuses are refused here, not at the first block.
    toHtml("", blockOptions);
    const fence = md.renderer.rules.fence;
    md.renderer.rules.fence = (tokens, index, markdownOptions, env, renderer) => {
      const token = tokens[index];
      const info = token.info ? md.utils.unescapeAll(token.info).trim() : "";
      if (info.split(/\s+/)[0].toLowerCase() !== "zanthic")
        return fence(tokens, index, markdownOptions, env, renderer);
      return toHtml(token.content, blockOptions) + "\n";
    };
  }

  const version = decode(readCString(c._tintwell_version_string()));
  return Object.freeze({
    variant,
    version,
    classNames,
    defaultScheme,
    classify,
    toHtml,
    stylesheet,
    toBBCode,
    toSvg,
    toLatex,
    readScheme,
    markdownIt,
  });
}

const tintwell = await load();
export default tintwell;
export const {
  variant,
  version,
  classNames,
  defaultScheme,
  classify,
  toHtml,
  stylesheet,
  toBBCode,
  toSvg,
  toLatex,
  readScheme,
  markdownIt,
} = tintwell;
