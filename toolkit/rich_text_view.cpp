// The read-only rich-text view: creation, colour and font, and the RTF stream-in.
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "toolkit/rtf_reader.h"
#include "toolkit/toolkit_private.h"

namespace tintwell {
namespace {

// Gives the rest of the program its rich-text views by control number. A call finds the control's
// record, from it the frame, and from that the text view or the find bar; where the number names
// no such view, setters do nothing and queries return a neutral value. Streaming in builds a
// complete new content beside the shown one and swaps it in at the end. The background colour is
// kept in the record as well as in the palette, so both have to be changed together.
constexpr std::int32_t kStreamChunk = 64 * 1024;

QTextEdit* ViewOf(int number) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr || record->kind != ControlKind::RichTextView) return nullptr;
    return static_cast<QTextEdit*>(record->widget.data());
}

// Lines per paragraph block of the view's document. A block per line would cost Qt seconds for a
// large text; lines inside a block are broken by line separators and laid out together.
constexpr int kLinesPerBlock = 64;

QTextCharFormat QtFormat(const RtfCharFormat& format, const RtfContent& content,
                         const RtfCharFormat& base) {
    QTextCharFormat qt;
    if (!format.autoColour) qt.setForeground(ToQColor(format.colour));
    qt.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    // The document's font is the text's first font; others are named where they are used.
    if (format.halfPoints != base.halfPoints) qt.setFontPointSize(format.halfPoints / 2.0);
    if (format.font != base.font) {
        if (auto it = content.fontNames.find(format.font); it != content.fontNames.end()) {
            qt.setFontFamilies({ToQString(it->second)});
        }
    }
    return qt;
}

// Fills a fresh document in one go: the whole text with one insertion, then the colour and bold
// runs as the blocks' format ranges, which cost no restructuring of the document. The view is not
// involved until the document is complete.
QTextDocument* BuildDocument(const RtfContent& content, const QFont& viewFont, QObject* parent) {
    auto* document = new QTextDocument(parent);
    document->setUndoRedoEnabled(false);
    const RtfCharFormat base =
        content.formats.empty() ? RtfCharFormat{} : content.formats[content.runs.front().format];
    QFont font = viewFont;
    if (!content.formats.empty()) {
        if (auto it = content.fontNames.find(base.font); it != content.fontNames.end()) {
            font.setFamilies({ToQString(it->second)});
        }
        font.setPointSizeF(base.halfPoints / 2.0);
    }
    document->setDefaultFont(font);

    QString text(static_cast<qsizetype>(content.text.size()), Qt::Uninitialized);
    QChar* out = text.data();
    int lines = 0;
    for (std::size_t i = 0; i < content.text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(content.text[i]);
        if (byte == '\n' || byte == '\r') {
            out[i] = ++lines % kLinesPerBlock == 0 ? QChar(u'\n') : QChar(QChar::LineSeparator);
        } else {
            out[i] = QChar(Windows1252Unit(byte));
        }
    }
    QTextCursor(document).insertText(text);

    std::vector<QTextCharFormat> formats;
    formats.reserve(content.formats.size());
    for (const RtfCharFormat& format : content.formats) {
        formats.push_back(QtFormat(format, content, base));
    }
    std::size_t run = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Positions are those of the text: the block's separator is the line break it stood for.
        const std::size_t begin = static_cast<std::size_t>(block.position());
        const std::size_t end = begin + static_cast<std::size_t>(block.length());
        QList<QTextLayout::FormatRange> ranges;
        while (run < content.runs.size() && content.runs[run].start < end) {
            const RtfRun& r = content.runs[run];
            const std::size_t from = std::max(r.start, begin);
            const std::size_t to = std::min(r.start + r.length, end);
            if (to > from) {
                ranges.append({static_cast<int>(from - begin), static_cast<int>(to - from),
                               formats[r.format]});
            }
            if (r.start + r.length > end) break;
            ++run;
        }
        block.layout()->setFormats(ranges);
    }
    document->markContentsDirty(0, document->characterCount());
    return document;
}

// The format of every position of a block, its separator included.
void BlockFormats(const QTextBlock& block, std::vector<ViewCharFormat>& formats) {
    const std::size_t first = formats.size();
    formats.resize(first + static_cast<std::size_t>(block.length()), ViewCharFormat{0, false});
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        ViewCharFormat format{0, range.format.fontWeight() >= QFont::Bold};
        if (range.format.hasProperty(QTextFormat::ForegroundBrush)) {
            format.colour = FromQColor(range.format.foreground().color());
        }
        const std::size_t from = first + static_cast<std::size_t>(std::max(0, range.start));
        const std::size_t to =
            std::min(formats.size(), from + static_cast<std::size_t>(range.length));
        for (std::size_t i = from; i < to; ++i)
            formats[i] = format;
    }
}

}  // namespace

