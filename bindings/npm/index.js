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
const ERROR_BUFFER_TOO_SMALL = 3;
const ASM_OFF = 0;
const ASM_ON = 1;
const ASM_FROM_TEXT = 2;
const OPTION_TITLE = 1;
const OPTION_LINE_NUMBERS = 2;
const CLASS_COUNT = 14;

/** The bold flag of a style byte; its low six bits are the class. */
export const BOLD = 64;

// The layouts of toHtml, each a writer of the library and the options it takes. A new layout of
// the library is a new row.
const LAYOUTS = {
  page: { format: 1, title: true, lineNumbers: true },
  fragment: { format: 4, title: false, lineNumbers: true },
};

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

// An output's bytes as a string of ASCII: every character beyond it becomes a character
// reference, so the string is right in a page of any encoding; each OTHER byte is the next
// character of the text that it stood for.
function decodeOutput(bytes, others) {
  let text = "";
  let next = 0;
  let runStart = 0;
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
    const codePoint =
      byte === OTHER && next < others.length ? others[next++] : codePointOfByte(byte);
    text += "&#x" + codePoint.toString(16).toUpperCase() + ";";
  }
  flush(bytes.length);
  return text;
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

  function sourceOf(text) {
    if (text instanceof Uint8Array) return { bytes: text, others: null, pairs: [] };
    if (typeof text === "string") return encodeText(text);
    throw new TypeError("tintwell: the text is a Uint8Array of bytes or a string");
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

  function withOptions(layoutName, options, work) {
    return withMemory([sizeBytes], (out) => {
      check(c._tintwell_options_new(out), "options");
      const handle = c.HEAPU32[out >> 2];
      try {
        const layout = LAYOUTS[layoutName];
        if (options.lineNumbers !== undefined) {
          if (typeof options.lineNumbers !== "boolean")
            throw new TypeError("tintwell: lineNumbers is true or false");
          check(
            c._tintwell_options_set_number(
              handle,
              OPTION_LINE_NUMBERS,
              options.lineNumbers ? 1 : 0,
            ),
            "options",
          );
        }
        if (options.title !== undefined) {
          if (typeof options.title !== "string")
            throw new TypeError("tintwell: the title is a string");
          if (!layout.title) throw new TypeError(`tintwell: the layout ${layoutName} has no title`);
          // UTF-8, which the writer turns into character references.
          cString(new TextEncoder().encode(options.title), (pointer) =>
            check(c._tintwell_options_set_text(handle, OPTION_TITLE, pointer), "options"),
          );
        }
        return work(handle, layout.format);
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

  /**
   * The text as HTML with the scheme's colours inline: layout "page" (the default), the page that
   * "tintwell --html" writes; "fragment", its <pre> block alone with the scheme's background and
   * text colour, for a page of another site. Options: scheme, lineNumbers, title (page only), asm.
   * A Uint8Array gives the page's bytes (Windows-1252, as the program writes them); a string gives
   * a string of ASCII in which every other character is a character reference.
   */
  function toHtml(text, options = {}) {
    const layoutName = options.layout ?? "page";
    if (!Object.hasOwn(LAYOUTS, layoutName))
      throw new TypeError(`tintwell: no layout ${layoutName}: ${Object.keys(LAYOUTS).join(", ")}`);
    const { bytes, others } = sourceOf(text);
    const output = withScheme(options.scheme, (scheme) =>
      withOptions(layoutName, options, (handle, format) =>
        withDocument(bytes, options.asm, (document) =>
          written(document, scheme, format, handle, 3 * bytes.length + 4096),
        ),
      ),
    );
    return others === null ? output : decodeOutput(output, others);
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
   * fragments with the scheme's colours inline. Options: scheme, lineNumbers, asm.
   */
  function markdownIt(md, { scheme, lineNumbers, asm } = {}) {
    const fence = md.renderer.rules.fence;
    md.renderer.rules.fence = (tokens, index, markdownOptions, env, renderer) => {
      const token = tokens[index];
      const info = token.info ? md.utils.unescapeAll(token.info).trim() : "";
      if (info.split(/\s+/)[0].toLowerCase() !== "zanthic")
        return fence(tokens, index, markdownOptions, env, renderer);
      return toHtml(token.content, { layout: "fragment", scheme, lineNumbers, asm }) + "\n";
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
  readScheme,
  markdownIt,
} = tintwell;
