#!/usr/bin/env node
// The npm package's WebAssembly builds (SIMD and portable) against the native classifier and
// against highlight.js's generic BASIC grammars on the same generated Zanthic source: the best of
// several runs of each, in ms and MB/s.
//   bench/wasm_bench.mjs [--bytes N] [--repetitions N]
// Needs a release tree with the npm package (build/release, TINTWELL_WASM on by default) and the
// package's development packages (scripts/setup). Pin a core on a shared machine (taskset -c 2).
// Rows: "call" is libtintwell's tintwell_classify, the same C function natively and in wasm on
// the module's memory; "classify" is the package's classify (the bytes copied in and the style
// bytes out); "toHtml" writes the <pre> fragment, as highlight.js writes its HTML.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { parseArgs } from "node:util";

const root = dirname(dirname(fileURLToPath(import.meta.url)));
const tree = join(root, "build", "release");
const packageDir = join(tree, "bindings", "npm", "package");
const { values } = parseArgs({
  options: { bytes: { type: "string", default: String(1 << 20) }, repetitions: { type: "string", default: "10" } },
});
const bytes = Number(values.bytes);
const repetitions = Math.max(1, Number(values.repetitions));

const folder = mkdtempSync(join(tmpdir(), "tintwell-wasm-bench."));
const path = join(folder, "source.zt");
let text;
try {
  execFileSync(join(tree, "bench", "zanthic_source"), [String(bytes), path]);
  text = new Uint8Array(readFileSync(path));
  var native = JSON.parse(execFileSync(join(tree, "bench", "classify_file"), [path, "30"]));
} finally {
  rmSync(folder, { recursive: true, force: true });
}

function best(runs, work) {
  work();
  let fastest = Infinity;
  for (let run = 0; run < runs; ++run) {
    const start = performance.now();
    work();
    fastest = Math.min(fastest, performance.now() - start);
  }
  return fastest;
}

const rows = [
  ["native", "call", native.tintwell_classify_ms],
  ["native", "ClassifySource", native.ClassifySource_ms],
];
const { load, decode } = await import(pathToFileURL(join(packageDir, "index.js")));
for (const simd of [true, false]) {
  const build = await load({ simd });
  // The same C call on the module's memory, as the native row makes it.
  const { default: createModule } = await import(pathToFileURL(join(packageDir, `tintwell-${build.variant}.mjs`)));
  const module = await createModule({ wasmBinary: readFileSync(join(packageDir, `tintwell-${build.variant}.wasm`)) });
  const source = module._malloc(text.length);
  const styles = module._malloc(text.length);
  module.HEAPU8.set(text, source);
  rows.push([`wasm ${build.variant}`, "call", best(3 * repetitions, () => module._tintwell_classify(source, text.length, 2, styles))]);
  rows.push([`wasm ${build.variant}`, "classify", best(3 * repetitions, () => build.classify(text))]);
  rows.push([`wasm ${build.variant}`, "toHtml", best(repetitions, () => build.toHtml(text, { layout: "fragment" }))]);
}
const hljs = createRequire(join(root, "bindings", "npm", "package.json"))("highlight.js");
const decoded = decode(text);
for (const language of ["basic", "vbnet"])
  rows.push([`highlight.js ${hljs.versionString}`, language, best(Math.min(3, repetitions), () => hljs.highlight(decoded, { language }))]);

console.log(`${text.length} bytes of generated Zanthic source, best of ${repetitions} runs or more, node ${process.version}`);
for (const [what, how, ms] of rows)
  console.log(`${what.padEnd(20)} ${how.padEnd(15)} ${ms.toFixed(3).padStart(10)} ms ${(text.length / ms / 1e3).toFixed(1).padStart(8)} MB/s`);
const ratio = (a, b) => (a / b).toFixed(2);
for (const variant of ["simd", "portable"]) {
  const call = rows.find(([w, h]) => w === `wasm ${variant}` && h === "call")[2];
  const classify = rows.find(([w, h]) => w === `wasm ${variant}` && h === "classify")[2];
  console.log(`wasm ${variant}: the call takes ${ratio(call, native.tintwell_classify_ms)}x native time, ` +
    `classify ${ratio(classify, native.tintwell_classify_ms)}x (the call's ${ratio(call, native.ClassifySource_ms)}x ` +
    `and ${ratio(classify, native.ClassifySource_ms)}x of ClassifySource alone)`);
}
