// The read-only rich-text view: creation, colour and font, the RTF stream-in, which reads the
// text chunk by chunk into the view's compact storage, and what the program asks of the view:
// copy, selection, lines, place, zoom and the find bar.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

#include "toolkit/qt/find_bar.h"
#include "toolkit/qt/qt_toolkit.h"
#include "toolkit/qt/text_view.h"
#include "toolkit/text/rtf_stream.h"
#include "toolkit/text/utf8_text.h"
#include "toolkit/text/view_content.h"
#include "toolkit/text/view_stream.h"
#include "toolkit/toolkit_overloads.h"

namespace tintwell {
namespace {

// The kind check is what makes the cast valid, since numbers are shared by all kinds of control.
// The record holds a QPointer, so a frame destroyed along with its window gives null here although
// its record is still in the map.
ViewFrame* FrameOf(int number) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr || record->kind != ControlKind::RichTextView) return nullptr;
    return static_cast<ViewFrame*>(record->widget.data());
}

// Nearly every function below starts here or at BarOf and treats null as "no such view": setters
// then do nothing and getters return a neutral value.
TextView* ViewOf(int number) {
    ViewFrame* frame = FrameOf(number);
    return frame == nullptr ? nullptr : frame->View();
}

FindBar* BarOf(int number) {
    ViewFrame* frame = FrameOf(number);
    return frame == nullptr ? nullptr : frame->Bar();
}

}  // namespace

TextView* TextViewOf(int number) {
    return ViewOf(number);
}

// A number already in use is taken over, whatever kind of control had it. The client area is
// checked first, so a failed call leaves the earlier control as it was.
bool CreateRichTextView(int window, int number, int x, int y, int width, int height) {
    QWidget* client = ClientOf(window);
    if (client == nullptr) return false;
    auto& controls = Toolkit().controls;
    if (auto it = controls.find(number); it != controls.end()) {
        // The widget may be gone already; the pointer is then null and the delete does nothing.
        delete it->second.widget.data();
        controls.erase(it);
    }
    auto* frame = new ViewFrame(client);
    TextView* view = frame->View();
    // The callback captures the number by value, not the frame or the record, so it depends on
    // neither staying where it is. PostEventOnce keeps a run of changes from filling the FIFO:
    // while one ViewChanged for this number waits, further ones are dropped.
    view->changed = [number] { PostEventOnce({EventKind::ViewChanged, number}); };
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The selection stays visible when the view loses the focus.
    QPalette palette = view->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    view->setPalette(palette);
    // The frame carries the view and its find bar, so the geometry is set on it and not on the
    // view. Negative sizes become 0.
    frame->setGeometry(x, y, std::max(0, width), std::max(0, height));
    frame->show();

    ControlRecord record;
    record.kind = ControlKind::RichTextView;
    record.window = window;
    record.widget = frame;
    // Recording the palette's own base colour lets ViewBackground answer correctly before
    // SetViewBackground has been called.
    record.background = FromQColor(palette.color(QPalette::Base));
    controls[number] = record;
    return true;
}

void SetViewBackground(int number, std::uint32_t colour) {
    TextView* view = ViewOf(number);
    if (view == nullptr) return;
    QPalette palette = view->palette();
    // Qt picks the colour group by the widget's state, so a group left out would bring the old
    // background back when the view is disabled or its window inactive.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, ToQColor(colour));
    }
    view->setPalette(palette);
    // ViewOf has just found this control, so the record is there. The mask drops the byte that
    // ToQColor ignores: 0xFF102030 is stored as 0x102030, which keeps the record equal to the
    // colour shown.
    FindControl(number)->background = colour & 0xFFFFFF;
}

void SetViewFont(int number, const std::string& name, int points) {
    TextView* view = ViewOf(number);
    if (view == nullptr) return;
    QFont font(ToQString(name));
    // Qt accepts only sizes above zero, so 0 or less leaves the application's default size in
    // place.
    if (points > 0) font.setPointSize(points);
    font.setWeight(QFont::Normal);
    view->setFont(font);
}

