// Tests of the npm package tintwell (node:test), both of its builds: style bytes against the
// golden files, every output against the program's own (tintwell --html, --css, --bbcode, --svg,
// --latex), strings and their characters, the markdown-it plugin, bad arguments, and the types
// (tsc over types_check.ts).
//   TINTWELL_NPM_PACKAGE  the built package's folder      TINTWELL_FIXTURES  tests/fixtures
//   TINTWELL_NPM_MODULES  the package's node_modules      TINTWELL_PROGRAM   the tintwell program
//   TINTWELL_SOURCE_TOOL  writes the generated source of a size to a file
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import {
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  statSync,
  symlinkSync,
  writeFileSync,
} from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, describe, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";

const packageDir = process.env.TINTWELL_NPM_PACKAGE;
const golden = join(process.env.TINTWELL_FIXTURES, "golden");
const darkPath = join(process.env.TINTWELL_FIXTURES, "..", "..", "schemes", "dark.prefs");
const program = process.env.TINTWELL_PROGRAM;
const requireModule = createRequire(join(process.env.TINTWELL_NPM_MODULES, "index.js"));
const MarkdownIt = requireModule("markdown-it");

const tintwell = await import(pathToFileURL(join(packageDir, "index.js")));
const builds = [await tintwell.load({ simd: true }), await tintwell.load({ simd: false })];
const names = readdirSync(golden)
  .filter((name) => name.endsWith(".zt"))
  .map((name) => name.slice(0, -3))
  .sort();
const work = mkdtempSync(join(tmpdir(), "tintwell-npm."));
after(() => rmSync(work, { recursive: true, force: true }));

