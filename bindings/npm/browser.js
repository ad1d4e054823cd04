// Colours every <pre><code class="language-zanthic"> of a page with Tintwell, in the scheme's
// colours inline:
//   <script type="module" src="node_modules/tintwell/browser.js"></script>
// Each such block is replaced by Tintwell's own block of the same text. colourBlocks does the same
// for a part of a page added later, with options as toHtml's.
import { toHtml } from "./index.js";

export function colourBlocks(root = document, options = {}) {
  const codes = root.querySelectorAll("pre > code.language-zanthic");
  for (const code of codes) {
    const template = document.createElement("template");
    template.innerHTML = toHtml(code.textContent, { ...options, layout: "fragment" });
    code.parentElement.replaceWith(template.content);
  }
  return codes.length;
}

if (typeof document !== "undefined") {
  if (document.readyState === "loading")
    document.addEventListener("DOMContentLoaded", () => colourBlocks());
  else colourBlocks();
}
