// Message boxes, the common dialogs (open, save, folder, colour, font) and the number dialog, on
// Win32.
// windows.h comes before the system headers that build on it.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cwctype>

#include "toolkit/text/message_text.h"
#include "toolkit/text/typed_number.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tintwell {

std::vector<ModalRun>& ModalRuns() {
    static std::vector<ModalRun> runs;
    return runs;
}

ModalScope::ModalScope(ModalRun run) {
    static std::uintptr_t lastSerial = 0;
    run.serial = ++lastSerial;
    ModalRuns().push_back(std::move(run));
}

ModalScope::~ModalScope() {
    ModalRuns().pop_back();
}

namespace {

// The colours the user defined in the colour dialog, kept while the program runs.
COLORREF customColours[16] = {};

// "Description|*.a;*.b|Other|*.*" as the common dialogs take it, with the patterns shown after
// each description; filters gets the entries as listed.
std::wstring DialogFilter(const std::string& filter, std::vector<std::string>& filters) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? bar : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::wstring result;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns;
        std::size_t from = 0;
        for (;;) {
            const std::size_t semicolon = parts[i + 1].find(';', from);
            std::string pattern = parts[i + 1].substr(
                from, semicolon == std::string::npos ? semicolon : semicolon - from);
            pattern.erase(0, pattern.find_first_not_of(' '));
            pattern.erase(pattern.find_last_not_of(' ') + 1);
            if (!pattern.empty()) patterns += (patterns.empty() ? "" : ";") + pattern;
            if (semicolon == std::string::npos) break;
            from = semicolon + 1;
        }
        if (patterns.empty()) continue;
        std::string description = parts[i];
        description.erase(0, description.find_first_not_of(' '));
        description.erase(description.find_last_not_of(' ') + 1);
        const std::string shown = description + " (" + patterns + ")";
        filters.push_back(shown);
        result += WideText(shown) + L'\0' + WideText(patterns) + L'\0';
    }
    return result + L'\0';
}

// The folder and name of path for a file dialog to start on.
void SplitStart(const std::wstring& path, std::wstring& folder, std::wstring& name) {
    if (path.empty()) return;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        folder = path;
        return;
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        name = path;
        return;
    }
    folder = path.substr(0, slash);
    name = path.substr(slash + 1);
    if (folder.empty()) folder = path.substr(0, 1);
}

// Notes the dialog's window for the testing seam once the dialog is up.
UINT_PTR CALLBACK NoteDialogWindow(HWND hwnd, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    if (message == WM_INITDIALOG && !ModalRuns().empty()) {
        // The explorer-style file dialogs hand their hook a child of the real dialog.
        const ModalKind kind = ModalRuns().back().kind;
        const bool file = kind == ModalKind::OpenFile || kind == ModalKind::SaveFile;
        ModalRuns().back().hwnd = file ? GetParent(hwnd) : hwnd;
    }
    return 0;
}

std::string RunFileDialog(ModalKind kind, const std::string& title, const std::string& filter,
                          const std::string& start) {
    if (!ToolkitReady()) return {};
    ModalRun run;
    run.kind = kind;
    run.title = title;
    const std::wstring wideFilter = DialogFilter(filter, run.filters);
    std::wstring folder;
    std::wstring name;
    SplitStart(WidePath(start), folder, name);
    folder = FullPathOf(folder);
    run.folder = PathBytes(folder);
    if (!name.empty()) run.file = PathBytes(folder.empty() ? name : folder + L"\\" + name);
    std::wstring buffer(32768, L'\0');
    std::copy_n(name.begin(), std::min(name.size(), buffer.size() - 1), buffer.begin());
    const std::wstring wideTitle = WideText(title);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = DialogOwner();
    dialog.lpstrFilter = wideFilter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = wideTitle.c_str();
    // The working directory stays as it is: the program's relative paths are resolved against
    // it. A name that does not exist is passed on, so that the caller can report it; the caller
    // replaces an existing file without a further question and adds no extension.
    dialog.Flags =
        OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLESIZING | OFN_ENABLEHOOK;
    dialog.lpfnHook = NoteDialogWindow;
    const ModalScope scope(run);
    const BOOL chosen =
        kind == ModalKind::OpenFile ? GetOpenFileNameW(&dialog) : GetSaveFileNameW(&dialog);
    if (!chosen) return {};
    return PathBytes(buffer.c_str());
}

