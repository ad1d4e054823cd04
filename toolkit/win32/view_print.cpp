// Printing the Win32 view's text through the system's print dialog, with the layout of the view
// on Linux (the font of the settings, the formats' colours, wrapped lines, a header with the
// name and "page / pages"), and writing the same pages as a PDF file with the toolkit's writer.
// windows.h (through the view's header) comes before the system headers that build on it.
#include "toolkit/win32/view_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "toolkit/text/pdf_writer.h"
#include "toolkit/text/view_gutter.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tintwell {
namespace {

constexpr double kMarginMillimetres = 15;
constexpr int kHeaderPoints = 8;

// The dialog's title is the program's; the system's dialog has no field for it.
UINT_PTR CALLBACK PrintHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    // For this message lParam points to the PRINTDLGW given to PrintDlgW. Its lCustData is the
    // title's characters, which PrintView keeps alive until the dialog returns.
    if (message == WM_INITDIALOG) {
        const auto* settings = reinterpret_cast<const PRINTDLGW*>(lParam);
        SetWindowTextW(dialog, reinterpret_cast<const wchar_t*>(settings->lCustData));
        if (!ModalRuns().empty()) ModalRuns().back().hwnd = dialog;
    }
    return 0;
}

// How the pages lie on a sheet: the margins measured from the paper's edge, the header's font,
// the rows of the text in the print's fonts.
struct SheetLayout {
    // Works out everything from the sheet's DC, in its pixels. The order matters: the page count
    // comes last, because it needs the fonts, the gutter, the range and the rows per page.
    SheetLayout(const ViewState& view, const PrintSheet& sheet) {
        HDC dc = sheet.dc;
        dpiX = GetDeviceCaps(dc, LOGPIXELSX);
        dpiY = GetDeviceCaps(dc, LOGPIXELSY);
        // At 600 dots per inch, 15 mm is 15 / 25.4 * 600, rounded to 354 pixels.
        const int marginX = static_cast<int>(std::lround(kMarginMillimetres / 25.4 * dpiX));
        const int marginY = static_cast<int>(std::lround(kMarginMillimetres / 25.4 * dpiY));
        // The DC's origin is the corner of the printable area, not of the paper. With a margin of
        // 354 and an offset of 100, left is 254, which lies 354 pixels from the paper's edge.
        left = marginX - sheet.offsetX;
        top = marginY - sheet.offsetY;
        width = std::max(1, sheet.paperWidth - 2 * marginX);
        const int height = std::max(1, sheet.paperHeight - 2 * marginY);
        view.MeasureFonts(dc, 1.0, fonts);
        to = view.Content().Size();
        if (sheet.options.selectionOnly && view.HasSelection()) {
            from = view.SelectionStart();
            to = view.SelectionEnd();
        }
        // The width follows the line count of the whole document even when only a selection is
        // printed, since the numbers printed are the document's own.
        if (view.LineNumbers()) {
            gutter =
                static_cast<int>(std::ceil(GutterWidth(fonts.layout, view.Content().LineCount())));
        }
        LOGFONTW logical{};
        // A negative height asks for the character height without internal leading: 8 points at
        // 600 dots per inch give -67.
        logical.lfHeight = -MulDiv(kHeaderPoints, dpiY, 72);
        lstrcpyW(logical.lfFaceName, L"Arial");
        headerFont = CreateFontIndirectW(&logical);
        const HGDIOBJ old = SelectObject(dc, headerFont);
        GetTextMetricsW(dc, &header);
        SelectObject(dc, old);
        // Room for two header rows: the name and page number in the first, the rule and a gap in
        // the second.
        headerHeight = header.tmHeight * 2;
        lineHeight = static_cast<int>(fonts.layout.lineHeight);
        // A row that would fit only in part goes to the next page: 6300 pixels less a header of
        // 150, in rows of 100, give 61. At least one row is kept, so that a tiny sheet still moves
        // the text on.
        rowsPerPage = std::max(1, (height - headerHeight) / lineHeight);
        pages = CountPrintedPages(view.Content(), fonts.layout, TextWidth(), from, to, rowsPerPage);
    }
    // The font must no longer be selected in the DC here; PrintPages puts the old font back before
    // each return that follows its selection.
    ~SheetLayout() { DeleteObject(headerFont); }
    // A copy would delete the same font a second time.
    SheetLayout(const SheetLayout&) = delete;
    SheetLayout& operator=(const SheetLayout&) = delete;