namespace {

// The window's events for a moment, while the view is there.
AnswerEvents AnswerWhileThere(TextView* view) {
    // Processing events can run any handler, including one that destroys the view. The QPointer
    // notices that, and the false result tells the stream that the view is gone; the raw pointer
    // could not.
    return [guard = QPointer<TextView>(view)] {
        QCoreApplication::processEvents();
        return !guard.isNull();
    };
}

// The stream's place of a view's place, or null for none.
const StreamPlace* PlaceOf(const ViewPlace* place, StreamPlace& at) {
    // The result points into the caller's own StreamPlace, so that object has to outlive the
    // streaming call. Both callers declare it just before the call for this reason.
    if (place == nullptr) return nullptr;
    at = {place->topLine, place->left, place->anchor, place->caret};
    return &at;
}

}  // namespace

// The error is cleared before anything else, so a missing view or callback returns 0 with error 0,
// and a value left from an earlier stream is not mistaken for a new failure. A null place means
// that no place is passed on.
std::int64_t StreamInAt(int number, EditStream& stream, const ViewPlace* place) {
    stream.error = 0;
    TextView* view = ViewOf(number);
    if (view == nullptr || stream.callback == nullptr) return 0;
    // A text too large for memory is an error of the stream, not the end of the program; the
    // view shows what it read.
    try {
        StreamPlace at;
        return StreamCallbackInto(*view, stream.callback, stream.cookie, stream.error,
                                  PlaceOf(place, at), AnswerWhileThere(view));
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as error 1 with a count of 0, even if part of the text
        // had been read by then.
        stream.error = 1;
        return 0;
    }
}

// The result is an error code, not a count as in StreamInAt: a missing view or an empty writer
// gives 1, and otherwise the code comes from StreamWriterInto.
std::uint32_t StreamInWrittenAt(int number, const RtfWriter& write, const ViewPlace* place) {
    TextView* view = ViewOf(number);
    if (view == nullptr || !write) return 1;
    StreamPlace at;
    return StreamWriterInto(*view, write, PlaceOf(place, at), AnswerWhileThere(view));
}

std::string ViewText(int number) {
    TextView* view = ViewOf(number);
    if (view == nullptr) return {};
    const ViewContent& content = view->Content();
    return content.TextRange(0, content.Size());
}

// The result has one entry per byte of the content, not per character: entry i is the format at
// byte i. In a UTF-8 view, a character of two bytes therefore has two entries.
std::vector<ViewCharFormat> ViewFormats(int number) {
    std::vector<ViewCharFormat> formats;
    TextView* view = ViewOf(number);
    if (view == nullptr) return formats;
    const ViewContent& content = view->Content();
    formats.reserve(content.Size());
    for (std::size_t i = 0; i < content.Size(); ++i) {
        const RtfCharFormat& format = content.Format(content.FormatAt(i));
        // Text in the automatic colour is reported as 0, so callers cannot tell it from text
        // explicitly set to black.
        formats.push_back({format.autoColour ? 0 : format.colour, format.bold});
    }
    return formats;
}

// The colour comes from the control's record, not from the palette. The kind has to be checked
// because other controls have records too. A missing view gives 0, which is also black.
std::uint32_t ViewBackground(int number) {
    ControlRecord* record = FindControl(number);
    return record == nullptr || record->kind != ControlKind::RichTextView ? 0 : record->background;
}

std::string ViewFontName(int number) {
    TextView* view = ViewOf(number);
    return view == nullptr ? std::string() : FromQString(view->font().family());
}

// Qt gives -1 for a font whose size was set in pixels; 0 means there is no view.
int ViewFontPoints(int number) {
    TextView* view = ViewOf(number);
    return view == nullptr ? 0 : view->font().pointSize();
}