int CALLBACK FolderDialogEvent(HWND hwnd, UINT message, LPARAM lParam, LPARAM data) {
    if (ModalRuns().empty()) return 0;
    if (message == BFFM_INITIALIZED) {
        ModalRuns().back().hwnd = hwnd;
        // The title on the dialog's caption too, not only above its tree.
        SetWindowTextW(hwnd, reinterpret_cast<const wchar_t*>(data));
    } else if (message == BFFM_SELCHANGED) {
        // The folder chosen at the moment, as the dialog shows it.
        wchar_t path[MAX_PATH] = {};
        const bool named =
            SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path) != FALSE;
        ModalRuns().back().folder = named ? PathBytes(path) : std::string();
    }
    return 0;
}

// The face that text in the named font shows in on this system.
std::wstring ResolvedFace(const LOGFONTW& font) {
    HDC dc = GetDC(nullptr);
    HFONT handle = CreateFontIndirectW(&font);
    HGDIOBJ old = SelectObject(dc, handle);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    DeleteObject(handle);
    ReleaseDC(nullptr, dc);
    return face;
}

bool SameFace(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// ---- The number dialog, from a template in memory ----

constexpr int kNumberField = kNumberDialogField;
constexpr int kNumberArrows = 101;
constexpr int kNumberLabel = 102;

struct NumberDialog {
    std::wstring label;
    std::int64_t minimum;
    std::int64_t maximum;
    std::int64_t value;
};

// A dialog template: header, then items, each aligned to a DWORD.
class DialogTemplate {
  public:
    DialogTemplate(const std::wstring& title, short width, short height) {
        DLGTEMPLATE head{};
        head.style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        head.cx = width;
        head.cy = height;
        Append(&head, sizeof(head));
        Word(0);  // no menu
        Word(0);  // the standard class
        Text(title);
        Word(9);  // the font's size, then its face
        Text(L"MS Shell Dlg");
        countAt_ = offsetof(DLGTEMPLATE, cdit);
    }
    void Item(DWORD style, short x, short y, short width, short height, WORD id, WORD type,
              const std::wstring& text) {
        Align();
        DLGITEMTEMPLATE item{};
        item.style = style | WS_CHILD | WS_VISIBLE;
        item.x = x;
        item.y = y;
        item.cx = width;
        item.cy = height;
        item.id = id;
        Append(&item, sizeof(item));
        Word(0xFFFF);
        Word(type);
        Text(text);
        Word(0);  // no creation data
        ++count_;
        std::copy_n(reinterpret_cast<const std::uint8_t*>(&count_), sizeof(count_),
                    bytes_.begin() + static_cast<std::ptrdiff_t>(countAt_));
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

  private:
    void Append(const void* data, std::size_t size) {
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), begin, begin + size);
    }
    void Word(WORD value) { Append(&value, sizeof(value)); }
    void Text(const std::wstring& text) {
        Append(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    }
    void Align() {
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(0);
    }

    std::vector<std::uint8_t> bytes_;
    std::size_t countAt_ = 0;
    WORD count_ = 0;
};

std::int64_t FieldNumber(HWND dialog, const NumberDialog& number) {
    return NumberInField(dialog, number.minimum, number.maximum, number.value);
}

void SetFieldNumber(HWND dialog, std::int64_t value) {
    SetDlgItemTextW(dialog, kNumberField, std::to_wstring(value).c_str());
}

INT_PTR CALLBACK NumberDialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* number = reinterpret_cast<NumberDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
            number = reinterpret_cast<NumberDialog*>(lParam);
            if (!ModalRuns().empty()) ModalRuns().back().hwnd = hwnd;
            // The arrows step the field's number themselves (UDN_DELTAPOS): the control's own
            // numbers are 32 bits, and a line may lie beyond them.
            HWND arrows = CreateWindowExW(
                0, UPDOWN_CLASSW, nullptr,
                WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0, 0,
                0, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kNumberArrows)),
                Toolkit().instance, nullptr);
            SendMessageW(arrows, UDM_SETBUDDY,
                         reinterpret_cast<WPARAM>(GetDlgItem(hwnd, kNumberField)), 0);
            SendMessageW(arrows, UDM_SETRANGE32, 0, 2);
            SendMessageW(arrows, UDM_SETPOS32, 0, 1);
            SetFieldNumber(hwnd, number->value);
            SendDlgItemMessageW(hwnd, kNumberField, EM_SETSEL, 0, -1);
            SetFocus(GetDlgItem(hwnd, kNumberField));
            return FALSE;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->idFrom != kNumberArrows || header->code != UDN_DELTAPOS) break;
            const auto* step = reinterpret_cast<const NMUPDOWN*>(lParam);
            const std::int64_t now = FieldNumber(hwnd, *number);
            const std::int64_t next = step->iDelta > 0 ? (now < number->maximum ? now + 1 : now)
                                                       : (now > number->minimum ? now - 1 : now);
            SetFieldNumber(hwnd, next);
            // The control's own position stays in the middle of its range.
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                // A number beyond the range is taken as its nearest end.
                number->value = FieldNumber(hwnd, *number);
                EndDialog(hwnd, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(hwnd, IDCANCEL);
                return TRUE;
            }
            break;
        default:
            break;
    }
    return FALSE;
}