    int dpiX = 96, dpiY = 96;
    int left = 0, top = 0, width = 1;
    ViewFonts fonts;
    HFONT headerFont = nullptr;
    TEXTMETRICW header{};
    int headerHeight = 0;
    int lineHeight = 1;
    int rowsPerPage = 1;
    int pages = 1;
    std::size_t from = 0;  // the text printed
    std::size_t to = 0;
    int gutter = 0;  // the line numbers' room left of the text
    int TextWidth() const { return std::max(1, width - gutter); }
};

// The progress of a long job: a window with a bar of the pages done and Cancel, shown once the
// job has run for half a second. The program's windows are painted between pages and take no
// input meanwhile.
class PrintProgress {
  public:
    // An empty progressTitle turns the whole object off: no window is disabled, no modal run is
    // entered, and Page then returns true at once.
    PrintProgress(const PrintOptions& options, int pages) : options_(options), pages_(pages) {
        if (options_.progressTitle.empty()) return;
        started_ = GetTickCount64();
        painted_ = started_;
        for (auto& [number, record] : Toolkit().windows) {
            // Only windows enabled now are disabled and remembered, so one that was already
            // disabled, say by another dialog, stays so after the job.
            if (record.hwnd != nullptr && IsWindowEnabled(record.hwnd)) {
                EnableWindow(record.hwnd, FALSE);
                disabled_.push_back(record.hwnd);
            }
        }
        // The run is registered before any window exists. SetPages, Page and Show reach it as
        // ModalRuns().back(), which needs it to stay the innermost run.
        ModalRun run;
        run.kind = ModalKind::Progress;
        run.title = options_.progressTitle;
        run.text = options_.progressText;
        run.maximum = pages;
        scope_.emplace(std::move(run));
    }
    ~PrintProgress() {
        // The modal run ends after this body, when the member scope_ is destroyed.
        if (window_ != nullptr) DestroyWindow(window_);
        for (HWND hwnd : disabled_)
            EnableWindow(hwnd, TRUE);
    }
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    // The pages, once they are counted.
    void SetPages(int pages) {
        // Kept even while there is no window, because Show sets the bar's range from it.
        pages_ = pages;
        if (!scope_) return;
        ModalRuns().back().maximum = pages;
        if (window_ != nullptr) SendDlgItemMessageW(window_, kBar, PBM_SETRANGE32, 0, pages);
    }

