// Printing the Win32 view's text through the system's print dialog, with the layout of the view
// on Linux (the font of the settings, the formats' colours, wrapped lines, a header with the
// name and "page / pages"), and writing the same pages as a PDF file with the toolkit's writer.
// windows.h (through the view's header) comes before the system headers that build on it.
#include "toolkit/win32/view_window.h"

#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "toolkit/text/pdf_writer.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tintwell {
namespace {

constexpr double kMarginMillimetres = 15;
constexpr int kHeaderPoints = 8;

int Lightness(COLORREF colour) {
    const int r = GetRValue(colour);
    const int g = GetGValue(colour);
    const int b = GetBValue(colour);
    return (std::max({r, g, b}) + std::min({r, g, b})) / 2;
}

// The dialog's title is the program's; the system's dialog has no field for it.
UINT_PTR CALLBACK PrintHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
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
    SheetLayout(const ViewState& view, const PrintSheet& sheet) {
        HDC dc = sheet.dc;
        dpiX = GetDeviceCaps(dc, LOGPIXELSX);
        dpiY = GetDeviceCaps(dc, LOGPIXELSY);
        const int marginX = static_cast<int>(std::lround(kMarginMillimetres / 25.4 * dpiX));
        const int marginY = static_cast<int>(std::lround(kMarginMillimetres / 25.4 * dpiY));
        left = marginX - sheet.offsetX;
        top = marginY - sheet.offsetY;
        width = std::max(1, sheet.paperWidth - 2 * marginX);
        const int height = std::max(1, sheet.paperHeight - 2 * marginY);
        view.MeasureFonts(dc, 1.0, fonts);
        LOGFONTW logical{};
        logical.lfHeight = -MulDiv(kHeaderPoints, dpiY, 72);
        lstrcpyW(logical.lfFaceName, L"Arial");
        headerFont = CreateFontIndirectW(&logical);
        const HGDIOBJ old = SelectObject(dc, headerFont);
        GetTextMetricsW(dc, &header);
        SelectObject(dc, old);
        headerHeight = header.tmHeight * 2;
        lineHeight = static_cast<int>(fonts.layout.lineHeight);
        rowsPerPage = std::max(1, (height - headerHeight) / lineHeight);
        pages = CountPrintedPages(view.Content(), fonts.layout, width, rowsPerPage);
    }
    ~SheetLayout() { DeleteObject(headerFont); }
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
};

}  // namespace

int CountSheetPages(const ViewState& view, const PrintSheet& sheet) {
    return SheetLayout(view, sheet).pages;
}

