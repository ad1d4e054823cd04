// Types of the npm package tintwell: Zanthic source coloured by Tintwell's classifier.

/** The names of the fourteen style classes, by number: "Background", "NormalText", ... */
export type ClassName =
  | "Background"
  | "NormalText"
  | "ASMKeyword"
  | "BasicKeyword"
  | "Comment"
  | "Constant"
  | "Label"
  | "Number"
  | "Operator"
  | "Pointer"
  | "ZanthicKeyword"
  | "Separator"
  | "String"
  | "Structure";

/**
 * The assembler switch: inline x86 mnemonics are coloured only while it is on. "auto" (the
 * default) turns it on when the comment lines at the end of the text hold "; enableasm", as the
 * program does for the files it opens.
 */
export type AsmMode = boolean | "auto";

/** A colour scheme: a colour per class ("#RRGGBB") and the editor font. */
export interface Scheme {
  readonly colours: Readonly<Record<ClassName, string>>;
  readonly fontName: string;
  readonly fontSize: number;
}

/** A scheme as given to the writers: what it leaves out is the default scheme's. */
export interface SchemeInput {
  /** Colours as "#RRGGBB" or 0xRRGGBB. */
  colours?: Partial<Record<ClassName, string | number>>;
  /** Characters of Windows-1252, no control characters. */
  fontName?: string;
  /** 1 to 512 points. */
  fontSize?: number;
}

export interface ClassifyOptions {
  asm?: AsmMode;
}

/** What every writer of a text takes. */
export interface WriterOptions {
  scheme?: SchemeInput;
  asm?: AsmMode;
}

/**
 * The layouts of toHtml:
 * - "page" (the default): the page that `tintwell --html` writes, with its character set
 *   (windows-1252), colours inline, the scheme's background and text colour on its body;
 * - "fragment": the page's <pre> block alone, carrying the background and text colour itself,
 *   for a page of another site;
 * - "classes": the page of `tintwell --html --css`, one CSS class per style class (tw-kw, tw-cm,
 *   ...) and its style sheet in the head, which a site's style sheet can restyle;
 * - "classes-fragment": that page's block after its own <style> (none with stylesheetHref).
 */
export type HtmlLayout = "page" | "fragment" | "classes" | "classes-fragment";

export interface HtmlOptions extends WriterOptions {
  layout?: HtmlLayout;
  /** Numbers the lines in a column of their own that a selection skips, each a link (#L42). */
  lineNumbers?: boolean;
  /** The lines shown marked: "3-5,9" (numbers from 1, ranges A-B with A <= B); "" none. */
  markLines?: string;
  /** The page's <title> (layouts "page" and "classes"). */
  title?: string;
  /**
   * The colours for readers who prefer a dark colour scheme (layouts with classes), chosen by the
   * browser through prefers-color-scheme; what it leaves out is the default scheme's.
   */
  darkScheme?: SchemeInput;
  /**
   * The address of the style sheet (from stylesheet()) that a page with classes links instead of
   * holding its rules; a fragment with classes given one holds no rules, for a page that links
   * it. Characters beyond ASCII are written as UTF-8 in percent form.
   */
  stylesheetHref?: string;
}

export interface StylesheetOptions {
  scheme?: SchemeInput;
  darkScheme?: SchemeInput;
}

/** What a picture and a LaTeX text take beside the scheme. */
export interface GridOptions extends WriterOptions {
  /** The lines shown: "A-B" or "A" (numbers from 1; beyond the text they are clamped); "" all. */
  lines?: string;
  /**
   * Columns, 1 to 100000. Without it a picture is as wide as its widest line, and a LaTeX text
   * takes what its page holds (80 at 10 points).
   */
  width?: number;
  /** Lines wider than width: "wrap" (the default: nothing is lost) or "cut". */
  longLines?: "wrap" | "cut";
}

export interface SvgOptions extends GridOptions {
  /** The lines shown on a band: "3-5,9"; "" none. */
  markLines?: string;
}

export interface LatexOptions extends GridOptions {
  /** "document" (the default), for pdflatex; "fragment", a part to \input. */
  layout?: "document" | "fragment";
}

export interface MarkdownItOptions extends WriterOptions {
  /** The blocks with classes (the layout "classes-fragment") instead of colours inline. */
  classes?: boolean;
  lineNumbers?: boolean;
  markLines?: string;
  /** With classes: the colours for readers who prefer dark. */
  darkScheme?: SchemeInput;
  /** With classes: the blocks hold no rules, the page links this style sheet. */
  stylesheetHref?: string;
}