    // After each page done; false once the user cancelled.
    bool Page(int done) {
        if (options_.progressTitle.empty()) return true;
        const ULONGLONG now = GetTickCount64();
        // Time is looked at only here, between pages, so one long page can delay the window beyond
        // the half second.
        if (window_ == nullptr && now - started_ >= kShowAfterMs) Show();
        ModalRuns().back().number = done;
        if (window_ != nullptr) {
            SendDlgItemMessageW(window_, kBar, PBM_SETPOS, static_cast<WPARAM>(done), 0);
        }
        // Messages are handled at most once in 30 ms, so that many quick pages don't spend their
        // time on it. This is also where a click on Cancel arrives, so cancelling takes effect at
        // the end of a page.
        if (now - painted_ >= kPaintEveryMs) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    // The quit message has been taken from the queue, so it is posted again for
                    // the outer message loop, and the job ends as cancelled.
                    PostQuitMessage(static_cast<int>(message.wParam));
                    cancelled_ = true;
                    break;
                }
                // IsDialogMessageW gives the window its keys, such as Tab and Escape; what it
                // doesn't take is dispatched as usual, which lets the program's windows paint.
                if (window_ == nullptr || !IsDialogMessageW(window_, &message)) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
            }
            painted_ = now;
        }
        return !cancelled_;
    }
    bool Cancelled() const { return cancelled_; }

  private:
    static constexpr ULONGLONG kShowAfterMs = 500;
    static constexpr ULONGLONG kPaintEveryMs = 30;
    static constexpr int kBar = 101;
    static constexpr int kText = 102;

    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            // The object's pointer comes with this message and is kept in the dialog. Messages
            // sent earlier find null there, hence the tests of self below.
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            return TRUE;
        }
        auto* self = reinterpret_cast<PrintProgress*>(GetWindowLongPtrW(dialog, DWLP_USER));
        // Escape arrives as IDCANCEL too. The window is only marked here and not destroyed; the
        // destructor does that, so window_ stays valid while Page uses it.
        if (self != nullptr && (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)) {
            self->cancelled_ = true;
            return TRUE;
        }
        if (self != nullptr && message == WM_CLOSE) {
            self->cancelled_ = true;
            return TRUE;
        }
        return FALSE;
    }

    void Show() {
        // A dialog template made here: the text, the bar and Cancel.
        std::vector<WORD> words;
        // Each item of a dialog template must begin on a 4-byte boundary, that is at an even count
        // of words: after 25 words one zero is added.
        auto align = [&words] {
            if (words.size() % 2 != 0) words.push_back(0);
        };
        auto add = [&words](const std::wstring& text) {
            words.insert(words.end(), text.begin(), text.end());
            words.push_back(0);
        };
        // Writes one control in the order the system reads it: style, extended style, place and
        // size in dialog units, id, class, text and the size of the creation data, here 0.
        auto item = [&](DWORD style, short x, short y, short cx, short cy, WORD id, WORD kind,
                        const std::wstring& className, const std::wstring& text) {
            align();
            const DWORD fullStyle = WS_CHILD | WS_VISIBLE | style;
            words.push_back(LOWORD(fullStyle));
            words.push_back(HIWORD(fullStyle));
            words.push_back(0);
            words.push_back(0);
            for (const short value : {x, y, cx, cy})
                words.push_back(static_cast<WORD>(value));
            words.push_back(id);
            // A predefined class is written as 0xFFFF and its number, another one by its name.
            if (kind != 0) {
                words.push_back(0xFFFF);
                words.push_back(kind);
            } else {
                add(className);
            }
            add(text);
            words.push_back(0);
        };
        // DS_SETFONT makes the system expect a point size and a face name after the title, as
        // added below; without the flag they would be read as part of the first item.
        const DWORD style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION |
                            WS_SYSMENU | WS_VISIBLE;
        words.push_back(LOWORD(style));
        words.push_back(HIWORD(style));
        words.push_back(0);
        words.push_back(0);
        // Must equal the number of item calls below, since the system reads that many.
        words.push_back(3);  // items
        for (const WORD value : {WORD{0}, WORD{0}, WORD{220}, WORD{70}})
            words.push_back(static_cast<WORD>(value));
        words.push_back(0);  // no menu
        words.push_back(0);  // the dialog class
        add(WideText(options_.progressTitle));
        words.push_back(9);
        add(L"MS Shell Dlg");
        item(SS_LEFT | SS_NOPREFIX, 8, 8, 204, 10, kText, 0x0082, {},
             WideText(options_.progressText));
        item(0, 8, 22, 204, 12, kBar, 0, PROGRESS_CLASSW, {});
        item(BS_DEFPUSHBUTTON | WS_TABSTOP, 162, 44, 50, 14, IDCANCEL, 0x0080, {}, CancelText());
        align();
        window_ = CreateDialogIndirectParamW(
            GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(words.data()),
            DialogOwner(), &DialogProc, reinterpret_cast<LPARAM>(this));
        // The job goes on without a window, and the next Page tries again because window_ is still
        // null.
        if (window_ == nullptr) return;
        // The count may have been set before the window existed, so the range is taken from pages_
        // now.
        SendDlgItemMessageW(window_, kBar, PBM_SETRANGE32, 0, pages_);
        ModalRuns().back().hwnd = window_;
    }

    // The toolkit's own word for the button, in its language.
    static std::wstring CancelText() {
        return PRIMARYLANGID(Toolkit().language) == LANG_GERMAN ? L"Abbrechen" : L"Cancel";
    }

    // Held by reference: the options must outlive this object.
    const PrintOptions& options_;
    int pages_;
    ULONGLONG started_ = 0;
    ULONGLONG painted_ = 0;
    HWND window_ = nullptr;
    bool cancelled_ = false;
    std::vector<HWND> disabled_;
    std::optional<ModalScope> scope_;
};

