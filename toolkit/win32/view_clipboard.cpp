// Copy from the Win32 view: plain text, "Rich Text Format" and "HTML Format" offered on the
// clipboard and made when a program asks for them; and text alone put there.
#include <algorithm>
#include <cstring>
#include <string_view>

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

// Opens the clipboard for owner; another program may hold it for a moment.
bool OpenClipboardOf(HWND owner) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(10);
    }
    return false;
}

}  // namespace

bool PutTextOnClipboard(const std::string& text) {
    if (!OpenClipboardOf(nullptr)) return false;
    EmptyClipboard();
    const std::u16string plain = ClipboardUtf8Text(text);
    Put(CF_UNICODETEXT, BlockOf(plain.data(), plain.size() * sizeof(char16_t), sizeof(char16_t)));
    CloseClipboard();
    return true;
}

bool OfferCopy(HWND owner, bool withMaker) {
    if (!OpenClipboardOf(owner)) return false;
    EmptyClipboard();
    // Null data: the owner makes each when it is asked for (delayed rendering).
    SetClipboardData(CF_UNICODETEXT, nullptr);
    if (withMaker) {
        SetClipboardData(RegisterClipboardFormatW(L"Rich Text Format"), nullptr);
        SetClipboardData(RegisterClipboardFormatW(L"HTML Format"), nullptr);
    }
    CloseClipboard();
    return true;
}

HANDLE RenderCopyFormat(UINT format, const ViewContent& content, std::size_t start, std::size_t end,
                        const CopyFormatMaker& maker) {
    end = std::min(end, content.Size());
    start = std::min(start, end);
    if (format == CF_UNICODETEXT) {
        const std::u16string plain = ClipboardPlainText(
            std::string_view(content.Text() + start, end - start), content.IsUtf8());
        return BlockOf(plain.data(), plain.size() * sizeof(char16_t), sizeof(char16_t));
    }
    if (!maker) return nullptr;
    if (format == RegisterClipboardFormatW(L"Rich Text Format")) {
        const std::string rtf = maker(CopyFormat::Rtf);
        return rtf.empty() ? nullptr : BlockOf(rtf.data(), rtf.size(), 1);
    }
    if (format == RegisterClipboardFormatW(L"HTML Format")) {
        const std::string html = maker(CopyFormat::Html);
        if (html.empty()) return nullptr;
        const std::string wrapped = ClipboardHtmlFormat(html, content.IsUtf8());
        return BlockOf(wrapped.data(), wrapped.size(), 1);
    }
    return nullptr;
}

}  // namespace tintwell
