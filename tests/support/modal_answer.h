// Answers modal dialogs from a timer, so that tests run the real dialog code and never hang.
//
// Usage: schedule the answers before the code that opens the dialogs runs; they are used in order,
// one per modal dialog, as each dialog appears:
//
//     SeenMessageBox seen;
//     auto answered = AnswerNextModal(PressButton(QMessageBox::Yes, &seen));
//     bool yes = AskYesNo("Title", "Question?");   // runs the box; the timer presses Yes
//     EXPECT_TRUE(answered->done);
//     EXPECT_EQ(seen.text, "Question?");
//
// Each answer waits up to timeoutMs for its dialog (counted from when it becomes the next one);
// if none appears it gives up, marks itself timedOut and the next answer takes its turn. A modal
// dialog that is open while no answer is pending is rejected after the same time and reported as
// a test failure, so a test whose dialog nobody expected fails instead of hanging.
// Needs a running QApplication (InitToolkit); uses the widgets' own APIs, so texts come back as
// Windows-1252 bytes, as the toolkit gives them.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/text/windows_1252.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell::test {

// How one scheduled answer went.
struct ModalAnswer {
    bool done = false;      // the answer ran on a dialog
    bool timedOut = false;  // no dialog came in time
    std::string title;      // that dialog's window title
};

struct SeenMessageBox {
    bool shown = false;
    std::string title;
    std::string text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

namespace detail {

inline std::string Bytes(const QString& text) {
    return Utf16ToWindows1252(text.toStdU16String());
}

struct Pending {
    std::function<void(QWidget*)> answer;
    std::shared_ptr<ModalAnswer> result;
    int timeoutMs = 5000;
    std::optional<QDeadlineTimer> deadline;  // set once it is the next answer
};

// How long a dialog may stay open after its answer, and how long one nobody expected may stay.
constexpr int kClosingMs = 3000;
constexpr int kUnexpectedMs = 5000;

class ModalAnswerer {
  public:
    static ModalAnswerer& Instance() {
        static ModalAnswerer answerer;
        return answerer;
    }

    std::shared_ptr<ModalAnswer> Add(std::function<void(QWidget*)> answer, int timeoutMs) {
        auto result = std::make_shared<ModalAnswer>();
        pending_.push_back({std::move(answer), result, timeoutMs, std::nullopt});
        EnsureTimer();
        return result;
    }

    void Clear() { pending_.clear(); }

    // The watch runs from the first use on, until the application ends.
    void EnsureTimer() {
        if (timer_ != nullptr || qApp == nullptr) return;
        timer_ = new QTimer(qApp);  // deleted with the application
        timer_->setInterval(10);
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] { Tick(); });
        timer_->start();
    }

  private:
    void Tick() {
        QWidget* modal = QApplication::activeModalWidget();
        // The dialog just answered may still be closing; it is not the next one.
        if (modal != nullptr && modal == lastAnswered_ && modal->isVisible()) {
            if (!closing_) closing_ = QDeadlineTimer(kClosingMs);
            if (!closing_->hasExpired()) return;
            // The answer did not close it: close it so the test goes on.
            ADD_FAILURE() << "a dialog stayed open after its answer: "
                          << Bytes(modal->windowTitle());
            Close(modal);
            return;
        }
        closing_.reset();
        if (pending_.empty()) {
            if (modal == nullptr || !modal->isVisible()) {
                unexpected_.reset();
                return;
            }
            if (!unexpected_) unexpected_ = QDeadlineTimer(kUnexpectedMs);
            if (unexpected_->hasExpired()) {
                ADD_FAILURE() << "an unexpected dialog was open: " << Bytes(modal->windowTitle());
                Close(modal);
                unexpected_.reset();
            }
            return;
        }
        unexpected_.reset();
        Pending& next = pending_.front();
        if (!next.deadline) next.deadline = QDeadlineTimer(next.timeoutMs);
        if (modal == nullptr || !modal->isVisible()) {
            if (next.deadline->hasExpired()) {
                next.result->timedOut = true;
                pending_.pop_front();
            }
            return;
        }
        Pending answer = std::move(pending_.front());
        pending_.pop_front();
        lastAnswered_ = modal;
        answer.result->title = Bytes(modal->windowTitle());
        answer.result->done = true;
        answer.answer(modal);
    }

    static void Close(QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }

    std::deque<Pending> pending_;
    QPointer<QTimer> timer_;
    QPointer<QWidget> lastAnswered_;
    std::optional<QDeadlineTimer> closing_;     // while the answered dialog is still open
    std::optional<QDeadlineTimer> unexpected_;  // while a dialog nobody expected is open
};

}  // namespace detail

// Runs answer on the next modal dialog that appears (QApplication::activeModalWidget()).
inline std::shared_ptr<ModalAnswer> AnswerNextModal(std::function<void(QWidget*)> answer,
                                                    int timeoutMs = 5000) {
    return detail::ModalAnswerer::Instance().Add(std::move(answer), timeoutMs);
}