// The faces the PDF draws characters beyond Windows-1252 with, read from the system's fonts: the
// view's font and, for what it lacks, the fallback face, each in both weights.
class SystemFaces {
  public:
    explicit SystemFaces(const std::wstring& face) : names_{face, FallbackFace()} {}

    const TrueTypeFace* For(char32_t character, bool bold) {
        // The view's own face comes first, the fallback second. Glyph 0 is the font's "missing"
        // glyph and counts as not having the character; null means that neither face has it.
        for (std::size_t which = 0; which < 2; ++which) {
            const TrueTypeFace* face = Face(which, bold);
            if (face != nullptr && face->GlyphOf(character) != 0) return face;
        }
        return nullptr;
    }

  private:
    const TrueTypeFace* Face(std::size_t which, bool bold) {
        std::unique_ptr<TrueTypeFace>& face = faces_[which][bold ? 1 : 0];
        // Each face is read at its first use and once only. tried_ also remembers a failure, so a
        // font that can't be used isn't loaded again for every character. The pointers returned
        // belong to this object and last as long as it does.
        if (!tried_[which][bold ? 1 : 0]) {
            tried_[which][bold ? 1 : 0] = true;
            face = Load(names_[which], bold);
        }
        return face && face->Usable() ? face.get() : nullptr;
    }

    static std::unique_ptr<TrueTypeFace> Load(const std::wstring& name, bool bold) {
        if (name.empty()) return nullptr;
        LOGFONTW logical{};
        // The size has no effect on the result, as GetFontData reads the tables of the font file,
        // which are the same for every size.
        logical.lfHeight = -100;
        logical.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        logical.lfCharSet = DEFAULT_CHARSET;
        logical.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        // copy adds no terminating zero. The structure starts zeroed and the last place is left
        // out, so a name that is too long is cut and still ends in a zero.
        name.copy(logical.lfFaceName, LF_FACESIZE - 1);
        HFONT font = CreateFontIndirectW(&logical);
        HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, font);
        // The system's tags have their first letter in the lowest byte.
        const auto tables = [dc](std::uint32_t tag) {
            // Reverses the four bytes: "glyf", 0x676C7966, becomes 0x66796C67.
            const DWORD system =
                (tag >> 24) | ((tag >> 8) & 0xFF00) | ((tag << 8) & 0xFF0000) | (tag << 24);
            // The first call, without a buffer, only asks for the size; a table the font lacks
            // gives GDI_ERROR and so an empty string.
            const DWORD size = GetFontData(dc, system, 0, nullptr, 0);
            std::string table;
            if (size == GDI_ERROR || size == 0) return table;
            table.resize(size);
            // A table read only in part is dropped, so the caller gets a whole table or an empty
            // one.
            if (GetFontData(dc, system, 0, table.data(), size) != size) table.clear();
            return table;
        };
        // The reader works through dc, so the face is made while the font is still selected there.
        auto face = std::make_unique<TrueTypeFace>(tables, TextBytes(name));
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(font);
        return face;
    }

    // In these arrays the first index is 0 for the view's face and 1 for the fallback; the second
    // is 1 for bold.
    std::wstring names_[2];
    std::unique_ptr<TrueTypeFace> faces_[2][2];
    bool tried_[2][2] = {};
};

}  // namespace

