// The character encoding a source's bytes are shown and written in: Windows-1252 or UTF-8,
// detected from the bytes or chosen. Classifying never looks at it: it works on the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/source_document.h"

namespace tintwell {

enum class TextEncoding { Windows1252, Utf8 };

// Automatic: UTF-8 for a text that begins with the UTF-8 byte-order mark, or that is valid UTF-8
// and holds at least one multi-byte sequence (plain ASCII stays Windows-1252, which shows it the
// same); Windows-1252 for everything else.
enum class EncodingChoice { Automatic, Utf8, Windows1252 };

// The byte-order mark of UTF-8, which a text editor does not show.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The length of the well-formed UTF-8 sequence at bytes (1 for ASCII; 2 to 4 with no overlong
// form, surrogate or code point beyond U+10FFFF), 0 when none starts there or it is cut short
// by size; codePoint receives its code point.
std::size_t Utf8SequenceAt(const std::uint8_t* bytes, std::size_t size, std::uint32_t& codePoint);

// The automatic choice for the bytes (see EncodingChoice).
TextEncoding DetectEncoding(const std::uint8_t* bytes, std::size_t size);

// The encoding of the document's text (its bytes before the final zero) under choice.
TextEncoding EncodingOf(const SourceDocument& document, EncodingChoice choice);

// How many bytes at the start of the text are no character of it: the byte-order mark of a UTF-8
// text, else none.
std::size_t HiddenPrefixLength(const std::uint8_t* bytes, std::size_t size, TextEncoding encoding);

// "UTF-8", "Windows-1252".
std::string_view EncodingName(TextEncoding encoding);

// The choice as the command line names it: "auto", "utf-8", "windows-1252" (letters in any
// case); nothing for another name.
std::optional<EncodingChoice> EncodingChoiceNamed(std::string_view name);

}  // namespace tintwell
