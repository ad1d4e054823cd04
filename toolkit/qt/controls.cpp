// Push buttons, text labels, image labels and the drop-down list, by control number.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "toolkit/qt/qt_toolkit.h"

namespace tintwell {
namespace {

// Registers a new control; a control of the same number is replaced.
template <typename Widget>
Widget* AddControl(int window, int number, ControlKind kind) {
    // The window is looked up before anything is replaced, so an unknown window returns null and
    // leaves a control already registered under this number as it was.
    QWidget* client = ClientOf(window);
    if (client == nullptr) return nullptr;
    // One table holds the controls of all windows, so a number is taken program-wide: creating
    // control 5 in window 2 deletes a control 5 that belongs to window 1.
    auto& controls = Toolkit().controls;
    if (auto it = controls.find(number); it != controls.end()) {
        // Erasing the record alone would leave the old widget on screen, since its parent owns it.
        // The pointer may already be null, and deleting null does nothing.
        delete it->second.widget.data();
        controls.erase(it);
    }
    auto* widget = new Widget(client);
    ControlRecord record;
    record.kind = kind;
    record.window = window;
    record.widget = widget;
    // The record must be in the table before this returns, because CreateImageLabel goes on to
    // find the new control by its number.
    controls[number] = record;
    return widget;
}

QComboBox* ComboOf(int number) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr || record->kind != ControlKind::ComboBox) return nullptr;
    return qobject_cast<QComboBox*>(record->widget.data());
}

}  // namespace

// A record whose widget is gone counts as missing, so callers may use the widget without a null
// check. The pointer leads into the table and must not be kept once AddControl may replace that
// number.
ControlRecord* FindControl(int number) {
    auto& controls = Toolkit().controls;
    auto it = controls.find(number);
    if (it == controls.end() || it->second.widget == nullptr) return nullptr;
    return &it->second;
}

bool CreatePushButton(int window, int number, int x, int y, int width, int height,
                      const std::string& text) {
    auto* button = AddControl<QPushButton>(window, number, ControlKind::PushButton);
    if (button == nullptr) return false;
    button->setText(ToQString(text));
    button->setGeometry(x, y, width, height);
    // The button is also the context object, so the connection ends with it. The number is
    // captured by value because the lambda outlives this call.
    QObject::connect(button, &QPushButton::clicked, button, [number] {
        PostEvent({EventKind::Control, number});
    });
    button->show();
    return true;
}

bool CreateTextLabel(int window, int number, int x, int y, int width, int height,
                     const std::string& text) {
    auto* label = AddControl<QLabel>(window, number, ControlKind::TextLabel);
    if (label == nullptr) return false;
    // Without this the label would guess the format and show a text such as "<b>x</b>" as bold
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(ToQString(text));
    label->setGeometry(x, y, width, height);
    label->show();
    return true;
}

// Takes no width or height, since SetImageLabelImage sizes the label to its image.
bool CreateImageLabel(int window, int number, int x, int y, int image) {
    auto* label = AddControl<QLabel>(window, number, ControlKind::ImageLabel);
    if (label == nullptr) return false;
    label->move(x, y);
    SetImageLabelImage(number, image);
    label->show();
    return true;
}

bool CreateComboBox(int window, int number, int x, int y, int width, int height) {
    auto* combo = AddControl<QComboBox>(window, number, ControlKind::ComboBox);
    if (combo == nullptr) return false;
    combo->setEditable(false);
    // The height given counts the opened list; the closed box keeps its own height.
    combo->setGeometry(x, y, width, combo->sizeHint().height());
    // Turns the list's height into rows, taking the closed box's height for one row: 200 with a
    // box of 25 gives 8 rows. The inner limit prevents a division by zero, the outer one keeps a
    // row when the height is less than one.
    combo->setMaxVisibleItems(std::max(1, height / std::max(1, combo->sizeHint().height())));
    combo->show();
    return true;
}

bool ControlExists(int number) {
    return FindControl(number) != nullptr;
}

// The casts are unchecked and rely on the kind recorded by AddControl matching the widget's class.
void SetControlText(int number, const std::string& text) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr) return;
    switch (record->kind) {
        case ControlKind::PushButton:
            static_cast<QPushButton*>(record->widget.data())->setText(ToQString(text));
            break;
        case ControlKind::TextLabel:
            static_cast<QLabel*>(record->widget.data())->setText(ToQString(text));
            break;
        case ControlKind::ComboBox:
            SetComboText(number, text);
            break;
        case ControlKind::ImageLabel:
        case ControlKind::RichTextView:
        case ControlKind::StatusBar:
            break;
    }
}