int CountSheetPages(const ViewState& view, const PrintSheet& sheet) {
    // Uses the same layout as PrintPages, so both get the same number for the same view and sheet.
    return SheetLayout(view, sheet).pages;
}

PrintResult PrintPages(const ViewState& view, const PrintSheet& sheet, const std::wstring& name,
                       int first, int last) {
    HDC dc = sheet.dc;
    const SheetLayout layout(view, sheet);
    const int pages = layout.pages;
    // A last of 0 or less means up to the end. Of 10 pages, 8 to 0 prints 8 to 10, while 8 to 3
    // becomes page 8 alone, as last is never below first.
    first = std::clamp(first, 1, pages);
    last = last > 0 ? std::clamp(last, first, pages) : pages;
    // The progress counts the pages chosen, not all of them: 8 to 10 makes 3.
    PrintProgress progress(sheet.options, last - first + 1);
    int done = 0;
    const int left = layout.left;
    const int top = layout.top;
    const int width = layout.width;

    // Light backgrounds give way to the paper; a dark one stays, or its text would not read.
    const auto background = static_cast<COLORREF>(view.background);
    const PrintInks inks = PrintInksFor(view.background);
    const bool printBackground = inks.printBackground;
    const auto ink = static_cast<COLORREF>(inks.text);
    const auto headerInk = static_cast<COLORREF>(inks.header);

    const HGDIOBJ oldFont = SelectObject(dc, layout.headerFont);
    bool ok = true;
    bool pageOpen = false;
    // Finishes the page before, if there is one, and starts the next with its background and
    // header. False means that the user cancelled or the printer failed.
    const auto startPage = [&](int page, bool firstPage) {
        // The page just completed is reported before it is ended, so after a cancel no further
        // page is opened.
        if (!firstPage && !progress.Page(++done)) return false;
        if (sheet.paged) {
            // A failed EndPage is kept in ok, which is this function's answer below and part of
            // the final result.
            if (!firstPage && EndPage(dc) <= 0) ok = false;
            pageOpen = StartPage(dc) > 0;
            if (!pageOpen) return false;
        }
        if (printBackground) {
            HBRUSH brush = CreateSolidBrush(background);
            // Starts at minus the offset, so that the rectangle spans the paper and not only the
            // printable area: with an offset of 100 and a paper width of 4960 it runs from -100 to
            // 4860.
            const RECT paper{-sheet.offsetX, -sheet.offsetY, sheet.paperWidth - sheet.offsetX,
                             sheet.paperHeight - sheet.offsetY};
            FillRect(dc, &paper, brush);
            DeleteObject(brush);
        }
        // Set for every page, because the rows printed in between leave another font, colour and
        // alignment in the DC.
        SelectObject(dc, layout.headerFont);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, headerInk);
        SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
        const std::wstring number = std::to_wstring(page) + L" / " + std::to_wstring(pages);
        SIZE numberSize{};
        GetTextExtentPoint32W(dc, number.c_str(), static_cast<int>(number.size()), &numberSize);
        // Ends four average characters before the page number, so that a long name can't run into
        // it.
        RECT nameBox{left, top, left + width - numberSize.cx - 4 * layout.header.tmAveCharWidth,
                     top + layout.header.tmHeight};
        // A long name loses its middle, so that both of its ends stay readable.
        std::wstring shown = name;
        // With DT_MODIFYSTRING the system writes the shortened name back and may add up to four
        // characters, hence the extra room; the length passed is still the name's own.
        shown.resize(shown.size() + 4);
        DrawTextW(dc, shown.data(), static_cast<int>(name.size()), &nameBox,
                  DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
        TextOutW(dc, left + width - numberSize.cx, top, number.c_str(),
                 static_cast<int>(number.size()));
        const int rule = top + layout.header.tmHeight * 13 / 10;
        // The thickness follows the resolution: 4 pixels at 600 dots per inch. At 96 the division
        // gives 0, and the floor makes it 1.
        HPEN pen = CreatePen(PS_SOLID, std::max(1, layout.dpiY / 150), headerInk);
        const HGDIOBJ oldPen = SelectObject(dc, pen);
        MoveToEx(dc, left, rule, nullptr);
        LineTo(dc, left + width, rule);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        return ok;
    };
    const ViewContent& content = view.Content();
    // The ink is chosen for the ground that is really printed, which is white when the view's
    // background is left out.
    const COLORREF numberInk = static_cast<COLORREF>(
        GutterInk(printBackground ? view.background : std::uint32_t{0xFFFFFF}));
    const auto row = [&](const ViewRow& r, int index) {
        const int y = top + layout.headerHeight + index * layout.lineHeight;
        const int textLeft = left + layout.gutter;
        // A wrapped line has its number on its first row only. The second test covers a selection
        // that begins inside a line, whose first printed row is not the line's start.
        if (layout.gutter > 0 && (r.start == content.LineStart(r.line) || r.start == layout.from)) {
            // The line's number on its first row printed, right-aligned left of the text.
            SelectObject(dc, layout.fonts.byFormat.front());
            SetTextColor(dc, numberInk);
            SetTextAlign(dc, TA_BASELINE | TA_RIGHT | TA_NOUPDATECP);
            const std::wstring number = WideText(LineNumberText(r.line));
            // The right edge lies one space's width left of the text.
            TextOutW(dc, textLeft - static_cast<int>(layout.fonts.layout.advances.front()[' ']),
                     y + static_cast<int>(layout.fonts.layout.ascent), number.c_str(),
                     static_cast<int>(number.size()));
        }
        // The end is rounded up, so that a fraction of a pixel isn't cut from the last character.
        const RECT clip{textLeft, y, textLeft + static_cast<int>(std::ceil(r.endX - r.startX)),
                        y + layout.lineHeight};
        // A clip can only be narrowed by intersecting, so the DC is saved and restored around each
        // row; otherwise the next row, lying outside this one, would not show.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
        view.PaintRow(dc, layout.fonts, clip, r, y, textLeft, {}, ink);
        RestoreDC(dc, saved);
        return true;
    };
    // The call has to stand before "&& ok": startPage sets ok while it runs, and with the operands
    // turned round ok would be read too early and such a failure lost.
    ok = ForEachPrintedRow(content, layout.fonts.layout, layout.TextWidth(), layout.from, layout.to,
                           layout.rowsPerPage, first, last, startPage, row) &&
         ok;
    if (progress.Cancelled()) {
        // The document is given up here, so the caller needs no further call for a cancelled job.
        if (sheet.paged) AbortDoc(dc);
        SelectObject(dc, oldFont);
        return PrintResult::Cancelled;
    }
    // startPage ends only the pages before a new one, so the last page is ended here.
    if (pageOpen && EndPage(dc) <= 0) ok = false;
    SelectObject(dc, oldFont);
    return ok ? PrintResult::Printed : PrintResult::Failed;
}