// Starts watching for dialogs without scheduling an answer, so that a dialog nobody expected is
// rejected (and fails the test) instead of hanging it. Call it in SetUp once the application runs;
// AnswerNextModal starts the watch too.
inline void StartModalGuard() {
    detail::ModalAnswerer::Instance().EnsureTimer();
}

// Forgets the answers still pending (for a fixture's TearDown).
inline void ClearModalAnswers() {
    detail::ModalAnswerer::Instance().Clear();
}

// Presses a message box's button after noting what the box showed.
inline std::function<void(QWidget*)> PressButton(QMessageBox::StandardButton button,
                                                 SeenMessageBox* seen = nullptr) {
    return [button, seen](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr) {
            ADD_FAILURE() << "a message box was expected, not "
                          << detail::Bytes(widget->windowTitle());
            if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->reject();
            return;
        }
        if (seen != nullptr) {
            *seen = {true, detail::Bytes(box->windowTitle()), detail::Bytes(box->text()),
                     box->icon(), box->standardButtons()};
        }
        if (QAbstractButton* pressed = box->button(button)) {
            pressed->click();
        } else {
            ADD_FAILURE() << "the message box has no such button: " << detail::Bytes(box->text());
            box->done(0);
        }
    };
}

// Accepts a file or folder dialog with path (as bytes in the file system's encoding); an empty
// path cancels it.
inline std::function<void(QWidget*)> AcceptFileDialog(const std::string& path) {
    return [path](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog == nullptr) {
            ADD_FAILURE() << "a file dialog was expected, not "
                          << detail::Bytes(widget->windowTitle());
            if (auto* other = qobject_cast<QDialog*>(widget)) other->reject();
            return;
        }
        if (path.empty()) {
            dialog->reject();
            return;
        }
        const QString chosen = QFile::decodeName(QByteArray::fromStdString(path));
        dialog->selectFile(chosen);
        // selectFile leaves the name field alone while that field has the focus, which depends
        // on timing; the field is what the dialog reads, so fill it in as the user would.
        if (auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            nameField->setText(chosen);
        }
        // QFileDialog::accept would refuse a missing file or enter a folder; done(Accepted) takes
        // the selection as it stands, as the user's typed name would be.
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    };
}

// Answers a folder dialog as a user who went into the folder and confirmed it; an empty path
// cancels. Entering the folder, rather than selecting its name from the parent, does not depend
// on the dialog's listing having loaded.
inline std::function<void(QWidget*)> AcceptFolderDialog(const std::string& folder,
                                                        std::string* title = nullptr) {
    return [folder, title](QWidget* widget) {
        if (title != nullptr) *title = detail::Bytes(widget->windowTitle());
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog == nullptr || folder.empty()) {
            if (dialog == nullptr) ADD_FAILURE() << "a folder dialog was expected";
            if (auto* other = qobject_cast<QDialog*>(widget)) other->reject();
            return;
        }
        dialog->setDirectory(QFile::decodeName(QByteArray::fromStdString(folder)));
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    };
}

// Cancels whatever dialog it is.
inline std::function<void(QWidget*)> CancelDialog() {
    return [](QWidget* widget) {
        if (auto* dialog = qobject_cast<QDialog*>(widget)) {
            dialog->reject();
        } else {
            widget->close();
        }
    };
}

// Picks a colour (0x00BBGGRR) in a colour dialog and confirms it.
inline std::function<void(QWidget*)> PickColour(std::uint32_t colour) {
    return [colour](QWidget* widget) {
        auto* dialog = qobject_cast<QColorDialog*>(widget);
        if (dialog == nullptr) {
            ADD_FAILURE() << "a colour dialog was expected";
            CancelDialog()(widget);
            return;
        }
        dialog->setCurrentColor(QColor(static_cast<int>(colour & 0xFF),
                                       static_cast<int>((colour >> 8) & 0xFF),
                                       static_cast<int>((colour >> 16) & 0xFF)));
        dialog->accept();
    };
}

// Picks a font face and size (points, may have a fraction) in a font dialog and confirms it.
inline std::function<void(QWidget*)> PickFont(const std::string& face, double points,
                                              QFont* presetSeen = nullptr) {
    return [face, points, presetSeen](QWidget* widget) {
        auto* dialog = qobject_cast<QFontDialog*>(widget);
        if (dialog == nullptr) {
            ADD_FAILURE() << "a font dialog was expected";
            CancelDialog()(widget);
            return;
        }
        if (presetSeen != nullptr) *presetSeen = dialog->currentFont();
        QFont font(QString::fromStdU16String(Windows1252ToUtf16(face)));
        font.setPointSizeF(points);
        dialog->setCurrentFont(font);
        dialog->accept();
    };
}

}  // namespace tintwell::test
