// The HTML page of a classified document, writing it to a file, and its proposed name.
#include "document/html_export.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "document/text_fragment.h"
#include "platform/files.h"

namespace tintwell {
namespace {

using fragment_detail::Fragment;
using fragment_detail::kFragmentBlock;
using fragment_detail::MakeFragment;

// What each source byte becomes in the body: the bytes that would be read as markup become
// entities, every other byte stays itself.
constexpr std::array<Fragment, 256> MakeCharFragments() {
    std::array<Fragment, 256> fragments = fragment_detail::IdentityFragments();
    fragments['<'] = MakeFragment("&lt;");
    fragments['>'] = MakeFragment("&gt;");
    fragments['&'] = MakeFragment("&amp;");
    return fragments;
}
constexpr std::array<Fragment, 256> kCharFragments = MakeCharFragments();

// Every font tag has this length: "<font color=XXXXXX>".
constexpr std::size_t kFontTagSize = 19;
// The most one position can add: "</b>", a font tag and a character block.
constexpr std::size_t kMaxPerPosition = 4 + kFontTagSize + kFragmentBlock;
// Room asked for at a time; the file is written in pieces of kFileChunk, so the whole page is
// never held at once, and in memory the storage is made usable in steps of kGrowStep.
constexpr std::size_t kRoom = 4096;
constexpr std::size_t kFileChunk = std::size_t{1} << 20;
constexpr std::size_t kGrowStep = std::size_t{1} << 20;

// Collects the page either whole in memory or in pieces handed to a file. Writers take a raw
// pointer from Room and hand it back with Commit.
class PageOutput {
  public:
    PageOutput(std::ofstream* file, std::size_t estimate) : file_(file) {
        if (file_ != nullptr) {
            buffer_.resize(kFileChunk);
        } else {
            buffer_.reserve(estimate);
        }
    }
    // At least count bytes writable from the returned position up to End().
    char* Room(std::size_t count) {
        if (buffer_.size() - used_ < count) {
            if (file_ != nullptr) Flush();
            if (buffer_.size() - used_ < count) buffer_.resize(used_ + std::max(count, kGrowStep));
        }
        return buffer_.data() + used_;
    }
    char* End() { return buffer_.data() + buffer_.size(); }
    void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
    void Put(std::string_view bytes) {
        char* out = Room(bytes.size());
        std::memcpy(out, bytes.data(), bytes.size());
        Commit(out + bytes.size());
    }
    void Flush() {
        if (file_ != nullptr && used_ > 0) {
            file_->write(buffer_.data(), static_cast<std::streamsize>(used_));
        }
        used_ = 0;
    }
    std::string TakeText() {
        buffer_.resize(used_);
        used_ = 0;
        return std::move(buffer_);
    }

  private:
    std::ofstream* file_;
    std::string buffer_;
    std::size_t used_ = 0;
};

// The font name inside a double-quoted attribute.
std::string EscapeAttribute(std::string_view name) {
    std::string escaped;
    for (const char c : name) {
        switch (c) {
            case '"':
                escaped += "&quot;";
                break;
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            default:
                escaped += c;
                break;
        }
    }
    return escaped;
}

constexpr bool ClosesBold(std::uint8_t byte) {
    return byte == ' ' || byte == '\n' || byte == '\r';
}

void EmitPage(const SourceDocument& document, const ColourScheme& scheme, PageOutput& output) {
    output.Put("<body bgcolor=");
    output.Put(FormatHtmlColour(scheme.colours[0]));
    output.Put(">\r\n<pre><font face=\"");
    output.Put(EscapeAttribute(scheme.fontName));
    output.Put("\"size=2>");

    const std::size_t length = document.sourceBytes.empty() ? 0 : document.sourceBytes.size() - 1;
    const std::uint8_t* source = document.sourceBytes.data();
    const std::size_t styled = std::min(length, document.styleBytes.size());

    // Font tags per class, made once; a class number outside the table takes NormalText's colour.
    std::array<std::string, kStyleClassCount> fontTag;
    for (std::size_t c = 0; c < fontTag.size(); ++c) {
        fontTag[c] = "<font color=" + FormatHtmlColour(scheme.colours[c]) + ">";
    }

    enum class Bold { Undetermined, Off, On };
    Bold bold = Bold::Undetermined;
    bool anyColour = false;
    std::uint32_t lastColour = 0;
    char* out = output.Room(kRoom);
    char* limit = output.End() - kMaxPerPosition;
    for (std::size_t i = 0; i < length; ++i) {
        if (out > limit) {
            output.Commit(out);
            out = output.Room(kRoom);
            limit = output.End() - kMaxPerPosition;
        }
        const std::uint8_t byte = source[i];
        if (ClosesBold(byte)) {
            if (bold != Bold::Off) {
                std::memcpy(out, "</b>", 4);
                out += 4;
                bold = Bold::Off;
            }
        } else {
            const std::uint8_t style = i < styled ? document.styleBytes[i] : 0;
            if (IsBoldStyle(style)) {
                if (bold != Bold::On) {
                    std::memcpy(out, "<b>", 3);
                    out += 3;
                    bold = Bold::On;
                }
            } else if (bold != Bold::Off) {
                std::memcpy(out, "</b>", 4);
                out += 4;
                bold = Bold::Off;
            }
            std::size_t drawn = static_cast<std::size_t>(DrawnClassOf(style));
            if (drawn >= fontTag.size()) drawn = 1;
            // Only the three low bytes are shown, so only they decide whether a new tag is needed.
            const std::uint32_t colour = scheme.colours[drawn] & 0xFFFFFF;
            if (!anyColour || colour != lastColour) {
                std::memcpy(out, fontTag[drawn].data(), kFontTagSize);
                out += kFontTagSize;
                lastColour = colour;
                anyColour = true;
            }
        }
        const Fragment& character = kCharFragments[byte];
        std::memcpy(out, character.bytes, kFragmentBlock);
        out += character.size;
    }
    output.Commit(out);
    output.Put("</pre>");
}

}  // namespace

std::string FormatHtmlColour(std::uint32_t colour) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(6, '0');
    const int components[3] = {RedOf(colour), GreenOf(colour), BlueOf(colour)};
    for (std::size_t k = 0; k < 3; ++k) {
        text[2 * k] = kDigits[components[k] >> 4];
        text[2 * k + 1] = kDigits[components[k] & 15];
    }
    return text;
}

std::string BuildHtmlPage(const SourceDocument& document, const ColourScheme& scheme) {
    PageOutput output(nullptr, 3 * (document.sourceBytes.size() + 1) + 256);
    EmitPage(document, scheme, output);
    return output.TakeText();
}

bool WriteHtmlFile(const std::string& path, const SourceDocument& document,
                   const ColourScheme& scheme) {
    try {
        std::ofstream file(NativePath(path), std::ios::binary | std::ios::trunc);
        if (!file.is_open()) return false;
        PageOutput output(&file, 0);
        EmitPage(document, scheme, output);
        output.Flush();
        file.flush();
        const bool written = file.good();
        file.close();
        return written && !file.fail();
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

std::string ProposeHtmlName(const std::string& currentFile) {
    const std::string fileName = FilePart(currentFile);
    const std::size_t dot = fileName.rfind('.');
    const std::size_t extension = dot == std::string::npos ? 0 : fileName.size() - dot - 1;
    return currentFile.substr(0, currentFile.size() - extension) + "html";
}

}  // namespace tintwell
