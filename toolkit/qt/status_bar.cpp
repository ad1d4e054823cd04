// The status bar along the bottom of a window: its parts and their texts.
#include <QLabel>
#include <QStatusBar>

#include <algorithm>

#include "toolkit/qt/qt_toolkit.h"

namespace tintwell {
namespace {

// A bar destroyed with its window also gives null, since the record's QPointer clears itself.
QStatusBar* BarOf(int number) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr || record->kind != ControlKind::StatusBar) return nullptr;
    return static_cast<QStatusBar*>(record->widget.data());
}

// The parts in order from the left.
QList<QLabel*> PartsOf(QStatusBar* bar) {
    // Children are listed in the order they were created, and AddPart is called from left to
    // right, so a part's number is its index here. The search stays with direct children so that a
    // nested label cannot shift the numbers.
    return bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

QLabel* AddPart(QStatusBar* bar, int width, bool first) {
    auto* part = new QLabel(bar);
    part->setTextFormat(Qt::PlainText);
    part->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    part->setContentsMargins(4, 0, 4, 0);
    if (first) {
        // It takes the room the others leave, however long its text: a longer one is cut, not
        // pushed over the others.
        part->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The first width is only a minimum. With widths 100, 80 and 60, the last two parts are
        // fixed and the first stretches over the rest of the bar.
        part->setMinimumWidth(std::max(0, width));
        bar->addWidget(part, 1);
    } else {
        part->setFixedWidth(std::max(0, width));
        bar->addPermanentWidget(part);
    }
    return part;
}

}  // namespace

void PlaceStatusBars(int window) {
    QWidget* client = ClientOf(window);
    if (client == nullptr) return;
    for (auto& [number, record] : Toolkit().controls) {
        if (record.kind != ControlKind::StatusBar || record.window != window ||
            record.widget == nullptr) {
            continue;
        }
        const int height = record.widget->sizeHint().height();
        // In a client area 600 high, a bar that wants 22 sits at y 578. It is raised afterwards so
        // that controls reaching down there do not cover it.
        record.widget->setGeometry(0, client->height() - height, client->width(), height);
        record.widget->raise();
    }
}

bool CreateStatusBar(int window, int number) {
    QWidget* client = ClientOf(window);
    if (client == nullptr) return false;
    auto& controls = Toolkit().controls;
    if (auto it = controls.find(number); it != controls.end()) {
        delete it->second.widget.data();
        controls.erase(it);
    }
    auto* bar = new QStatusBar(client);
    bar->setSizeGripEnabled(false);
    // A new bar has one stretching part, so part 0 can take text before SetStatusBarParts is
    // called.
    AddPart(bar, 0, true);
    ControlRecord record;
    record.kind = ControlKind::StatusBar;
    record.window = window;
    record.widget = bar;
    controls[number] = record;
    bar->show();
    // PlaceStatusBars finds bars through the control map, so the record has to be stored before
    // this call.
    PlaceStatusBars(window);
    return true;
}

// Rebuilds all parts and carries the texts over by index: going from two parts to three leaves the
// third empty, and going back to one drops the others. An empty list changes nothing.
void SetStatusBarParts(int number, const std::vector<int>& widths) {
    QStatusBar* bar = BarOf(number);
    if (bar == nullptr || widths.empty()) return;
    QList<QLabel*> parts = PartsOf(bar);
    QStringList texts;
    for (QLabel* part : parts) {
        texts << part->text();
        // removeWidget only takes the label out of the layout and hides it. It has to be deleted
        // too, or PartsOf would still list it and shift the numbers.
        bar->removeWidget(part);
        delete part;
    }
    for (std::size_t i = 0; i < widths.size(); ++i) {
        QLabel* part = AddPart(bar, widths[i], i == 0);
        if (static_cast<qsizetype>(i) < texts.size())
            part->setText(texts[static_cast<qsizetype>(i)]);
        // Qt does not show a child added to a parent that is already visible, so each new part
        // needs its own show.
        part->show();
    }
    if (ControlRecord* record = FindControl(number)) PlaceStatusBars(record->window);
}

void SetStatusBarText(int number, int part, const std::string& text) {
    QStatusBar* bar = BarOf(number);
    if (bar == nullptr || part < 0) return;
    const QList<QLabel*> parts = PartsOf(bar);
    if (part < parts.size()) parts[part]->setText(ToQString(text));
}

int StatusBarHeight(int number) {
    QStatusBar* bar = BarOf(number);
    return bar == nullptr ? 0 : bar->height();
}

std::string StatusBarText(int number, int part) {
    QStatusBar* bar = BarOf(number);
    if (bar == nullptr || part < 0) return {};
    const QList<QLabel*> parts = PartsOf(bar);
    return part < parts.size() ? FromQString(parts[part]->text()) : std::string();
}

// These are the widths as laid out, not as requested, so the first part's value follows the
// window's size.
std::vector<int> StatusBarPartWidths(int number) {
    std::vector<int> widths;
    if (QStatusBar* bar = BarOf(number)) {
        for (QLabel* part : PartsOf(bar))
            widths.push_back(part->width());
    }
    return widths;
}

}  // namespace tintwell