void SetViewCopyHandler(int number, ViewCopyHandler handler) {
    if (TextView* view = ViewOf(number)) view->copyHandler = std::move(handler);
}

void SetViewWordWrap(int number, bool wrap) {
    if (TextView* view = ViewOf(number)) view->SetWordWrap(wrap);
}

bool ViewIsUtf8(int number) {
    TextView* view = ViewOf(number);
    return view != nullptr && view->Content().IsUtf8();
}

// The end is clamped to the content first and the start to that end, so the unsigned difference
// cannot wrap. With 10 bytes, a range of 12 to 20 becomes 10 to 10, and 8 to 5 becomes 5 to 5;
// both give empty text.
std::u16string ViewShownText(int number, std::size_t start, std::size_t end) {
    TextView* view = ViewOf(number);
    if (view == nullptr) return {};
    const ViewContent& content = view->Content();
    end = std::min(end, content.Size());
    start = std::min(start, end);
    return ShownText(content.Text() + start, end - start, content.IsUtf8());
}

void SetViewCopyFormats(int number, ViewCopyFormats formats) {
    if (TextView* view = ViewOf(number)) view->copyFormats = std::move(formats);
}

void CopyViewSelection(int number) {
    if (TextView* view = ViewOf(number)) view->CopySelection();
}

void SelectAllInView(int number) {
    if (TextView* view = ViewOf(number)) view->SelectAll();
}

// The text is read as UTF-8 here, unlike the other strings of this interface that go through
// ToQString. True means the text was handed to Qt, which reports no result of its own.
bool PutTextOnClipboard(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return true;
}

void SelectInView(int number, std::size_t start, std::size_t end) {
    if (TextView* view = ViewOf(number)) view->Select(start, end);
}

std::size_t ViewSelectionStart(int number) {
    TextView* view = ViewOf(number);
    return view == nullptr ? 0 : view->SelectionStart();
}

std::size_t ViewSelectionEnd(int number) {
    TextView* view = ViewOf(number);
    return view == nullptr ? 0 : view->SelectionEnd();
}

std::size_t ViewLineCount(int number) {
    TextView* view = ViewOf(number);
    return view == nullptr ? 1 : view->Content().LineCount();
}

std::size_t ViewCaretLine(int number) {
    TextView* view = ViewOf(number);
    return view == nullptr ? 0 : view->Content().LineOf(view->Caret());
}

ViewCaretInfo ViewCaretInfoOf(int number) {
    TextView* view = ViewOf(number);
    if (view == nullptr) return {};
    const ViewContent& content = view->Content();
    // Caret and selection are byte positions, so the column and the selection's length go through
    // CountCharacters; subtracting positions would count a multi-byte character more than once.
    const std::size_t line = content.LineOf(view->Caret());
    return {line, CountCharacters(content, content.LineStart(line), view->Caret()),
            CountCharacters(content, view->SelectionStart(), view->SelectionEnd())};
}

void ShowViewLineNumbers(int number, bool shown) {
    if (TextView* view = ViewOf(number)) view->SetLineNumbers(shown);
}

int ViewGutterWidth(int number) {
    TextView* view = ViewOf(number);
    return view == nullptr ? 0 : static_cast<int>(view->GutterWidth());
}

void SetViewFollowsEnd(int number, bool follow) {
    if (TextView* view = ViewOf(number)) view->SetFollowEnd(follow);
}

std::size_t ViewTopLine(int number) {
    TextView* view = ViewOf(number);
    return view == nullptr ? 0 : view->TopLine();
}

void GoToViewLine(int number, std::size_t line) {
    TextView* view = ViewOf(number);
    if (view == nullptr) return;
    view->GoToLine(line);
    // The focus moves to the view so that the keys pressed next act on it, and not on the control
    // that asked for the jump.
    view->setFocus();
}

ViewPlace ViewPlaceOf(int number) {
    TextView* view = ViewOf(number);
    return view == nullptr ? ViewPlace{} : view->CurrentPlace();
}

