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
  options: {
    bytes: { type: "string", default: String(1 << 20) },
    repetitions: { type: "string", default: "10" },
  },
});
const bytes = Number(values.bytes);
const repetitions = Math.max(1, Number(values.repetitions));

// The generated source, and the native times of it.
const folder = mkdtempSync(join(tmpdir(), "tintwell-wasm-bench."));
const path = join(folder, "source.zt");
let text;
let native;
try {
  execFileSync(join(tree, "bench", "zanthic_source"), [String(bytes), path]);
  text = new Uint8Array(readFileSync(path));
  native = JSON.parse(execFileSync(join(tree, "bench", "classify_file"), [path, "30"]));
} finally {
  rmSync(folder, { recursive: true, force: true });
}

// The best time of runs of work, in ms, after one run to warm up.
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

const rows = [];
const add = (what, how, ms) => rows.push({ what, how, ms });
add("native", "call", native.tintwell_classify_ms);
add("native", "ClassifySource", native.ClassifySource_ms);
const { load, decode } = await import(pathToFileURL(join(packageDir, "index.js")));
for (const simd of [true, false]) {
  const build = await load({ simd });
  const what = `wasm ${build.variant}`;
  // The same C call on the module's memory, as the native row makes it.
  const file = join(packageDir, `tintwell-${build.variant}`);
  const { default: createModule } = await import(pathToFileURL(`${file}.mjs`));
  const module = await createModule({ wasmBinary: readFileSync(`${file}.wasm`) });
  const source = module._malloc(text.length);
  const styles = module._malloc(text.length);
  module.HEAPU8.set(text, source);
  const fromText = 2; // TINTWELL_ASM_FROM_TEXT, as classify_file and classify call it
  add(
    what,
    "call",
    best(3 * repetitions, () => module._tintwell_classify(source, text.length, fromText, styles)),
  );
  add(
    what,
    "classify",
    best(3 * repetitions, () => build.classify(text)),
  );
  add(
    what,
    "toHtml",
    best(repetitions, () => build.toHtml(text, { layout: "fragment" })),
  );
}
const hljs = createRequire(join(root, "bindings", "npm", "package.json"))("highlight.js");
const decoded = decode(text);
for (const language of ["basic", "vbnet"]) {
  const runs = Math.min(3, repetitions);
  add(
    `highlight.js ${hljs.versionString}`,
    language,
    best(runs, () => hljs.highlight(decoded, { language })),
  );
}

console.log(
  `${text.length} bytes of generated Zanthic source, best of ${repetitions} runs or more,`,
);
console.log(`node ${process.version}`);
for (const { what, how, ms } of rows) {
  const speed = (text.length / ms / 1e3).toFixed(1);
  const columns = [what.padEnd(20), how.padEnd(15), ms.toFixed(3).padStart(10)];
  console.log(`${columns.join(" ")} ms ${speed.padStart(8)} MB/s`);
}
const time = (what, how) => rows.find((row) => row.what === what && row.how === how).ms;
const ratio = (ms, nativeMs) => `${(ms / nativeMs).toFixed(2)}x`;
for (const variant of ["simd", "portable"]) {
  const call = time(`wasm ${variant}`, "call");
  const classify = time(`wasm ${variant}`, "classify");
  console.log(
    `wasm ${variant}: the call takes ${ratio(call, native.tintwell_classify_ms)} native time, ` +
      `classify ${ratio(classify, native.tintwell_classify_ms)}; against ClassifySource alone ` +
      `${ratio(call, native.ClassifySource_ms)} and ${ratio(classify, native.ClassifySource_ms)}`,
  );
}