bool CreateRichTextView(int window, int number, int x, int y, int width, int height) {
    QWidget* client = ClientOf(window);
    if (client == nullptr) return false;
    auto& controls = Toolkit().controls;
    if (auto it = controls.find(number); it != controls.end()) {
        delete it->second.widget.data();
        controls.erase(it);
    }
    auto* view = new QTextEdit(client);
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setLineWrapMode(QTextEdit::NoWrap);
    view->setAcceptRichText(false);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    view->document()->setUndoRedoEnabled(false);
    // The selection stays visible when the view loses the focus.
    QPalette palette = view->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    view->setPalette(palette);
    view->setGeometry(x, y, std::max(0, width), std::max(0, height));
    view->show();

    ControlRecord record;
    record.kind = ControlKind::RichTextView;
    record.window = window;
    record.widget = view;
    record.background = FromQColor(palette.color(QPalette::Base));
    controls[number] = record;
    return true;
}

void SetViewBackground(int number, std::uint32_t colour) {
    QTextEdit* view = ViewOf(number);
    if (view == nullptr) return;
    QPalette palette = view->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, ToQColor(colour));
    }
    view->setPalette(palette);
    FindControl(number)->background = colour & 0xFFFFFF;
}

void SetViewFont(int number, const std::string& name, int points) {
    QTextEdit* view = ViewOf(number);
    if (view == nullptr) return;
    QFont font(ToQString(name));
    if (points > 0) font.setPointSize(std::min(points, 1000));
    font.setWeight(QFont::Normal);
    view->setFont(font);
    view->document()->setDefaultFont(font);
}

namespace {

std::int64_t StreamInUnguarded(int number, EditStream& stream) {
    stream.error = 0;
    QTextEdit* view = ViewOf(number);
    if (view == nullptr || stream.callback == nullptr) return 0;

    RtfReader reader;
    std::vector<std::uint8_t> buffer(kStreamChunk);
    std::int64_t taken = 0;
    while (!reader.Finished()) {
        std::int32_t count = 0;
        const std::uint32_t result =
            stream.callback(stream.cookie, buffer.data(), kStreamChunk, &count);
        if (result != 0) {
            stream.error = result;
            break;
        }
        // A count outside the buffer is read as what fits in it.
        count = std::clamp(count, 0, kStreamChunk);
        if (count == 0) break;
        taken +=
            static_cast<std::int64_t>(reader.Feed(buffer.data(), static_cast<std::size_t>(count)));
    }
    reader.Finish();

    // Whatever was read is shown, also when the stream ended early.
    QTextDocument* document = BuildDocument(reader.Content(), view->font(), view);
    // The view frees its own first document; the ones made here are freed here.
    QPointer<QTextDocument> previous = view->document();
    view->setDocument(document);
    if (previous != nullptr && previous->parent() == view) delete previous.data();
    view->moveCursor(QTextCursor::Start);
    return taken;
}

}  // namespace

std::int64_t StreamIn(int number, EditStream& stream) {
    // A text too large for memory is an error of the stream, not the end of the program; the
    // view keeps what it showed.
    try {
        return StreamInUnguarded(number, stream);
    } catch (const std::bad_alloc&) {
        // The new text was being built in a local object, which the exception has already
        // destroyed. The count returned is 0 even if chunks had been read.
        stream.error = 1;
        return 0;
    }
}

std::string ViewText(int number) {
    QTextEdit* view = ViewOf(number);
    if (view == nullptr) return {};
    std::string text;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        if (block != view->document()->begin()) text.push_back('\n');
        std::string line = FromQString(block.text());
        // Line separators inside a block come back as the '?' of an unmappable character.
        const QString blockText = block.text();
        for (qsizetype i = 0; i < blockText.size(); ++i) {
            if (blockText[i] == QChar::LineSeparator) line[static_cast<std::size_t>(i)] = '\n';
        }
        text += line;
    }
    return text;
}

std::vector<ViewCharFormat> ViewFormats(int number) {
    std::vector<ViewCharFormat> formats;
    QTextEdit* view = ViewOf(number);
    if (view == nullptr) return formats;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        BlockFormats(block, formats);
    }
    // The last block's separator is the document's end, not a character of the text.
    if (!formats.empty()) formats.pop_back();
    return formats;
}

std::uint32_t ViewBackground(int number) {
    ControlRecord* record = FindControl(number);
    // Answered from the record alone; the kind is tested here because FrameOf is not used.
    return record == nullptr || record->kind != ControlKind::RichTextView ? 0 : record->background;
}

std::string ViewFontName(int number) {
    QTextEdit* view = ViewOf(number);
    return view == nullptr ? std::string() : FromQString(view->font().family());
}

int ViewFontPoints(int number) {
    QTextEdit* view = ViewOf(number);
    return view == nullptr ? 0 : view->font().pointSize();
}

}  // namespace tintwell