void RestoreViewPlace(int number, const ViewPlace& place) {
    if (TextView* view = ViewOf(number)) view->RestorePlace(place);
}

void ZoomView(int number, int steps) {
    if (TextView* view = ViewOf(number)) view->ZoomBy(steps);
}

void ResetViewZoom(int number) {
    if (TextView* view = ViewOf(number)) view->ResetZoom();
}

int ViewZoomPercent(int number) {
    TextView* view = ViewOf(number);
    return view == nullptr ? 100 : view->ZoomPercent();
}

void SetFindBarTexts(int number, const FindBarTexts& texts) {
    if (FindBar* bar = BarOf(number)) bar->SetTexts(texts);
}

void ShowFindBar(int number) {
    if (FindBar* bar = BarOf(number)) bar->Open();
}

bool FindBarShown(int number) {
    FindBar* bar = BarOf(number);
    // The test is isHidden because isVisible is also false while the window itself is not shown; a
    // bar opened in such a window still counts as shown.
    return bar != nullptr && !bar->isHidden();
}

// The pattern arrives in Windows-1252. The UTF-16 overload further down takes characters that this
// table lacks.
void SetFindText(int number, const std::string& text, bool matchCase) {
    if (FindBar* bar = BarOf(number)) bar->SetPattern(ToQString(text), matchCase);
}

std::string FindText(int number) {
    FindBar* bar = BarOf(number);
    return bar == nullptr ? std::string() : FromQString(bar->Pattern());
}

bool FindInView(int number, bool forward) {
    FindBar* bar = BarOf(number);
    return bar != nullptr && bar->Find(forward);
}

FindCount ViewFindCount(int number) {
    FindBar* bar = BarOf(number);
    return bar == nullptr ? FindCount{} : bar->Count();
}

std::string FindBarStatus(int number) {
    FindBar* bar = BarOf(number);
    return bar == nullptr ? std::string() : FromQString(bar->Status());
}

}  // namespace tintwell

// ---- The view as tests work it ----

namespace tintwell {
namespace {

// Shift and Control are independent bits, so both can be set at once; other bits are ignored.
Qt::KeyboardModifiers QtModifiers(unsigned modifiers) {
    Qt::KeyboardModifiers qt = Qt::NoModifier;
    if ((modifiers & kShiftKey) != 0) qt |= Qt::ShiftModifier;
    if ((modifiers & kControlKey) != 0) qt |= Qt::ControlModifier;
    return qt;
}

int QtKey(ViewKey key) {
    switch (key) {
        case ViewKey::Left:
            return Qt::Key_Left;
        case ViewKey::Right:
            return Qt::Key_Right;
        case ViewKey::Up:
            return Qt::Key_Up;
        case ViewKey::Down:
            return Qt::Key_Down;
        case ViewKey::PageUp:
            return Qt::Key_PageUp;
        case ViewKey::PageDown:
            return Qt::Key_PageDown;
        case ViewKey::Home:
            return Qt::Key_Home;
        case ViewKey::End:
            return Qt::Key_End;
        case ViewKey::A:
            return Qt::Key_A;
        case ViewKey::C:
            return Qt::Key_C;
        case ViewKey::Enter:
            return Qt::Key_Return;
        case ViewKey::Escape:
            return Qt::Key_Escape;
    }
    // There is no default case, which lets compilers warn when a new ViewKey has no mapping. Only
    // a value outside the enumeration gets here.
    return 0;
}

// Pixels are stored row by row from the top left, so (x, y) is at y * width + x: in a picture 794
// wide, (10, 2) is entry 1598. The size is in image pixels, which on a scaled screen can exceed
// the widget's logical size.
ViewPicture PictureOf(const QImage& image) {
    ViewPicture picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) *
                           static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back(FromQColor(QColor(image.pixel(x, y))));
    }
    return picture;
}