PrintResult PrintView(int number, const std::string& dialogTitle, const std::string& documentName,
                      const PrintOptions& options) {
    ViewState* view = ViewOf(number);
    if (view == nullptr || !ToolkitReady()) return PrintResult::Failed;
    // Lives to the end of the function, because the dialog's hook reads its characters through
    // lCustData.
    const std::wstring title = WideText(dialogTitle);
    PRINTDLGW settings{};
    settings.lStructSize = sizeof(settings);
    settings.hwndOwner = DialogOwner();
    // PD_RETURNDC makes the dialog hand over a printer DC. Copies and collating are left to the
    // printer's driver, so the pages are sent once whatever number the user chose.
    settings.Flags =
        PD_RETURNDC | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE | PD_ENABLEPRINTHOOK;
    settings.nFromPage = 1;
    settings.nToPage = 1;
    settings.nMinPage = 1;
    settings.nMaxPage = 0xFFFF;
    settings.nCopies = 1;
    settings.lpfnPrintHook = &PrintHook;
    settings.lCustData = reinterpret_cast<LPARAM>(title.c_str());
    BOOL chosen = FALSE;
    std::string outputFile;  // where the testing seam had the printer print to
    {
        ModalRun run;
        run.kind = ModalKind::Print;
        run.title = dialogTitle;
        const ModalScope modal(run);
        chosen = PrintDlgW(&settings);
        // Must be read inside this block, while the dialog's run is still the innermost one.
        outputFile = ModalRuns().back().file;
    }
    // The dialog allocates these two blocks and leaves them to the caller. The DC already exists,
    // so they can go before printing, and they are freed after a cancel as well.
    if (settings.hDevMode != nullptr) GlobalFree(settings.hDevMode);
    if (settings.hDevNames != nullptr) GlobalFree(settings.hDevNames);
    if (!chosen) {
        // The dialog returns false both for Cancel and for an error; only an error leaves a code
        // other than 0.
        return CommDlgExtendedError() == 0 ? PrintResult::Cancelled : PrintResult::Failed;
    }
    HDC dc = settings.hDC;
    if (dc == nullptr) return PrintResult::Failed;
    const std::wstring name = WidePath(documentName);
    const std::wstring output = WidePath(outputFile);
    DOCINFOW document{};
    document.cbSize = sizeof(document);
    document.lpszDocName = name.c_str();
    if (!output.empty()) document.lpszOutput = output.c_str();
    PrintResult result = StartDocW(dc, &document) > 0 ? PrintResult::Printed : PrintResult::Failed;
    if (result == PrintResult::Printed) {
        const bool range = (settings.Flags & PD_PAGENUMS) != 0;
        PrintSheet sheet;
        sheet.dc = dc;
        sheet.paperWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
        sheet.paperHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
        sheet.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
        sheet.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
        sheet.options = options;
        // Without a page range chosen in the dialog, the last page is passed as 0, which
        // PrintPages takes as the end.
        result = PrintPages(*view, sheet, name, range ? settings.nFromPage : 1,
                            range ? settings.nToPage : 0);
        if (result == PrintResult::Printed) {
            if (EndDoc(dc) <= 0) result = PrintResult::Failed;
        } else if (result == PrintResult::Failed) {
            AbortDoc(dc);
        }
    }
    DeleteDC(dc);
    return result;
}

