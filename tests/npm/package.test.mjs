// Tests of the npm package tintwell (node:test), both of its builds: style bytes against the
// golden files, pages against the program's own (tintwell --html), strings and their characters,
// the markdown-it plugin, and bad arguments.
//   TINTWELL_NPM_PACKAGE  the built package's folder      TINTWELL_FIXTURES  tests/fixtures
//   TINTWELL_NPM_MODULES  the package's node_modules      TINTWELL_PROGRAM   the tintwell program
//   TINTWELL_SOURCE_TOOL  writes the generated source of a size to a file
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, describe, test } from "node:test";
import { pathToFileURL } from "node:url";

const packageDir = process.env.TINTWELL_NPM_PACKAGE;
const golden = join(process.env.TINTWELL_FIXTURES, "golden");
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

// The program's page of bytes, written in a folder of its own (with settings, when given); it is
// titled with the source's name, source.zt.
let pages = 0;
function programPage(bytes, { numbered = false, settings } = {}) {
  const folder = join(work, `page${pages++}`);
  execFileSync("mkdir", ["-p", folder]);
  writeFileSync(join(folder, "source.zt"), bytes);
  if (settings !== undefined) writeFileSync(join(folder, "Tintwell.prefs"), settings);
  const args = ["--html", ...(numbered ? ["-n"] : []), "-o", "-", "source.zt"];
  return new Uint8Array(execFileSync(program, args, { cwd: folder, maxBuffer: 1 << 28 }));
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
        for (const layout of ["page", "fragment"]) {
          const html = build.toHtml(text, { layout, lineNumbers: layout === "page" });
          assert.match(html, /^[\0-\x7f]*$/);
          assert.equal(shownText(html.slice(html.lastIndexOf("<pre"))), text, JSON.stringify(text));
        }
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

    test("bad arguments are refused with a clear message", () => {
      const cases = [
        [() => build.classify([1, 2, 3]), /Uint8Array of bytes or a string/],
        [() => build.classify("a", { asm: "yes" }), /asm is true, false or "auto"/],
        [() => build.toHtml("a", { layout: "svg" }), /no layout svg: page, fragment/],
        [() => build.toHtml("a", { layout: "fragment", title: "t" }), /fragment has no title/],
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
        // Larger than the program reads: the library's own message.
        [
          () => build.readScheme(new Uint8Array((64 << 20) + 1)),
          /^Error: tintwell: settings: cannot read the file$/,
        ],
      ];
      for (const [call, message] of cases)
        assert.throws(call, (error) => message.test(String(error)));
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
