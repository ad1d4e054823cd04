// Copy from the Win32 view: plain text, "Rich Text Format" and "HTML Format" on the clipboard.
#include <cstring>

#include "toolkit/text/clipboard_formats.h"
#include "toolkit/toolkit.h"
#include "toolkit/win32/view_window.h"

namespace tintwell {
namespace {

// A movable global block holding bytes, then count zero bytes; null when memory is short.
HGLOBAL BlockOf(const void* data, std::size_t size, std::size_t zeros) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size + zeros);
    if (block == nullptr) return nullptr;
    void* place = GlobalLock(block);
    if (place == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(place, data, size);
    std::memset(static_cast<char*>(place) + size, 0, zeros);
    GlobalUnlock(block);
    return block;
}

// Hands block to the clipboard, which owns it from then on; frees it when refused.
void Put(UINT format, HGLOBAL block) {
    if (block != nullptr && SetClipboardData(format, block) == nullptr) GlobalFree(block);
}

}  // namespace

bool PutTextOnClipboard(const std::string& text) {
    bool opened = false;
    for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
        opened = OpenClipboard(nullptr) != 0;
        if (!opened) Sleep(10);
    }
    if (!opened) return false;
    EmptyClipboard();
    const std::u16string plain = ClipboardUtf8Text(text);
    Put(CF_UNICODETEXT, BlockOf(plain.data(), plain.size() * sizeof(char16_t), sizeof(char16_t)));
    CloseClipboard();
    return true;
}

bool PutOnClipboard(HWND owner, const std::string& text, const std::string& html,
                    const std::string& rtf) {
    // Another program may hold the clipboard for a moment.
    bool opened = false;
    for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
        opened = OpenClipboard(owner) != 0;
        if (!opened) Sleep(10);
    }
    if (!opened) return false;
    EmptyClipboard();
    const std::u16string plain = ClipboardPlainText(text);
    Put(CF_UNICODETEXT, BlockOf(plain.data(), plain.size() * sizeof(char16_t), sizeof(char16_t)));
    if (!rtf.empty()) {
        Put(RegisterClipboardFormatW(L"Rich Text Format"), BlockOf(rtf.data(), rtf.size(), 1));
    }
    if (!html.empty()) {
        const std::string format = ClipboardHtmlFormat(html);
        Put(RegisterClipboardFormatW(L"HTML Format"), BlockOf(format.data(), format.size(), 1));
    }
    CloseClipboard();
    return true;
}

}  // namespace tintwell