/** The part of a markdown-it instance the plugin uses. */
export interface MarkdownItLike {
  renderer: { rules: { fence?: (...args: any[]) => string } };
  utils: { unescapeAll(text: string): string };
}

export interface Tintwell {
  /** "simd" or "portable": the build this instance runs. */
  readonly variant: "simd" | "portable";
  /** The library's version, "MAJOR.MINOR.PATCH". */
  readonly version: string;
  readonly classNames: readonly ClassName[];
  readonly defaultScheme: Scheme;
  /**
   * One style byte per byte of the text, or per UTF-16 unit of a string (both units of a
   * surrogate pair get the character's): the class in the low six bits, BOLD for bold.
   */
  classify(text: Uint8Array | string, options?: ClassifyOptions): Uint8Array;
  /**
   * The text as HTML in one of the layouts. Bytes give bytes (Windows-1252, the program's page
   * byte for byte); a string gives a string of ASCII in which every other character is a
   * character reference (a CSS escape in a style sheet), right in a page of any encoding.
   */
  toHtml(text: Uint8Array, options?: HtmlOptions): Uint8Array;
  toHtml(text: string, options?: HtmlOptions): string;
  toHtml(text: Uint8Array | string, options?: HtmlOptions): Uint8Array | string;
  /** The style sheet for pages with classes that link it, as a string of ASCII. */
  stylesheet(options?: StylesheetOptions): string;
  /**
   * The text as BBCode for forums, as `tintwell --bbcode` writes it. Bytes give UTF-8 bytes; a
   * string gives a string.
   */
  toBBCode(text: Uint8Array, options?: WriterOptions): Uint8Array;
  toBBCode(text: string, options?: WriterOptions): string;
  toBBCode(text: Uint8Array | string, options?: WriterOptions): Uint8Array | string;
  /**
   * The text as an SVG picture, as `tintwell --svg` draws it. Bytes give UTF-8 bytes; a string
   * (of Windows-1252's characters alone, a TypeError otherwise) gives a string.
   */
  toSvg(text: Uint8Array, options?: SvgOptions): Uint8Array;
  toSvg(text: string, options?: SvgOptions): string;
  toSvg(text: Uint8Array | string, options?: SvgOptions): Uint8Array | string;
  /**
   * The text as LaTeX for pdflatex, as `tintwell --latex` writes it. Bytes give UTF-8 bytes; a
   * string (of Windows-1252's characters alone) gives a string.
   */
  toLatex(text: Uint8Array, options?: LatexOptions): Uint8Array;
  toLatex(text: string, options?: LatexOptions): string;
  toLatex(text: Uint8Array | string, options?: LatexOptions): Uint8Array | string;
  /** The scheme of a settings file's bytes (Tintwell.prefs or the Zanthic IDE's settings file). */
  readScheme(settings: Uint8Array | string): Scheme;
  /**
   * The markdown-it plugin: md.use(markdownIt, options) colours fenced ```zanthic blocks, with
   * colours inline or, with classes, with classes.
   */
  markdownIt(md: MarkdownItLike, options?: MarkdownItOptions): void;
}

/** The bold flag of a style byte. */
export const BOLD: 64;
/**
 * The text of source bytes: one character per byte through the Windows-1252 table (its five
 * unassigned bytes are the C1 characters of the same number), as the program shows it.
 */
export function decode(bytes: Uint8Array): string;
/** Whether this engine runs WebAssembly SIMD. */
export function hasSimd(): boolean;
/** A Tintwell of its own, of the build asked for (by default the SIMD one where it runs). */
export function load(options?: { simd?: boolean }): Promise<Tintwell>;

/** The instance loaded when the module is imported. */
declare const tintwell: Tintwell;
export default tintwell;
export const variant: Tintwell["variant"];
export const version: Tintwell["version"];
export const classNames: Tintwell["classNames"];
export const defaultScheme: Tintwell["defaultScheme"];
export const classify: Tintwell["classify"];
export const toHtml: Tintwell["toHtml"];
export const stylesheet: Tintwell["stylesheet"];
export const toBBCode: Tintwell["toBBCode"];
export const toSvg: Tintwell["toSvg"];
export const toLatex: Tintwell["toLatex"];
export const readScheme: Tintwell["readScheme"];
export const markdownIt: Tintwell["markdownIt"];