PrintResult WriteViewPdf(int number, const std::string& documentName,
                         const std::function<bool(std::string_view)>& sink,
                         const PrintOptions& options) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return PrintResult::Failed;
    PdfPageOptions pages;
    // Letter where the user's measures are American, A4 elsewhere.
    wchar_t measure[4] = L"";
    // The measure "1" stands for the American system. The size is in points: 8.5 by 11 inches,
    // times 72, makes 612 by 792.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 4) > 0 &&
        measure[0] == L'1') {
        pages.paperWidth = 612;
        pages.paperHeight = 792;
    }
    pages.fontPoints = view->BasePoints();
    pages.documentName = documentName;
    pages.background = view->background;
    if (options.selectionOnly && view->HasSelection()) {
        pages.from = view->SelectionStart();
        pages.to = view->SelectionEnd();
    }
    pages.lineNumbers = view->LineNumbers();
    // The callbacks below hold faces and progress by reference, so both are declared here, outside
    // the try block, and outlive the writing.
    SystemFaces faces(WideText(view->fontFace));
    pages.faceFor = [&faces](char32_t character, bool bold) { return faces.For(character, bold); };
    // The number of pages isn't known yet, so it starts at 0 and each report from the writer sets
    // it before its page is counted.
    PrintProgress progress(options, 0);
    pages.progress = [&](int done, int count) {
        progress.SetPages(count);
        return progress.Page(done);
    };
    try {
        const bool written = WritePdfPages(view->Content(), pages, sink);
        // Asked before written is looked at, so that stopping at the user's wish isn't reported as
        // a failure.
        if (progress.Cancelled()) return PrintResult::Cancelled;
        return written ? PrintResult::Printed : PrintResult::Failed;
    } catch (const std::bad_alloc&) {
        return PrintResult::Failed;
    }
}

}  // namespace tintwell
