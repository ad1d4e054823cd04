// The find bar and the frame that holds it under the text view.
#include "toolkit/qt/find_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "toolkit/qt/qt_toolkit.h"
#include "toolkit/qt/text_view.h"
#include "toolkit/text/find_steps.h"
#include "toolkit/text/utf8_text.h"

namespace tintwell {
namespace {

// The field turns this colour while nothing matches, as browsers show it.
const QColor kNotFoundBackground(255, 210, 210);

// The buttons take no focus, so a click on one of them leaves the caret in the field and typing
// can go on.
QToolButton* ToolButton(QWidget* parent, QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

FindBar::FindBar(TextView* view, QWidget* parent)
    : QWidget(parent),
      view_(view),
      label_(new QLabel(this)),
      field_(new QLineEdit(this)),
      previous_(ToolButton(this, QStyle::SP_ArrowUp)),
      next_(ToolButton(this, QStyle::SP_ArrowDown)),
      matchCase_(new QCheckBox(this)),
      status_(new QLabel(this)),
      close_(ToolButton(this, QStyle::SP_TitleBarCloseButton)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(label_);
    layout->addWidget(field_, 1);
    layout->addWidget(previous_);
    layout->addWidget(next_);
    layout->addWidget(matchCase_);
    layout->addWidget(status_, 1);
    layout->addWidget(close_);
    label_->setBuddy(field_);
    field_->setClearButtonEnabled(true);
    // The filter sees a key before the field does, which is what lets eventFilter take Return and
    // Escape for the bar.
    field_->installEventFilter(this);
    matchCase_->setFocusPolicy(Qt::TabFocus);
    // The close button's tool tip is Qt's own word, so that its translations apply.
    close_->setToolTip(QCoreApplication::translate("QPlatformTheme", "Close"));

    // textEdited comes only from the user's typing, not from setText, so Open and SetPattern start
    // the search themselves after they fill the field.
    QObject::connect(field_, &QLineEdit::textEdited, this, [this] { SearchAsTyped(); });
    QObject::connect(matchCase_, &QCheckBox::toggled, this, [this] { SearchAsTyped(); });
    QObject::connect(next_, &QToolButton::clicked, this, [this] { Find(true); });
    QObject::connect(previous_, &QToolButton::clicked, this, [this] { Find(false); });
    QObject::connect(close_, &QToolButton::clicked, this, [this] { Close(); });
    view_->matchesCounted = [this] { ShowCount(); };
    hide();
}

void FindBar::SetTexts(const FindBarTexts& texts) {
    label_->setText(ToQString(texts.label));
    matchCase_->setText(ToQString(texts.matchCase));
    // An ampersand that marks a shortcut letter in a button's text would show as itself in a tool
    // tip: "&Next" becomes "Next".
    next_->setToolTip(ToQString(texts.next).remove(QLatin1Char('&')));
    previous_->setToolTip(ToQString(texts.previous).remove(QLatin1Char('&')));
    notFound_ = ToQString(texts.notFound);
    if (!found_) status_->setText(notFound_);
}

void FindBar::Open() {
    const std::string selected =
        SelectionToFind(view_->Content(), view_->SelectionStart(), view_->SelectionEnd());
    const bool oneLine = !selected.empty();
    if (oneLine) {
        field_->setText(ShownQString(selected.data(), selected.size(), view_->Content().IsUtf8()));
    }
    // With a word selected at 40 to 44 the search starts at 40, not behind it, so that the
    // selected word can itself be the first match.
    origin_ = view_->SelectionStart();
    const bool wasHidden = isHidden();
    show();
    field_->setFocus();
    field_->selectAll();
    // Close took the marks away, so a bar that was hidden must search again even for its old text.
    // A bar already open with no new text keeps its marks and its count.
    if (wasHidden || oneLine) SearchAsTyped();
}

void FindBar::Close() {
    hide();
    // The bar is hidden before the search is dropped, so a count reported meanwhile is ignored by
    // ShowCount.
    view_->SetSearch({}, true);
    view_->setFocus();
}

bool FindBar::PatternBytes(std::string& bytes) const {
    const QString text = field_->text();
    if (view_->Content().IsUtf8()) return Utf8OfUnits(text.toStdU16String(), bytes);
    // A character that the view's bytes cannot hold does not survive the way there and back, so
    // the comparison below turns false. The bytes are filled in all the same.
    bytes = FromQString(text);
    return ToQString(bytes) == text;
}

void FindBar::SearchAsTyped() {
    std::string pattern;
    const bool representable = PatternBytes(pattern);
    // The name is qualified because the member function of the same name hides the free one here.
    const bool found =
        tintwell::SearchAsTyped(*view_, pattern, representable, matchCase_->isChecked(), origin_);
    ShowResult(found);
    // This must come after ShowResult, which may have written the message for no match: an empty
    // field shows no status whatever the result.
    if (pattern.empty()) status_->clear();
}

bool FindBar::Find(bool forward) {
    if (isHidden()) show();
    std::string pattern;
    const bool representable = PatternBytes(pattern);
    // The bar may just have been shown with an empty field; the focus goes there so that the user
    // can type what to find.
    if (pattern.empty()) {
        field_->setFocus();
        return false;
    }
    const bool found =
        FindNextMatch(*view_, pattern, representable, matchCase_->isChecked(), forward, origin_);
    ShowResult(found);
    return found;
}

void FindBar::SetPattern(const QString& text, bool matchCase) {
    field_->setText(text);
    // Without the blocker, toggled would run a search from the old origin_ before the new one is
    // set below.
    const QSignalBlocker quiet(matchCase_);
    matchCase_->setChecked(matchCase);
    origin_ = view_->SelectionStart();
    SearchAsTyped();
}

QString FindBar::Pattern() const {
    return field_->text();
}

QString FindBar::Status() const {
    return status_->text();
}

FindCount FindBar::Count() const {
    // Counting can still be under way; it is brought to its end first, so that the total returned
    // is not a partial one.
    view_->FinishCounting();
    const TextView::MatchCount count = view_->Matches();
    // With two matches before the selected one the answer is 3. The 0 stands for a selection that
    // is not a match.
    return {view_->SelectionIsMatch() ? count.before + 1 : 0, count.total};
}

void FindBar::ShowResult(bool found) {
    // Set before CountMatches is called, because the count can arrive at once and ShowCount gives
    // up while found_ is false.
    found_ = found;
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Base,
                     found ? QApplication::palette().color(QPalette::Base) : kNotFoundBackground);
    // The text colour changes together with the background: the light text of a dark theme would
    // hardly show on the pale red.
    palette.setColor(QPalette::Text,
                     found ? QApplication::palette().color(QPalette::Text) : QColor(Qt::black));
    field_->setPalette(palette);
    if (!found) {
        status_->setText(notFound_);
        return;
    }
    status_->clear();
    // The count of the matches shows once it is complete, which for common texts is at once.
    view_->CountMatches();
}

void FindBar::ShowCount() {
    // A count can arrive after the bar was closed or its search emptied or failed; the status then
    // stays as it is.
    if (!found_ || isHidden() || view_->Search().Empty()) return;
    const TextView::MatchCount count = view_->Matches();
    if (!count.complete) return;
    const std::size_t current = view_->SelectionIsMatch() ? count.before + 1 : 0;
    status_->setText(ToQString(MatchStatus(current, count.total)));
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            // Answering true ends the key here. Passed on, Escape or Return could reach a dialog
            // around the view and close it or press its default button.
            Close();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Find((key->modifiers() & Qt::ShiftModifier) == 0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// view_ is declared before bar_ in the class and is therefore built first; the bar's constructor
// already sets a callback in the view.
ViewFrame::ViewFrame(QWidget* parent)
    : QWidget(parent), view_(new TextView(this)), bar_(new FindBar(view_, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(bar_);
    setFocusProxy(view_);
    view_->escapePressed = [this] {
        if (!bar_->isHidden()) bar_->Close();
    };
}

}  // namespace tintwell