// The tests' notation "{3+}If{0} a": class, "+" for bold, "{{" for a brace; bytes as latin1.
function parseStyleNotation(notation) {
  const text = [];
  const styles = [];
  let style = 0;
  for (const piece of notation.toString("latin1").split(/(\{\{|\{[0-9]+\+?\})/)) {
    if (piece === "{{") {
      text.push(0x7b);
      styles.push(style);
    } else if (/^\{[0-9]+\+?\}$/.test(piece)) {
      style = Number.parseInt(piece.slice(1), 10) | (piece.endsWith("+}") ? tintwell.BOLD : 0);
    } else {
      for (let k = 0; k < piece.length; ++k) {
        text.push(piece.charCodeAt(k));
        styles.push(style);
      }
    }
  }
  return { text: Uint8Array.from(text), styles: Uint8Array.from(styles) };
}

// The program's output of bytes to standard output, run in a folder of its own (with settings,
// when given) where it writes any other files; the source is source.zt, which titles pages. The
// outputs of a named source are kept for the other build.
let runs = 0;
const programOutputs = new Map();
function programOutput(bytes, args, { settings, name } = {}) {
  const key = name === undefined ? undefined : [name, ...args, settings ?? ""].join("\0");
  if (programOutputs.has(key)) return programOutputs.get(key);
  const folder = join(work, `run${runs++}`);
  mkdirSync(folder);
  writeFileSync(join(folder, "source.zt"), bytes);
  if (settings !== undefined) writeFileSync(join(folder, "Tintwell.prefs"), settings);
  const output = execFileSync(program, [...args, "-o", "-", "source.zt"], {
    cwd: folder,
    maxBuffer: 1 << 28,
  });
  const written = { output: new Uint8Array(output), folder };
  if (key !== undefined) programOutputs.set(key, written);
  return written;
}

function programPage(bytes, { numbered = false, settings } = {}) {
  return programOutput(bytes, ["--html", ...(numbered ? ["-n"] : [])], { settings }).output;
}

function generated(bytes) {
  const path = join(work, `generated-${bytes}.zt`);
  execFileSync(process.env.TINTWELL_SOURCE_TOOL, [String(bytes), path]);
  return new Uint8Array(readFileSync(path));
}

// What a page shows: tags removed and entities decoded.
function shownText(html) {
  return html
    .replace(/<[^>]*>/g, "")
    .replace(/&#x([0-9A-F]+);/g, (_, hex) => String.fromCodePoint(Number.parseInt(hex, 16)))
    .replace(/&lt;/g, "<")
    .replace(/&gt;/g, ">")
    .replace(/&amp;/g, "&");
}

const latin = (bytes) => Buffer.from(bytes).toString("latin1");
const utf8 = (bytes) => new TextDecoder().decode(bytes);
// A settings file's scheme: colours, and a font name of markup and a letter beyond ASCII.
const SETTINGS =
  "[Style]\r\nMyStyle = 1\r\n[Editor]\r\nCommentColor = 1193046\r\nBasicKeywordColor = 255\r\n" +
  "BackgroundColor = 0\r\nEditorFontName = Lucida <Console> \xe9\r\n";
const WINDOWS_1252 = new Set(tintwell.decode(Uint8Array.from({ length: 256 }, (_, b) => b)));

for (const build of builds) {
  describe(`the ${build.variant} build`, () => {
    test("style bytes are the golden files' for every golden source", () => {
      for (const name of names) {
        const source = new Uint8Array(readFileSync(join(golden, `${name}.zt`)));
        const expected = parseStyleNotation(readFileSync(join(golden, `${name}.styles`)));
        assert.deepEqual(expected.text, source, `${name}.styles holds the text of ${name}.zt`);
        assert.deepEqual(build.classify(source), expected.styles, `${name}.zt`);
      }
    });

    test("pages are the program's, byte for byte, for the golden and a generated source", () => {
      const settings =
        "[Style]\r\nMyStyle = 1\r\n[Editor]\r\nCommentColor = 1193046\r\n" +
        "BasicKeywordColor = 255\r\n" +
        "BackgroundColor = 0\r\nEditorFontName = Lucida <Console>\r\n";
      const scheme = build.readScheme(settings);
      assert.equal(scheme.colours.Comment, "#563412");
      assert.equal(scheme.fontName, "Lucida <Console>");
      const sources = names.map((name) => [
        name,
        new Uint8Array(readFileSync(join(golden, `${name}.zt`))),
      ]);
      sources.push(["generated 1 MiB", generated(1 << 20)]);
      for (const [name, source] of sources) {
        const cases = [
          [{}, {}],
          [{ lineNumbers: true }, { numbered: true }],
          [{ scheme }, { settings }],
          [
            { scheme, lineNumbers: true },
            { settings, numbered: true },
          ],
        ];
        for (const [options, programOptions] of cases) {
          const page = build.toHtml(source, { ...options, title: "source.zt" });
          assert.ok(
            Buffer.from(page).equals(Buffer.from(programPage(source, programOptions))),
            `${name} with ${JSON.stringify(programOptions)}`,
          );
        }
      }
      for (const name of names) {
        const page = build.toHtml(new Uint8Array(readFileSync(join(golden, `${name}.zt`))), {
          title: `${name}.zt`,
        });
        assert.ok(
          Buffer.from(page).equals(readFileSync(join(golden, `${name}.html`))),
          `${name}.html`,
        );
      }
    });

    test("the fragment is the page's block with the scheme's colours on it", () => {
      const source = new Uint8Array(readFileSync(join(golden, "sample.zt")));
      const scheme = { colours: { Background: "#102030", NormalText: 0x405060 } };
      for (const lineNumbers of [false, true]) {
        const page = latin(build.toHtml(source, { scheme, lineNumbers }));
        const fragment = latin(build.toHtml(source, { scheme, lineNumbers, layout: "fragment" }));
        // A numbered page's head holds the rules of its line anchors.
        assert.match(
          page,
          /^<meta charset=windows-1252>(<style>[^<]*<\/style>)?\r\n<body bgcolor=102030 text=405060>\r\n/,
        );
        const colours = "background-color:#102030;color:#405060;font-weight:400";
        const block = page.slice(page.indexOf("\r\n<") + 2).replace(/^<body[^>]*>\r\n/, "");
        const expected = lineNumbers
          ? block.replace('<div style="display:flex"', `<div style="display:flex;${colours}"`)
          : block.replace("<pre>", `<pre style="${colours}">`);
        assert.equal(fragment, expected);
      }
    });

    test("every layout and output is the program's, byte for byte, with the same options", () => {
      const dark = build.readScheme(readFileSync(darkPath));
      const scheme = build.readScheme(SETTINGS);
      // [function, options, the program's options]
      const cases = [
        ["toHtml", { markLines: "2-3,5" }, ["--html", "--mark-lines", "2-3,5"]],
        [
          "toHtml",
          { layout: "fragment", lineNumbers: true, markLines: "1" },
          ["--html", "--fragment", "-n", "--mark-lines", "1"],
        ],
        ["toHtml", { layout: "classes" }, ["--html", "--css"]],
        [
          "toHtml",
          { layout: "classes", lineNumbers: true, markLines: "2-3,5", darkScheme: dark },
          ["--html", "--css", "-n", "--mark-lines", "2-3,5", "--dark-scheme", darkPath],
        ],
        ["toHtml", { layout: "classes-fragment" }, ["--html", "--css", "--fragment"]],
        [
          "toHtml",
          { layout: "classes-fragment", lineNumbers: true, darkScheme: dark },
          ["--html", "--css", "--fragment", "-n", "--dark-scheme", darkPath],
        ],
        ["toBBCode", {}, ["--bbcode"]],
        ["toSvg", {}, ["--svg"]],
        [
          "toSvg",
          { lines: "2-6", width: 12, markLines: "3,5" },
          ["--svg", "--lines", "2-6", "--width", "12", "--mark-lines", "3,5"],
        ],
        ["toSvg", { width: 12, longLines: "cut" }, ["--svg", "--width", "12", "--cut"]],
        ["toLatex", {}, ["--latex"]],
        [
          "toLatex",
          { layout: "fragment", lines: "3", width: 20, longLines: "cut" },
          ["--latex", "--fragment", "--lines", "3", "--width", "20", "--cut"],
        ],
        [
          "toLatex",
          { lines: "2-900", width: 30 },
          ["--latex", "--lines", "2-900", "--width", "30"],
        ],
      ];
      const sources = names.map((name) => [
        name,
        new Uint8Array(readFileSync(join(golden, `${name}.zt`))),
      ]);
      sources.push(["generated 1 MiB", generated(1 << 20)]);
      let compared = 0;
      for (const [name, source] of sources) {
        for (const [call, options, args] of cases) {
          const titled = call === "toHtml" && !(options.layout ?? "page").endsWith("fragment");
          for (const [schemeOptions, settings] of [
            [{}, undefined],
            [{ scheme }, SETTINGS],
          ]) {
            const output = build[call](source, {
              ...options,
              ...schemeOptions,
              ...(titled ? { title: "source.zt" } : {}),
            });
            const expected = programOutput(source, args, { settings, name }).output;
            assert.ok(
              Buffer.from(output).equals(Buffer.from(expected)),
              `${name}: ${call} ${JSON.stringify(options)}${settings ? " with settings" : ""}`,
            );
            compared += 1;
          }
        }
      }
      assert.equal(compared, sources.length * cases.length * 2);
    });

    test("the linked style sheet is the one --stylesheet writes, and the pages link it", () => {
      const dark = build.readScheme(readFileSync(darkPath));
      const scheme = build.readScheme(SETTINGS);
      const source = new Uint8Array(readFileSync(join(golden, "sample.zt")));
      for (const [options, settings, extra] of [
        [{}, undefined, []],
        [{ scheme, darkScheme: dark }, SETTINGS, ["--dark-scheme", darkPath]],
      ]) {
        for (const [layout, title, fragment] of [
          ["classes", { title: "source.zt" }, []],
          ["classes-fragment", {}, ["--fragment"]],
        ]) {
          const args = ["--html", "--css", ...fragment, "--stylesheet", "site.css", ...extra];
          const { output, folder } = programOutput(source, args, { settings });
          const page = build.toHtml(source, {
            ...options,
            ...title,
            layout,
            stylesheetHref: "site.css",
          });
          assert.ok(Buffer.from(page).equals(Buffer.from(output)), `${layout} ${args}`);
          // The style sheet's font name holds a letter beyond ASCII: a CSS escape.
          const sheet = build.stylesheet(options);
          assert.match(sheet, /^[\0-\x7f]*$/);
          const written = tintwell.decode(new Uint8Array(readFileSync(join(folder, "site.css"))));
          const escape = (c) => `\\${c.charCodeAt(0).toString(16).toUpperCase()} `;
          assert.equal(sheet, written.replace(/[^\0-\x7f]/g, escape));
        }
      }
      // Beyond ASCII, an address is UTF-8 in percent form; its markup characters are entities.
      assert.match(
        build.toHtml("a", { layout: "classes", stylesheetHref: 'css/é "x".css' }),
        /<link rel=stylesheet href="css\/%C3%A9 &quot;x&quot;.css">/,
      );
    });

    test("the assembler switch: on, off, or as the text's trailing option line says", () => {
      const cases = [
        ["mov eax, 1\n; enableasm\n", "auto", true],
        ["mov eax, 1\n; ENABLEASM\n", "auto", true],
        ["mov eax, 1\n; something else\n", "auto", false],
        ["mov eax, 1\n; something else\n", true, true],
        ["mov eax, 1\n; enableasm\n", false, false],
      ];
      const asmKeyword = build.classNames.indexOf("ASMKeyword");
      for (const [text, asm, coloured] of cases) {
        const styles = build.classify(text, { asm });
        assert.equal(
          (styles[0] & 63) === asmKeyword,
          coloured,
          `${JSON.stringify(text)} asm ${asm}`,
        );
        assert.deepEqual(build.toHtml(text, { asm }), build.toHtml(text, { asm: coloured }));
      }
      assert.deepEqual(
        build.classify("mov eax, 1\n; enableasm\n"),
        build.classify("mov eax, 1\n; enableasm\n", { asm: true }),
      );
    });

    test("strings: one style byte per UTF-16 unit, and every character back in the output", () => {
      // Windows-1252's own characters are their bytes.
      const source = new Uint8Array(readFileSync(join(golden, "windows_1252.zt")));
      const decoded = tintwell.decode(source);
      assert.equal(decoded.length, source.length);
      assert.equal(
        tintwell.decode(Uint8Array.of(0x80, 0x81, 0x9f, 0xa0, 0xe9, 0xff)),
        "€\u0081Ÿ\xa0éÿ",
      );
      assert.deepEqual(build.classify(decoded), build.classify(source));
      const page = build.toHtml(decoded, { title: "x" });
      assert.equal(shownText(page.slice(page.indexOf("<pre>"))), decoded);

      // Characters beyond it are classified as a byte from 128 on is, in strings, comments,
      // names and between tokens; the output shows them, and is ASCII.
      const texts = [
        '; a → b\nDebug "😀 x" + name → "é"\nIf a→b : EndIf\n',
        "x😀y = 1 ; ÿ \u0081 <&> 中文\n",
        "\ud800 lone \udc00 surrogates\n",
      ];
      for (const text of texts) {
        const styles = build.classify(text);
        assert.equal(styles.length, text.length);
        // The same text with "é" for each character beyond Windows-1252, styles per unit.
        const characters = Array.from(text);
        const stand = build.classify(
          characters.map((c) => (WINDOWS_1252.has(c) ? c : "é")).join(""),
        );
        const expected = characters.flatMap((c, k) => Array(c.length).fill(stand[k]));
        assert.deepEqual(Array.from(styles), expected, JSON.stringify(text));
        for (const layout of ["page", "fragment", "classes", "classes-fragment"]) {
          const html = build.toHtml(text, { layout, lineNumbers: layout === "page" });
          assert.match(html, /^[\0-\x7f]*$/);
          assert.equal(shownText(html.slice(html.lastIndexOf("<pre"))), text, JSON.stringify(text));
        }
      }
    });

    test("strings in the other outputs: their text as for bytes, their characters back", () => {
      // Windows-1252's characters: each output is that of the bytes, as text. In the pages a
      // character beyond ASCII is a reference, in a style sheet (the font's name) a CSS escape.
      const scheme = { fontName: "Lucida é" };
      const asText = (html) =>
        html.replace(/<style>[^<]*<\/style>/g, (sheet) =>
          sheet.replace(/\\([0-9A-F]+) /g, (_, hex) => `&#x${hex};`),
        );
      for (const name of names) {
        const source = new Uint8Array(readFileSync(join(golden, `${name}.zt`)));
        const text = tintwell.decode(source);
        for (const layout of ["page", "fragment", "classes", "classes-fragment"]) {
          const options = { layout, scheme, lineNumbers: true, markLines: "2" };
          const html = build.toHtml(text, options);
          assert.match(html, /^[\0-\x7f]*$/);
          const fromBytes = tintwell.decode(build.toHtml(source, options));
          assert.equal(shownText(asText(html)), shownText(fromBytes), `${name} ${layout}`);
        }
        // A <style> element reads no references.
        for (const layout of ["classes", "classes-fragment"]) {
          const html = build.toHtml(text, { layout, scheme });
          assert.match(html, /<style>\.tw\{font:small "Lucida \\E9 ",monospace\}/);
        }
        assert.match(build.toHtml(text, { scheme }), /<font face="Lucida &#xE9;"/);
        const outputs = [
          ["toBBCode", {}],
          ["toSvg", { width: 30, markLines: "1" }],
          ["toLatex", { lines: "2-5" }],
        ];
        for (const [call, options] of outputs) {
          assert.equal(
            build[call](text, { ...options, scheme }),
            utf8(build[call](source, { ...options, scheme })),
            `${name} ${call}`,
          );
        }
      }

      // BBCode: every character back in its place, C1 controls and lone surrogates shown as the
      // writer shows the bytes Windows-1252 leaves unassigned (U+FFFD); in a text that has both,
      // the characters and those bytes keep their order.
      const text = "\u008D x→y [b] \u0081 中文 😀 \ud800 é\n; [/color] \u009D→ ÿ\n";
      const post = build.toBBCode(text);
      const shown = post
        .replace(/\[i\]\[\/i\]|\[\/?(font|color|b)(=[^\]]*)?\]/g, "")
        .replace(/\u00a0/g, " ");
      assert.equal(shown, text.replace(/[\u0080-\u009f\ud800]/g, "\uFFFD"));

      // A picture and a LaTeX text place each character in a column of Windows-1252's: a
      // character beyond it is refused; the bytes it leaves unassigned are shown as bytes.
      for (const call of ["toSvg", "toLatex"]) {
        assert.throws(
          () => build[call]("a\nIf x→y"),
          new TypeError(
            `tintwell: ${call} shows the characters of Windows-1252 alone, and the text holds ` +
              '"→" (U+2192)',
          ),
        );
        assert.throws(() => build[call]("😀"), /holds "😀" \(U\+1F600\)/);
        assert.equal(build[call]("a\u0081"), utf8(build[call](Uint8Array.of(0x61, 0x81))));
      }
    });

    test("large texts: both builds agree, the memory grows as needed", () => {
      const source = generated(24 << 20);
      const styles = build.classify(source, { asm: true });
      assert.equal(styles.length, source.length);
      assert.deepEqual(styles, builds[0].classify(source, { asm: true }));
    });

    test("markdown-it: zanthic blocks become fragments, others stay markdown-it's", () => {
      const md = new MarkdownIt().use(build.markdownIt, { lineNumbers: false });
      const html = md.render(
        "# T\n\n```zanthic\nIf a < b : EndIf ; é →\n```\n\n```js\nlet a = 1 < 2;\n```\n",
      );
      const block = build.toHtml("If a < b : EndIf ; é →\n", { layout: "fragment" });
      assert.ok(html.includes(block + "\n"), html);
      assert.ok(
        html.includes('<pre><code class="language-js">let a = 1 &lt; 2;\n</code></pre>'),
        html,
      );
      const numbered = new MarkdownIt().use(build.markdownIt, { lineNumbers: true, asm: true });
      assert.ok(
        numbered.render("```Zanthic\nmov eax, 1\n```\n").startsWith('<div style="display:flex;'),
      );
    });

    test("markdown-it with classes: the blocks with classes, the dark scheme's colours too", () => {
      const dark = build.readScheme(readFileSync(darkPath));
      const text = "If a < b : EndIf ; é →\n";
      for (const options of [
        {},
        { darkScheme: dark, lineNumbers: true },
        { stylesheetHref: "x" },
      ]) {
        const md = new MarkdownIt().use(build.markdownIt, { ...options, classes: true });
        const html = md.render("```zanthic\n" + text + "```\n");
        assert.equal(html, build.toHtml(text, { ...options, layout: "classes-fragment" }) + "\n");
      }
      const block = new MarkdownIt()
        .use(build.markdownIt, { classes: true, darkScheme: dark })
        .render("```zanthic\n" + text + "```\n");
      assert.match(
        block,
        /^<style>[^<]*@media\(prefers-color-scheme:dark\)[^<]*<\/style><pre class=tw>/,
      );
      // What the blocks' layout does not take is refused when the plugin is added.
      const cases = [
        [{ title: "t" }, /the layout fragment has no option title/],
        [{ darkScheme: dark }, /the layout fragment has no option darkScheme/],
        [{ classes: true, width: 3 }, /the layout classes-fragment has no option width/],
        [{ classes: "yes" }, /^TypeError: tintwell: classes is true or false$/],
        [{ layout: "page" }, /markdownIt writes fragments; classes: true gives those with classes/],
        [null, /^TypeError: tintwell: the options of markdownIt are an object$/],
      ];
      for (const [options, message] of cases) {
        assert.throws(
          () => new MarkdownIt().use(build.markdownIt, options),
          (error) => message.test(String(error)),
          JSON.stringify(options),
        );
      }
    });

    test("bad arguments are refused with a clear message", () => {
      const cases = [
        [() => build.classify([1, 2, 3]), /Uint8Array of bytes or a string/],
        [() => build.classify("a", { asm: "yes" }), /asm is true, false or "auto"/],
        [() => build.toHtml("a", { layout: "svg" }), /no layout svg: page, fragment/],
        [
          () => build.toHtml("a", { layout: "fragment", title: "t" }),
          /^TypeError: tintwell: the layout fragment has no option title \(its options: scheme, asm, layout, lineNumbers, markLines\)$/,
        ],
        [() => build.toHtml("a", { lineNumbers: 1 }), /lineNumbers is true or false/],
        [
          () => build.toHtml("a", { scheme: { colours: { Comments: "#000000" } } }),
          /no class is named Comments/,
        ],
        [
          () => build.toHtml("a", { scheme: { colours: { Comment: "#12345" } } }),
          /"#RRGGBB" or 0xRRGGBB/,
        ],
        [
          () => build.toHtml("a", { scheme: { colours: { Comment: 0x1000000 } } }),
          /"#RRGGBB" or 0xRRGGBB/,
        ],
        [
          () => build.toHtml("a", { scheme: { fontName: "A\u0081" } }),
          /without control characters/,
        ],
        [() => build.toHtml("a", { scheme: { fontName: "中" } }), /beyond Windows-1252/],
        [() => build.toHtml("a", { scheme: { fontSize: 0 } }), /from 1 to 512/],
        // Options of the other layouts and outputs, and misspelt ones.
        [
          () => build.toHtml("a", { darkScheme: {} }),
          /^TypeError: tintwell: the layout page has no option darkScheme \(its options: scheme, asm, layout, title, lineNumbers, markLines\)$/,
        ],
        [() => build.toHtml("a", { lineNumber: true }), /the layout page has no option lineNumber/],
        [() => build.toHtml("a", { layout: "classes", width: 3 }), /classes has no option width/],
        [() => build.toBBCode("a", { lineNumbers: true }), /toBBCode has no option lineNumbers/],
        [() => build.toSvg("a", { title: "t" }), /toSvg has no option title/],
        [() => build.toLatex("a", { markLines: "1" }), /toLatex has no option markLines/],
        [() => build.stylesheet({ asm: true }), /stylesheet has no option asm/],
        [
          () => build.toLatex("a", { layout: "classes" }),
          /^TypeError: tintwell: toLatex has no layout classes: document, fragment$/,
        ],
        [() => build.toHtml("a", { layout: 5 }), /toHtml has no layout 5: page, fragment/],
        [() => build.toBBCode("a", "fast"), /^TypeError: tintwell: the options of toBBCode are/],
        [() => build.stylesheet(null), /^TypeError: tintwell: the options of stylesheet are/],
        [() => build.toSvg(Uint8Array.of(97), []), /the options of toSvg are an object/],
        // Values the library refuses, as TypeErrors of the option.
        ...["5-3", "0", "3-", "1,,2", "a", "3-5\0junk", " 3", 3].map((marks) => [
          () => build.toHtml("a", { markLines: marks }),
          /^TypeError: tintwell: markLines are lines such as "3-5,9" \(numbers from 1, A-B with A <= B, commas between\), not /,
        ]),
        ...["1,2", "2-1", "-", "x", 2].map((lines) => [
          () => build.toSvg("a", { lines }),
          /^TypeError: tintwell: lines are "A-B" or "A" \(numbers from 1, A <= B\), not /,
        ]),
        [() => build.toSvg("a", { width: 0 }), /^RangeError: .*columns from 1 to 100000$/],
        [() => build.toLatex("a", { width: 100001 }), /^RangeError: .*columns from 1 to 100000$/],
        [() => build.toSvg("a", { width: 2.5 }), /^TypeError: .*width is a whole number/],
        [() => build.toSvg("a", { width: "80" }), /^TypeError: .*width is a whole number/],
        [() => build.toSvg("a", { longLines: "fold" }), /longLines is "wrap" or "cut", not fold$/],
        [() => build.toSvg("a", { longLines: true }), /longLines is "wrap" or "cut"/],
        ...["", "a\nb", "x\u0085y", "\ud800.css", "a\udc00", 7].map((href) => [
          () => build.toHtml("a", { layout: "classes", stylesheetHref: href }),
          /^TypeError: tintwell: stylesheetHref is an address, a string not empty, without control/,
        ]),
        [
          () => build.toHtml("a", { layout: "classes", darkScheme: { colours: { Comments: 1 } } }),
          /no class is named Comments/,
        ],
        [() => build.stylesheet({ darkScheme: "dark" }), /the scheme is an object/],
        // Larger than the program reads: the library's own message.
        [
          () => build.readScheme(new Uint8Array((64 << 20) + 1)),
          /^Error: tintwell: settings: cannot read the file$/,
        ],
      ];
      for (const [call, message] of cases)
        assert.throws(call, (error) => message.test(String(error)), `${call}: ${message}`);
      // The instance stays usable after a refusal.
      assert.equal(build.classify("If").length, 2);
    });
  });
}

test("the module loads the SIMD build where the engine runs it", () => {
  assert.equal(tintwell.hasSimd(), true);
  assert.equal(tintwell.variant, "simd");
  assert.equal(
    tintwell.version,
    JSON.parse(readFileSync(join(packageDir, "package.json"))).version,
  );
  assert.deepEqual(tintwell.classify("If"), builds[0].classify("If"));
});

test("the wasm builds stay small: at most 512 KiB each", () => {
  for (const variant of ["simd", "portable"]) {
    const size = statSync(join(packageDir, `tintwell-${variant}.wasm`)).size;
    assert.ok(size <= 512 * 1024, `tintwell-${variant}.wasm: ${size} bytes`);
  }
});

test("the types: tsc accepts the package's uses and refuses its misuses", () => {
  // A project of its own that has the package installed, in the strictest settings.
  const project = join(work, "types");
  mkdirSync(join(project, "node_modules"), { recursive: true });
  symlinkSync(packageDir, join(project, "node_modules", "tintwell"));
  const check = join(dirname(fileURLToPath(import.meta.url)), "types_check.ts");
  writeFileSync(join(project, "types_check.ts"), readFileSync(check));
  writeFileSync(join(project, "package.json"), JSON.stringify({ type: "module" }));
  const compilerOptions = {
    strict: true,
    noEmit: true,
    module: "nodenext",
    moduleResolution: "nodenext",
    target: "es2022",
    lib: ["es2022"],
    types: [],
    exactOptionalPropertyTypes: true,
    noUncheckedIndexedAccess: true,
  };
  writeFileSync(
    join(project, "tsconfig.json"),
    JSON.stringify({ compilerOptions, files: ["types_check.ts"] }),
  );
  const tsc = requireModule.resolve("typescript/bin/tsc");
  try {
    execFileSync(process.execPath, [tsc, "-p", project], { encoding: "utf8" });
  } catch (error) {
    assert.fail(`tsc: ${error.stdout}${error.stderr}`);
  }
});
