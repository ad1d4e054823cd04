// Bytes to UTF-16 and back through the Windows-1252 table, and the Qt string conversions.
#include <QFile>

#include <array>

#include "toolkit/toolkit_private.h"

namespace tintwell {
namespace {

// 0x80 to 0x9F; the five unassigned bytes keep their C1 code points so that they survive a round
// trip. Every other byte is its own Latin-1 code point.
constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The inverse of Windows1252Unit, with '?' for whatever has no byte. U+20AC is entry 0 and gives
// 0x80, while U+0080 is not in the table and gives '?'.
char ByteForUnit(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    for (std::size_t i = 0; i < kHighTable.size(); ++i) {
        if (kHighTable[i] == unit) return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

// For example, 0x93 takes entry 19, U+201C.
char16_t Windows1252Unit(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighTable[byte - 0x80] : static_cast<char16_t>(byte);
}

// Yields one unit per byte, so offsets are the same in both forms.
std::u16string Windows1252ToUtf16(const std::string& bytes) {
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The cast matters where char is signed: a byte from 0x80 up would otherwise be negative.
        text[i] = Windows1252Unit(static_cast<unsigned char>(bytes[i]));
    }
    return text;
}

// Loses what the table cannot show. The result is never longer than the input, but each surrogate
// pair shortens it by one, shifting later offsets.
std::string Utf16ToWindows1252(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        // A surrogate pair is one character beyond the table: one '?'.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Skips the low half too. An unpaired surrogate falls through to ByteForUnit, which
            // also gives '?'.
            ++i;
            bytes.push_back('?');
            continue;
        }
        bytes.push_back(ByteForUnit(unit));
    }
    return bytes;
}

// Goes by count, so zero bytes are converted like others and no terminator is needed. The string
// starts uninitialised because the loop writes every unit.
QString ToQString(const char* bytes, std::size_t count) {
    QString text(static_cast<qsizetype>(count), Qt::Uninitialized);
    QChar* out = text.data();
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = QChar(Windows1252Unit(static_cast<unsigned char>(bytes[i])));
    }
    return text;
}

QString ToQString(const std::string& bytes) {
    return ToQString(bytes.data(), bytes.size());
}

std::string FromQString(const QString& text) {
    return Utf16ToWindows1252(text.toStdU16String());
}

QString PathToQString(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string PathFromQString(const QString& path) {
    QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Red is in the lowest byte, then green, then blue: 0xFF8000 gives red 0, green 128, blue 255. The
// top byte is ignored.
QColor ToQColor(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

std::uint32_t FromQColor(const QColor& colour) {
    // Converted first because a QColor may be held in another model, such as HSV. Alpha is dropped
    // and the top byte stays 0.
    QColor rgb = colour.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | (static_cast<std::uint32_t>(rgb.green()) << 8) |
           (static_cast<std::uint32_t>(rgb.blue()) << 16);
}

}  // namespace tintwell
