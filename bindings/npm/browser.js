// Colours every <pre><code class="language-zanthic"> of a page with Tintwell, in the scheme's
// colours inline:
//   <script type="module" src="node_modules/tintwell/browser.js"></script>
// Each such block is replaced by Tintwell's own block of the same text. colourBlocks does the same
// for a part of a page added later, with the markdown-it plugin's options (classes: true for the
// block with classes, and the layout's options).
import { toHtml } from "./index.js";

export function colourBlocks(root = document, { classes = false, ...options } = {}) {
  const layout = classes === true ? "classes-fragment" : "fragment";
  if (typeof classes !== "boolean") throw new TypeError("tintwell: classes is true or false");
  const codes = root.querySelectorAll("pre > code.language-zanthic");
  for (const code of codes) {
    const template = document.createElement("template");
    template.innerHTML = toHtml(code.textContent, { ...options, layout });
    code.parentElement.replaceWith(template.content);
  }
  return codes.length;
}

if (typeof document !== "undefined") {
  if (document.readyState === "loading")
    document.addEventListener("DOMContentLoaded", () => colourBlocks());
  else colourBlocks();
}