// An empty result may mean an empty text, a missing control or a kind that has no text to give.
std::string ControlText(int number) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr) return {};
    switch (record->kind) {
        case ControlKind::PushButton:
            return FromQString(static_cast<QPushButton*>(record->widget.data())->text());
        case ControlKind::TextLabel:
            return FromQString(static_cast<QLabel*>(record->widget.data())->text());
        case ControlKind::ComboBox:
            return ComboText(number);
        case ControlKind::RichTextView:
            return ViewText(number);
        case ControlKind::ImageLabel:
        case ControlKind::StatusBar:
            break;
    }
    return {};
}

void SetImageLabelImage(int number, int image) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr || record->kind != ControlKind::ImageLabel) return;
    auto& images = Toolkit().images;
    auto it = images.find(image);
    // An unknown image number gives a null image, which clears the label and shrinks it to 0 by 0.
    record->image = it == images.end() ? QImage() : it->second;
    auto* label = static_cast<QLabel*>(record->widget.data());
    label->setPixmap(QPixmap::fromImage(record->image));
    label->resize(record->image.size());
}

void MoveControl(int number, int x, int y, int width, int height) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr) return;
    record->widget->setGeometry(x, y, std::max(0, width), std::max(0, height));
}

void FocusControl(int number) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr) return;
    ToolkitWindow* window = FindWindow(record->window);
    // There is one entry per window, so a later call for the same hidden window overwrites the
    // earlier one.
    if (window != nullptr && !window->isVisible()) Toolkit().pendingFocus[record->window] = number;
    record->widget->setFocus();
}

// Gives 0 when no control has the focus. The window remembers its focus widget while inactive, so
// the answer does not depend on it being the active window.
int FocusedControl(int window) {
    ToolkitWindow* w = FindWindow(window);
    QWidget* focused = w == nullptr ? nullptr : w->focusWidget();
    if (focused == nullptr) return 0;
    for (const auto& [number, record] : Toolkit().controls) {
        // The focus may sit on a widget inside the control, so ancestors count as well.
        if (record.widget != nullptr && record.window == window &&
            (record.widget == focused || record.widget->isAncestorOf(focused))) {
            return number;
        }
    }
    return 0;
}

bool IsDefaultButton(int number) {
    ControlRecord* record = FindControl(number);
    return record != nullptr && record->kind == ControlKind::PushButton &&
           static_cast<QPushButton*>(record->widget.data())->isDefault();
}

// The click raises the button's clicked signal, so it posts the same Control event as the user's
// own click.
void ClickButton(int number) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr || record->kind != ControlKind::PushButton) return;
    // As a mouse click: a button of a disabled window does nothing.
    static_cast<QPushButton*>(record->widget.data())->click();
}

void AddComboEntry(int number, const std::string& text) {
    if (QComboBox* combo = ComboOf(number)) {
        // Entries are appended, so this index still names the same entry afterwards; for a new
        // list it is -1.
        const int selected = combo->currentIndex();
        combo->addItem(ToQString(text));
        // A new list has no selection, and adding an entry must not make one.
        combo->setCurrentIndex(selected);
    }
}

// Selects an entry and never adds one. Case is ignored and the first match wins: "red" picks index
// 0 of "Red", "RED". Without a match the selection stays as it is.
void SetComboText(int number, const std::string& text) {
    QComboBox* combo = ComboOf(number);
    if (combo == nullptr) return;
    if (text.empty()) {
        combo->setCurrentIndex(-1);
        return;
    }
    const QString wanted = ToQString(text);
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

std::string ComboText(int number) {
    QComboBox* combo = ComboOf(number);
    if (combo == nullptr || combo->currentIndex() < 0) return {};
    return FromQString(combo->currentText());
}

std::vector<std::string> ComboEntries(int number) {
    std::vector<std::string> entries;
    if (QComboBox* combo = ComboOf(number)) {
        for (int i = 0; i < combo->count(); ++i)
            entries.push_back(FromQString(combo->itemText(i)));
    }
    return entries;
}

}  // namespace tintwell
