// The view's copies on the clipboard: their texts made when a program asks for them.
#include <QGuiApplication>

#include "toolkit/qt/qt_toolkit.h"
#include "toolkit/qt/text_view.h"

namespace tintwell {
namespace {

const QString kPlain = QStringLiteral("text/plain");
const QString kHtml = QStringLiteral("text/html");
// Word processors look for RTF under the platform's own name for it.
QStringList RtfNames() {
    if (QGuiApplication::platformName() == QLatin1String("windows")) {
        return {QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\"")};
    }
    return {QStringLiteral("text/rtf"), QStringLiteral("text/richtext")};
}

}  // namespace

// Holds a share of the content and two offsets into it, so the text stays alive as long as this
// object does. An empty maker is allowed and leaves plain text as the one format.
ViewMimeData::ViewMimeData(std::shared_ptr<const ViewContent> content, std::size_t start,
                           std::size_t end, CopyFormatMaker maker)
    : content_(std::move(content)), start_(start), end_(end), maker_(std::move(maker)) {}

QStringList ViewMimeData::formats() const {
    QStringList names{kPlain};
    if (maker_) names << kHtml << RtfNames();
    return names;
}

// Asks formats(), so the two answers can't disagree.
bool ViewMimeData::hasFormat(const QString& mimeType) const {
    return formats().contains(mimeType);
}

QVariant ViewMimeData::retrieveData(const QString& mimeType, QMetaType /*type*/) const {
    if (mimeType == kPlain) {
        // The end is clamped first and the start against it, so the length below can't wrap round.
        // With 100 units of content, a range of 120 to 150 becomes 100 to 100, an empty text.
        const std::size_t end = std::min(end_, content_->Size());
        const std::size_t start = std::min(start_, end);
        return ShownQString(content_->Text() + start, end - start, content_->IsUtf8());
    }
    if (!maker_) return {};
    if (mimeType == kHtml) {
        // The maker runs anew at each request, as its result isn't kept; an empty one yields an
        // invalid QVariant.
        const std::string html = maker_(CopyFormat::Html);
        if (html.empty()) return {};
        return ShownQString(html.data(), html.size(), content_->IsUtf8());
    }
    if (RtfNames().contains(mimeType)) {
        const std::string rtf = maker_(CopyFormat::Rtf);
        if (rtf.empty()) return {};
        // RTF goes out as raw bytes, without the conversion to QString used for the other formats.
        return QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size()));
    }
    return {};
}

}  // namespace tintwell
