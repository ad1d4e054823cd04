// The Qt string conversions: interface text through the Windows-1252 table, paths through the
// file system's encoding, and colours.
#include <QFile>

#include "toolkit/qt/qt_toolkit.h"
#include "toolkit/text/utf8_text.h"

namespace tintwell {

// Each byte becomes exactly one QChar, so the loop fills every slot of the string that starts out
// uninitialised. Interface text is Windows-1252; paths go through PathToQString instead.
QString ToQString(const char* bytes, std::size_t count) {
    QString text(static_cast<qsizetype>(count), Qt::Uninitialized);
    QChar* out = text.data();
    for (std::size_t i = 0; i < count; ++i) {
        // Where char is signed, byte 0xE9 would reach the table as -23; the cast makes it 233.
        out[i] = QChar(Windows1252Unit(static_cast<unsigned char>(bytes[i])));
    }
    return text;
}

QString ShownQString(const char* bytes, std::size_t count, bool utf8) {
    if (!utf8) return ToQString(bytes, count);
    const std::u16string units = ShownText(bytes, count, true);
    // QString copies the units here, so the result does not depend on the local buffer after the
    // return.
    return QString(reinterpret_cast<const QChar*>(units.data()),
                   static_cast<qsizetype>(units.size()));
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

// Red is the lowest byte: 0xFF8040 gives red 64, green 128 and blue 255. Bits above the low 24 are
// ignored, and FromQColor leaves them 0.
QColor ToQColor(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

std::uint32_t FromQColor(const QColor& colour) {
    QColor rgb = colour.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | (static_cast<std::uint32_t>(rgb.green()) << 8) |
           (static_cast<std::uint32_t>(rgb.blue()) << 16);
}

}  // namespace tintwell
