// Writes the pages that tests/npm/check_pages reads in Chromium: markdown-it pages of sources in
// fenced ```zanthic blocks (with the package's plugin: colours inline, and with classes and the
// dark scheme of DARK_SCHEME, a settings file), and a page of the same sources in
// <pre><code class="language-zanthic"> blocks with the package's browser script.
//   node make_pages.mjs PACKAGE_DIR NODE_MODULES FOLDER DARK_SCHEME SOURCE...
// Both are UTF-8 pages; the sources are Windows-1252 bytes, decoded as the program shows them.
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { basename, join } from "node:path";
import { pathToFileURL } from "node:url";

const [packageDir, modules, folder, darkScheme, ...sources] = process.argv.slice(2);
const { decode, markdownIt, readScheme } = await import(
  pathToFileURL(join(packageDir, "index.js"))
);
const MarkdownIt = createRequire(join(modules, "index.js"))("markdown-it");

const texts = sources.map((path) => [basename(path), decode(new Uint8Array(readFileSync(path)))]);
const escape = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
const head = '<!DOCTYPE html>\n<meta charset="utf-8">\n';

let markdown = "# Zanthic\n\n";
for (const [name, text] of texts) {
  // A fence longer than any run of backticks in the text.
  const fence = "`".repeat(Math.max(3, ...(text.match(/`+/g) ?? []).map((run) => run.length + 1)));
  markdown += `${name}:\n\n${fence}zanthic\n${text}${text.endsWith("\n") ? "" : "\n"}${fence}\n\n`;
}
const md = new MarkdownIt().use(markdownIt);
writeFileSync(
  join(folder, "markdown.html"),
  `${head}<title>markdown-it</title>\n${md.render(markdown)}`,
);
const dark = readScheme(new Uint8Array(readFileSync(darkScheme)));
const classes = new MarkdownIt().use(markdownIt, { classes: true, darkScheme: dark });
writeFileSync(
  join(folder, "markdown-classes.html"),
  `${head}<title>markdown-it with classes</title>\n${classes.render(markdown)}`,
);

let blocks = "";
for (const [name, text] of texts) {
  blocks += `<p>${escape(name)}:</p>\n`;
  blocks += `<pre><code class="language-zanthic">${escape(text)}</code></pre>\n`;
}
const script = '<script type="module" src="package/browser.js"></script>\n';
writeFileSync(
  join(folder, "script.html"),
  `${head}<title>browser script</title>\n${blocks}${script}`,
);
