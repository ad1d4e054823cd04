// The runs of computed colour and weight of an element's text, [[colour, weight, count], ...].
function computedRuns(element) {
  const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  const runs = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const style = getComputedStyle(node.parentElement);
    const last = runs[runs.length - 1];
    if (last && last[0] === style.color && last[1] === style.fontWeight) last[2] += node.length;
    else runs.push([style.color, style.fontWeight, node.length]);
  }
  return runs;
}