UINT MessageIconFlags(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error:
            return MB_ICONERROR;
        case MessageIcon::Question:
            return MB_ICONQUESTION;
        case MessageIcon::None:
            break;
    }
    return 0;
}

int RunMessageBox(const std::string& title, const std::string& text, MessageIcon icon, bool yesNo) {
    ModalRun run;
    run.kind = ModalKind::MessageBox;
    run.title = BoundedMessageText(title);
    run.text = BoundedMessageText(text);
    run.icon = icon;
    run.yesNo = yesNo;
    const ModalScope scope(run);
    // The buttons speak the toolkit's language where the system has it.
    return MessageBoxExW(
        DialogOwner(), WideText(text).c_str(), WideText(title).c_str(),
        (yesNo ? MB_YESNO | MB_DEFBUTTON1 : MB_OK) | MessageIconFlags(icon) | MB_APPLMODAL,
        Toolkit().language);
}

}  // namespace

void ShowMessageBox(const std::string& title, const std::string& text, MessageIcon icon) {
    if (!ToolkitReady()) return;
    RunMessageBox(title, text, icon, false);
}

bool AskYesNo(const std::string& title, const std::string& text) {
    if (!ToolkitReady()) return false;
    return RunMessageBox(title, text, MessageIcon::Question, true) == IDYES;
}

std::string ChooseFolder(const std::string& title) {
    if (!ToolkitReady()) return {};
    ModalRun run;
    run.kind = ModalKind::Folder;
    run.title = title;
    const std::wstring wideTitle = WideText(title);
    BROWSEINFOW browse{};
    browse.hwndOwner = DialogOwner();
    browse.lpszTitle = wideTitle.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    browse.lpfn = FolderDialogEvent;
    browse.lParam = reinterpret_cast<LPARAM>(wideTitle.c_str());
    const ModalScope scope(run);
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    if (chosen == nullptr) return {};
    std::wstring path(32768, L'\0');
    const bool named = SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()),
                                             GPFIDL_DEFAULT) != FALSE;
    CoTaskMemFree(chosen);
    if (!named) return {};
    path.resize(std::wcslen(path.c_str()));
    if (path.empty()) return {};
    if (path.back() != L'\\' && path.back() != L'/') path += L'\\';
    return PathBytes(path);
}

std::string ChooseOpenFile(const std::string& title, const std::string& filter,
                           const std::string& start) {
    return RunFileDialog(ModalKind::OpenFile, title, filter, start);
}

std::string ChooseSaveFile(const std::string& title, const std::string& proposed,
                           const std::string& filter) {
    return RunFileDialog(ModalKind::SaveFile, title, filter, proposed);
}