// A4 at 96 pixels per inch.
QImage Sheet() {
    // A4 is 210 by 297 mm, so 210 / 25.4 * 96 is 793.7 and 297 / 25.4 * 96 is 1122.5, both rounded
    // up.
    QImage image(794, 1123, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so whatever the page painting leaves untouched would
    // otherwise be random.
    image.fill(Qt::white);
    return image;
}

}  // namespace

void PressViewKey(int number, ViewKey key, unsigned modifiers) {
    TextView* view = ViewOf(number);
    if (view == nullptr) return;
    QKeyEvent press(QEvent::KeyPress, QtKey(key), QtModifiers(modifiers));
    // sendEvent delivers the event before it returns, so the key's direct effect can be checked
    // right after the call, and the event can live on the stack.
    QApplication::sendEvent(view, &press);
}

void MouseInView(int number, ViewMouse action, int x, int y, unsigned modifiers) {
    TextView* view = ViewOf(number);
    if (view == nullptr) return;
    const QEvent::Type type = action == ViewMouse::Press     ? QEvent::MouseButtonPress
                              : action == ViewMouse::Move    ? QEvent::MouseMove
                              : action == ViewMouse::Release ? QEvent::MouseButtonRelease
                                                             : QEvent::MouseButtonDblClick;
    // Qt's buttons are the state after the event, so a release reports none held. A move reports
    // the left button held, which makes it a drag and not a hover.
    const Qt::MouseButtons held = action == ViewMouse::Release ? Qt::NoButton : Qt::LeftButton;
    const QPointF at(x, y);
    // A scroll area receives its mouse events through the viewport, so x and y count from the
    // viewport's corner, inside the frame and beside the scroll bars.
    QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, held,
                      QtModifiers(modifiers));
    QApplication::sendEvent(view->viewport(), &event);
}

void WheelInView(int number, int delta, unsigned modifiers) {
    TextView* view = ViewOf(number);
    if (view == nullptr) return;
    const QPointF at(20, 20);
    // The delta is Qt's angle in eighths of a degree, so 120 is one notch of a common wheel, and
    // positive values turn away from the user. The pixel delta stays empty, as with a plain wheel.
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                      Qt::NoButton, QtModifiers(modifiers), Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
}

ViewBox ViewCharBox(int number, std::size_t position) {
    TextView* view = ViewOf(number);
    if (view == nullptr) return {};
    const QRect cell = view->CellOf(position);
    return {cell.x(), cell.y(), cell.width(), cell.height()};
}

std::size_t ViewCaret(int number) {
    TextView* view = ViewOf(number);
    return view == nullptr ? 0 : view->Caret();
}

std::size_t ViewVisibleLines(int number) {
    TextView* view = ViewOf(number);
    return view == nullptr ? 0 : static_cast<std::size_t>(view->VisibleLines());
}

ViewScrollBar ViewScroll(int number, bool vertical) {
    TextView* view = ViewOf(number);
    if (view == nullptr) return {};
    const QScrollBar* bar = vertical ? view->verticalScrollBar() : view->horizontalScrollBar();
    return {bar->value(), bar->maximum(), bar->pageStep(), bar->singleStep()};
}

void ScrollViewTo(int number, long long topLine) {
    if (TextView* view = ViewOf(number)) view->ScrollToValue(topLine);
}

ViewPicture PaintedView(int number) {
    TextView* view = ViewOf(number);
    // Grabbing the viewport renders it anew, so the picture has neither frame nor scroll bars and
    // does not depend on other windows covering the view.
    return view == nullptr ? ViewPicture{} : PictureOf(view->viewport()->grab().toImage());
}

std::uint32_t ViewSelectionColour(int number) {
    TextView* view = ViewOf(number);
    return view == nullptr ? 0 : FromQColor(view->palette().color(QPalette::Highlight));
}

std::uint32_t ViewSearchMarkColour(int number) {
    TextView* view = ViewOf(number);
    return view == nullptr ? 0 : FromQColor(view->MarkColour());
}