bool PrintPages(const ViewState& view, const PrintSheet& sheet, const std::wstring& name, int first,
                int last) {
    HDC dc = sheet.dc;
    const SheetLayout layout(view, sheet);
    const int pages = layout.pages;
    first = std::clamp(first, 1, pages);
    last = last > 0 ? std::clamp(last, first, pages) : pages;
    const int left = layout.left;
    const int top = layout.top;
    const int width = layout.width;

    // Light backgrounds give way to the paper; a dark one stays, or its text would not read.
    const auto background = static_cast<COLORREF>(view.background);
    const bool printBackground = Lightness(background) < 128;
    const COLORREF ink = printBackground ? RGB(224, 224, 224) : RGB(0, 0, 0);
    const COLORREF headerInk = printBackground ? RGB(200, 200, 200) : RGB(80, 80, 80);

    const HGDIOBJ oldFont = SelectObject(dc, layout.headerFont);
    bool ok = true;
    bool pageOpen = false;
    const auto startPage = [&](int page, bool firstPage) {
        if (sheet.paged) {
            if (!firstPage && EndPage(dc) <= 0) ok = false;
            pageOpen = StartPage(dc) > 0;
            if (!pageOpen) return false;
        }
        if (printBackground) {
            HBRUSH brush = CreateSolidBrush(background);
            const RECT paper{-sheet.offsetX, -sheet.offsetY, sheet.paperWidth - sheet.offsetX,
                             sheet.paperHeight - sheet.offsetY};
            FillRect(dc, &paper, brush);
            DeleteObject(brush);
        }
        SelectObject(dc, layout.headerFont);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, headerInk);
        SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
        const std::wstring number = std::to_wstring(page) + L" / " + std::to_wstring(pages);
        SIZE numberSize{};
        GetTextExtentPoint32W(dc, number.c_str(), static_cast<int>(number.size()), &numberSize);
        RECT nameBox{left, top, left + width - numberSize.cx - 4 * layout.header.tmAveCharWidth,
                     top + layout.header.tmHeight};
        // A long name loses its middle, so that both of its ends stay readable.
        std::wstring shown = name;
        shown.resize(shown.size() + 4);
        DrawTextW(dc, shown.data(), static_cast<int>(name.size()), &nameBox,
                  DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
        TextOutW(dc, left + width - numberSize.cx, top, number.c_str(),
                 static_cast<int>(number.size()));
        const int rule = top + layout.header.tmHeight * 13 / 10;
        HPEN pen = CreatePen(PS_SOLID, std::max(1, layout.dpiY / 150), headerInk);
        const HGDIOBJ oldPen = SelectObject(dc, pen);
        MoveToEx(dc, left, rule, nullptr);
        LineTo(dc, left + width, rule);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        return ok;
    };
    const auto row = [&](const ViewRow& r, int index) {
        const int y = top + layout.headerHeight + index * layout.lineHeight;
        const RECT clip{left, y, left + static_cast<int>(std::ceil(r.endX - r.startX)),
                        y + layout.lineHeight};
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
        view.PaintLines(dc, layout.fonts, clip, r.line, r.line + 1, y,
                        left - static_cast<int>(std::lround(r.startX)), {}, ink);
        RestoreDC(dc, saved);
        return true;
    };
    ok = ForEachPrintedRow(view.Content(), layout.fonts.layout, width, layout.rowsPerPage, first,
                           last, startPage, row) &&
         ok;
    if (pageOpen && EndPage(dc) <= 0) ok = false;
    SelectObject(dc, oldFont);
    return ok;
}

PrintResult PrintView(int number, const std::string& dialogTitle, const std::string& documentName) {
    ViewState* view = ViewOf(number);
    if (view == nullptr || !ToolkitReady()) return PrintResult::Failed;
    const std::wstring title = WideText(dialogTitle);
    PRINTDLGW settings{};
    settings.lStructSize = sizeof(settings);
    settings.hwndOwner = DialogOwner();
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
        outputFile = ModalRuns().back().file;
    }
    if (settings.hDevMode != nullptr) GlobalFree(settings.hDevMode);
    if (settings.hDevNames != nullptr) GlobalFree(settings.hDevNames);
    if (!chosen) {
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
    bool ok = StartDocW(dc, &document) > 0;
    if (ok) {
        const bool range = (settings.Flags & PD_PAGENUMS) != 0;
        PrintSheet sheet;
        sheet.dc = dc;
        sheet.paperWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
        sheet.paperHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
        sheet.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
        sheet.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
        ok = PrintPages(*view, sheet, name, range ? settings.nFromPage : 1,
                        range ? settings.nToPage : 0);
        if (ok) {
            ok = EndDoc(dc) > 0;
        } else {
            AbortDoc(dc);
        }
    }
    DeleteDC(dc);
    return ok ? PrintResult::Printed : PrintResult::Failed;
}

bool WriteViewPdf(int number, const std::string& documentName,
                  const std::function<bool(std::string_view)>& sink) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return false;
    PdfPageOptions options;
    // Letter where the user's measures are American, A4 elsewhere.
    wchar_t measure[4] = L"";
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 4) > 0 &&
        measure[0] == L'1') {
        options.paperWidth = 612;
        options.paperHeight = 792;
    }
    options.fontPoints = view->BasePoints();
    options.documentName = documentName;
    options.background = view->background;
    try {
        return WritePdfPages(view->Content(), options, sink);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace tintwell
