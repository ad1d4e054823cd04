// Uses of the npm package as its types describe them, type-checked by tsc in the package's tests:
// what must compile compiles, and each line after @ts-expect-error must be refused.
import tintwell, {
  BOLD,
  classify,
  load,
  markdownIt,
  readScheme,
  stylesheet,
  toBBCode,
  toHtml,
  toLatex,
  toSvg,
  type HtmlLayout,
  type MarkdownItLike,
  type Scheme,
  type Tintwell,
} from "tintwell";

const bytes = new Uint8Array([73, 102]);
const dark: Scheme = readScheme("[Editor]\r\nBackgroundColor = 0\r\n");
const styles: Uint8Array = classify(bytes, { asm: "auto" });
const bold: boolean = ((styles[0] ?? 0) & BOLD) !== 0;
// Code that has either gets either.
const either = (text: Uint8Array | string): Uint8Array | string => toSvg(text, { width: 80 });

const layouts: HtmlLayout[] = ["page", "fragment", "classes", "classes-fragment"];
for (const layout of layouts) {
  const page: Uint8Array = toHtml(bytes, { layout, lineNumbers: true, markLines: "1" });
  const text: string = toHtml("If a : EndIf", {
    layout,
    scheme: { colours: { Comment: 0x00aa00 } },
  });
  void page;
  void text;
}
const classPage: string = toHtml("If", {
  layout: "classes",
  title: "demo.zt",
  darkScheme: dark,
  stylesheetHref: "css/tintwell.css",
});
const sheet: string = stylesheet({ scheme: { fontName: "Courier" }, darkScheme: dark });
const post: string = toBBCode("If", { asm: false });
const postBytes: Uint8Array = toBBCode(bytes);
const picture: string = toSvg("If", { lines: "1-2", width: 40, longLines: "cut", markLines: "1" });
const latex: Uint8Array = toLatex(bytes, { layout: "fragment", width: 60, longLines: "wrap" });

const md: MarkdownItLike = {
  renderer: { rules: { fence: () => "" } },
  utils: { unescapeAll: (text: string) => text },
};
markdownIt(md, { classes: true, darkScheme: dark, lineNumbers: false, asm: true });
tintwell.markdownIt(md);

async function other(): Promise<string> {
  const portable: Tintwell = await load({ simd: false });
  return portable.variant + portable.toSvg("If");
}

// @ts-expect-error bytes give bytes
const notText: string = toHtml(bytes);
// @ts-expect-error no such layout
toHtml("If", { layout: "svg" });
// @ts-expect-error LaTeX has no layout of HTML's
toLatex("If", { layout: "classes" });
// @ts-expect-error long lines are wrapped or cut
toSvg("If", { longLines: "fold" });
// @ts-expect-error BBCode has no width
toBBCode("If", { width: 3 });
// @ts-expect-error a style sheet has no title
stylesheet({ title: "x" });
// @ts-expect-error classes is true or false
markdownIt(md, { classes: "yes" });
// @ts-expect-error no class is named Comments
toHtml("If", { scheme: { colours: { Comments: "#000000" } } });
// @ts-expect-error marks are a text such as "3-5,9"
toHtml("If", { markLines: [3, 5] });

export { bold, either, classPage, sheet, post, postBytes, picture, latex, other, notText };