std::size_t ViewPaints(int number) {
    TextView* view = ViewOf(number);
    return view == nullptr ? 0 : view->Paints();
}

// Returns the menu's entries without separators. The entry at index choose, counted from 0 in that
// list, is triggered; an index outside it, such as -1, only reads the menu.
std::vector<ViewMenuItem> ViewContextMenu(int number, int x, int y, int choose) {
    std::vector<ViewMenuItem> items;
    TextView* view = ViewOf(number);
    if (view == nullptr) return items;
    // The menu runs its own loop: it is read and answered from within it.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            // The list's size before the push is the current entry's index. For Copy, a separator,
            // Select all and Find, a choose of 2 picks Find, because the separator is not counted.
            if (static_cast<int>(items.size()) == choose) chosen = action;
            // Qt separates a shortcut shown in an action's text by a tab, so "Copy\tCtrl+C" is
            // listed as "Copy".
            items.push_back(
                {FromQString(action->text().section(u'\t', 0, 0)), action->isEnabled()});
        }
        // The menu has to be closed for its loop to end. The choice is triggered only after that,
        // so the popup is no longer open when the action runs.
        menu->close();
        if (chosen != nullptr) chosen->trigger();
    });
    const QPoint at(x, y);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    // This call returns once the menu's loop has ended. By then the timer's callback, which works
    // on this function's locals by reference, has filled the list.
    QApplication::sendEvent(view->viewport(), &event);
    return items;
}

int PrintedViewPages(int number) {
    TextView* view = ViewOf(number);
    if (view == nullptr) return 0;
    // The count depends on the device's size and metrics. PrintedViewPage paints on the same kind
    // of sheet, so page numbers agree between the two.
    QImage sheet = Sheet();
    return CountViewPages(*view, sheet);
}

ViewPicture PrintedViewPage(int number, int page, const std::string& documentName) {
    TextView* view = ViewOf(number);
    if (view == nullptr) return {};
    QImage sheet = Sheet();
    {
        // The inner scope destroys the painter, which ends the painting before the image is read.
        QPainter painter(&sheet);
        // First and last are the same page, so one sheet is enough. The name is converted as a
        // path, not as interface text.
        PaintViewPages(*view, painter, sheet, QRectF(sheet.rect()), PathToQString(documentName),
                       page, page, [] { return true; });
    }
    return PictureOf(sheet);
}

void TypeInFindField(int number, const std::string& text) {
    FindBar* bar = BarOf(number);
    if (bar == nullptr) return;
    // Each character goes in as its own key press with key code 0, since a line edit inserts the
    // event's text. The field thus changes step by step as in real typing, unlike SetFindText,
    // which sets the pattern at once.
    for (const QChar c : ToQString(text)) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(bar->Field(), &press);
    }
}

void TypeInFindField(int number, const std::u16string& text) {
    FindBar* bar = BarOf(number);
    if (bar == nullptr) return;
    // The loop goes by UTF-16 units, so a character outside the basic plane arrives as two
    // presses, one for each surrogate.
    for (const QChar c : QString::fromStdU16String(text)) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(bar->Field(), &press);
    }
}

void SetFindText(int number, const std::u16string& text, bool matchCase) {
    if (FindBar* bar = BarOf(number)) bar->SetPattern(QString::fromStdU16String(text), matchCase);
}

void PressFindFieldKey(int number, ViewKey key, unsigned modifiers) {
    FindBar* bar = BarOf(number);
    if (bar == nullptr) return;
    QKeyEvent press(QEvent::KeyPress, QtKey(key), QtModifiers(modifiers));
    QApplication::sendEvent(bar->Field(), &press);
}

void ClickMatchCase(int number) {
    // click() toggles the box and emits its signals as a user's click would; setting the state
    // directly would not emit clicked.
    if (FindBar* bar = BarOf(number)) bar->MatchCaseBox()->click();
}

}  // namespace tintwell
