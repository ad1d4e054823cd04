// Reads BBCode as a forum shows a post: the post's text with HTML's own characters escaped (a
// forum never lets a post hold HTML), its BBCode through a BBCode library (@bbob with the HTML5
// preset, [font] added as forums have it) and its line ends as line breaks.
//   node bbcode_to_html.mjs IN.bbcode OUT.html
import { readFileSync, writeFileSync } from "node:fs";
import bbobHtml from "@bbob/html";
import presetHtml5 from "@bbob/preset-html5";

const render = bbobHtml.default ?? bbobHtml;
const html5 = presetHtml5.default ?? presetHtml5;
const preset = html5.extend((tags) => ({
  ...tags,
  font: (node) => ({
    tag: "span",
    attrs: { style: `font-family: ${Object.keys(node.attrs)[0]}` },
    content: node.content,
  }),
}));

const [input, output] = process.argv.slice(2);
const post = readFileSync(input, "utf8")
  .replaceAll("&", "&amp;")
  .replaceAll("<", "&lt;")
  .replaceAll(">", "&gt;")
  .replaceAll('"', "&quot;");
const shown = render(post, preset()).replace(/\r\n|\r|\n/g, "<br>\n");
writeFileSync(output, shown);
