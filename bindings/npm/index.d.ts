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

/** The layouts of toHtml; later versions add others. */
export type HtmlLayout = "page" | "fragment";

export interface HtmlOptions {
  /**
   * "page" (the default): the page that `tintwell --html` writes, with its character set
   * (windows-1252), the scheme's background and text colour on its body. "fragment": the page's
   * <pre> block alone, carrying the background and text colour itself, for a page of another site.
   */
  layout?: HtmlLayout;
  scheme?: SchemeInput;
  /** Numbers the lines in a column of their own that a selection skips. */
  lineNumbers?: boolean;
  /** The page's <title> (layout "page" only). */
  title?: string;
  asm?: AsmMode;
}

export interface MarkdownItOptions {
  scheme?: SchemeInput;
  lineNumbers?: boolean;
  asm?: AsmMode;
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
   * The text as HTML with the scheme's colours inline. Bytes give bytes (Windows-1252, the
   * program's page byte for byte); a string gives a string of ASCII in which every other
   * character is a character reference, right in a page of any encoding.
   */
  toHtml(text: Uint8Array, options?: HtmlOptions): Uint8Array;
  toHtml(text: string, options?: HtmlOptions): string;
  /** The scheme of a settings file's bytes (Tintwell.prefs or the Zanthic IDE's settings file). */
  readScheme(settings: Uint8Array | string): Scheme;
  /** The markdown-it plugin: md.use(markdownIt, options) colours fenced ```zanthic blocks. */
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
export const readScheme: Tintwell["readScheme"];
export const markdownIt: Tintwell["markdownIt"];