std::int64_t ChooseColour(std::uint32_t preset) {
    if (!ToolkitReady()) return -1;
    ModalRun run;
    run.kind = ModalKind::Colour;
    run.colour = preset & 0xFFFFFF;
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = DialogOwner();
    dialog.rgbResult = ToColorRef(preset);
    dialog.lpCustColors = customColours;
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR | CC_ENABLEHOOK;
    dialog.lpfnHook = NoteDialogWindow;
    const ModalScope scope(run);
    if (!ChooseColorW(&dialog)) return -1;
    return static_cast<std::int64_t>(dialog.rgbResult & 0xFFFFFF);
}

bool ChooseFont(const std::string& presetName, int presetPoints, std::string& name,
                int& sizeTenths) {
    if (!ToolkitReady()) return false;
    HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    LOGFONTW font{};
    const std::wstring wideName = WideText(presetName);
    wcsncpy(font.lfFaceName, wideName.c_str(), LF_FACESIZE - 1);
    font.lfHeight = -MulDiv(std::max(presetPoints, 1), pixelsPerInch, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    // The dialog lists faces, and a name may stand for a face of another name: it starts on the
    // face the name stands for, as text shows in it.
    const std::wstring face = ResolvedFace(font);
    if (!face.empty()) wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);

    ModalRun run;
    run.kind = ModalKind::Font;
    run.fontFace = TextBytes(face.empty() ? wideName : face);
    run.fontPoints = presetPoints;
    CHOOSEFONTW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = DialogOwner();
    dialog.lpLogFont = &font;
    dialog.iPointSize = presetPoints * 10;
    // Only the face and the size are taken: no effects, no choice of writing system.
    dialog.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_NOSCRIPTSEL | CF_ENABLEHOOK;
    dialog.lpfnHook = NoteDialogWindow;
    const ModalScope scope(run);
    if (!ChooseFontW(&dialog)) return false;
    const std::wstring chosen = font.lfFaceName;
    // The face left as it was keeps the name it was given, alias or not.
    name = SameFace(chosen, face) ? presetName : TextBytes(chosen);
    sizeTenths = dialog.iPointSize;
    return true;
}

bool AskNumber(const std::string& title, const std::string& label, std::int64_t minimum,
               std::int64_t maximum, std::int64_t& value) {
    if (!ToolkitReady()) return false;
    maximum = std::max(minimum, maximum);
    NumberDialog number{WideText(label), minimum, maximum, std::clamp(value, minimum, maximum)};
    DialogTemplate form(WideText(title), 180, 62);
    form.Item(SS_LEFT | SS_NOPREFIX, 7, 7, 166, 10, kNumberLabel, 0x0082, number.label);
    // Digits only, unless the range holds negative numbers.
    form.Item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | (minimum >= 0 ? ES_NUMBER : 0), 7, 20, 166,
              13, kNumberField, 0x0081, L"");
    form.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, 69, 41, 50, 14, IDOK, 0x0080, L"OK");
    form.Item(WS_TABSTOP | BS_PUSHBUTTON, 123, 41, 50, 14, IDCANCEL, 0x0080, L"Cancel");
    ModalRun run;
    run.kind = ModalKind::Number;
    run.title = title;
    run.text = label;
    run.number = number.value;
    run.minimum = minimum;
    run.maximum = maximum;
    const ModalScope scope(run);
    // The arrows beside the field are made with the dialog, a common control by its class.
    const INT_PTR result =
        DialogBoxIndirectParamW(Toolkit().instance, form.Get(), DialogOwner(),
                                NumberDialogProcedure, reinterpret_cast<LPARAM>(&number));
    if (result != IDOK) return false;
    value = number.value;
    return true;
}

bool AskNumber(const std::string& title, const std::string& label, int minimum, int maximum,
               int& value) {
    std::int64_t wide = value;
    if (!AskNumber(title, label, std::int64_t{minimum}, std::int64_t{maximum}, wide)) return false;
    value = static_cast<int>(wide);
    return true;
}

std::int64_t NumberInField(HWND dialog, std::int64_t minimum, std::int64_t maximum,
                           std::int64_t fallback) {
    return TypedNumber(TextBytes(WindowTextOf(GetDlgItem(dialog, kNumberField))), minimum, maximum,
                       fallback);
}

}  // namespace tintwell
