// Answers modal dialogs from a ticker, so that tests run the real dialog code and never hang, on
// either toolkit.
//
// Usage: schedule the answers before the code that opens the dialogs runs; they are used in order,
// one per modal dialog, as each dialog appears:
//
//     SeenMessageBox seen;
//     auto answered = AnswerNextModal(PressButton(DialogButton::Yes, &seen));
//     bool yes = AskYesNo("Title", "Question?");   // runs the box; the ticker presses Yes
//     EXPECT_TRUE(answered->done);
//     EXPECT_EQ(seen.text, "Question?");
//
// Each answer waits up to timeoutMs for its dialog (counted from when it becomes the next one);
// if none appears it gives up, marks itself timedOut and the next answer takes its turn. A modal
// dialog that is open while no answer is pending is closed after the same time and reported as
// a test failure, so a test whose dialog nobody expected fails instead of hanging.
// Needs a running toolkit (InitToolkit); texts come back as Windows-1252 bytes, as the toolkit
// gives them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell::test {

using Clock = std::chrono::steady_clock;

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
    MessageIcon icon = MessageIcon::None;
    std::vector<DialogButton> buttons;
};

// What an answer does with the dialog that is open.
using DialogAnswer = std::function<void(const DialogShown&)>;

namespace detail {

struct Pending {
    DialogAnswer answer;
    std::shared_ptr<ModalAnswer> result;
    int timeoutMs = 5000;
    std::optional<Clock::time_point> deadline;  // set once it is the next answer
};

// How long a dialog may stay open after its answer, and how long one nobody expected may stay.
constexpr std::chrono::milliseconds kClosing(3000);
constexpr std::chrono::milliseconds kUnexpected(5000);

class ModalAnswerer {
  public:
    static ModalAnswerer& Instance() {
        static ModalAnswerer answerer;
        return answerer;
    }

    std::shared_ptr<ModalAnswer> Add(DialogAnswer answer, int timeoutMs) {
        auto result = std::make_shared<ModalAnswer>();
        pending_.push_back({std::move(answer), result, timeoutMs, std::nullopt});
        EnsureTicker();
        return result;
    }

    void Clear() { pending_.clear(); }

    // The watch runs from the first use on, until the toolkit shuts down and takes it along.
    void EnsureTicker() {
        if (!ToolkitReady() || TickerRunning(ticker_)) return;
        ticker_ = StartTicker([this] { Tick(); }, 10);
    }

  private:
    void Tick() {
        const DialogShown modal = ActiveDialog();
        const bool open = modal.kind != DialogKind::None;
        const Clock::time_point now = Clock::now();
        // The dialog just answered may still be closing; it is not the next one.
        if (open && modal.serial == lastAnswered_) {
            if (!closing_) closing_ = now + kClosing;
            if (now < *closing_) return;
            // The answer did not close it: close it so the test goes on.
            ADD_FAILURE() << "a dialog stayed open after its answer: " << modal.title;
            CancelActiveDialog();
            return;
        }
        closing_.reset();
        if (pending_.empty()) {
            if (!open) {
                unexpected_.reset();
                return;
            }
            if (!unexpected_) unexpected_ = now + kUnexpected;
            if (now >= *unexpected_) {
                ADD_FAILURE() << "an unexpected dialog was open: " << modal.title << " / "
                              << modal.text;
                CancelActiveDialog();
                unexpected_.reset();
            }
            return;
        }
        unexpected_.reset();
        Pending& next = pending_.front();
        if (!next.deadline) next.deadline = now + std::chrono::milliseconds(next.timeoutMs);
        if (!open) {
            if (now >= *next.deadline) {
                next.result->timedOut = true;
                pending_.pop_front();
            }
            return;
        }
        Pending answer = std::move(pending_.front());
        pending_.pop_front();
        lastAnswered_ = modal.serial;
        answer.result->title = modal.title;
        answer.result->done = true;
        answer.answer(modal);
    }

    std::deque<Pending> pending_;
    int ticker_ = 0;
    std::uintptr_t lastAnswered_ = 0;
    std::optional<Clock::time_point> closing_;     // while the answered dialog is still open
    std::optional<Clock::time_point> unexpected_;  // while a dialog nobody expected is open
};

// Fails the test and closes the dialog when it is not of the kind expected.
inline bool Expect(const DialogShown& dialog, std::initializer_list<DialogKind> kinds,
                   const char* expected) {
    for (DialogKind kind : kinds) {
        if (dialog.kind == kind) return true;
    }
    ADD_FAILURE() << expected << " was expected, not " << dialog.title;
    CancelActiveDialog();
    return false;
}

}  // namespace detail

// Runs answer on the next modal dialog that appears.
inline std::shared_ptr<ModalAnswer> AnswerNextModal(DialogAnswer answer, int timeoutMs = 5000) {
    return detail::ModalAnswerer::Instance().Add(std::move(answer), timeoutMs);
}

// Starts watching for dialogs without scheduling an answer, so that a dialog nobody expected is
// closed (and fails the test) instead of hanging it. Call it in SetUp once the toolkit runs;
// AnswerNextModal starts the watch too.
inline void StartModalGuard() {
    detail::ModalAnswerer::Instance().EnsureTicker();
}

// Forgets the answers still pending (for a fixture's TearDown).
inline void ClearModalAnswers() {
    detail::ModalAnswerer::Instance().Clear();
}

// Presses a message box's button after noting what the box showed.
inline DialogAnswer PressButton(DialogButton button, SeenMessageBox* seen = nullptr) {
    return [button, seen](const DialogShown& dialog) {
        if (!detail::Expect(dialog, {DialogKind::MessageBox}, "a message box")) return;
        if (seen != nullptr) {
            *seen = {true, dialog.title, dialog.text, dialog.icon, dialog.buttons};
        }
        if (!PressDialogButton(button)) {
            ADD_FAILURE() << "the message box has no such button: " << dialog.text;
            CancelActiveDialog();
        }
    };
}

// Accepts an open or save dialog with path (as bytes in the file system's encoding), typed as
// the user would; an empty path cancels it.
inline DialogAnswer AcceptFileDialog(const std::string& path) {
    return [path](const DialogShown& dialog) {
        if (!detail::Expect(dialog, {DialogKind::OpenFile, DialogKind::SaveFile},
                            "a file dialog")) {
            return;
        }
        AnswerFileDialog(path);
    };
}

// Answers a folder dialog as a user who went into the folder and confirmed it; an empty path
// cancels. Notes the dialog's title.
inline DialogAnswer AcceptFolderDialog(const std::string& folder, std::string* title = nullptr) {
    return [folder, title](const DialogShown& dialog) {
        if (title != nullptr) *title = dialog.title;
        if (!detail::Expect(dialog, {DialogKind::Folder}, "a folder dialog")) return;
        AnswerFolderDialog(folder);
    };
}

// Cancels whatever dialog it is.
inline DialogAnswer CancelDialog() {
    return [](const DialogShown&) { CancelActiveDialog(); };
}

// Picks a colour (0x00BBGGRR) in a colour dialog and confirms it.
inline DialogAnswer PickColour(std::uint32_t colour) {
    return [colour](const DialogShown& dialog) {
        if (!detail::Expect(dialog, {DialogKind::Colour}, "a colour dialog")) return;
        AnswerColourDialog(colour);
    };
}

// Picks a font face and size (points, may have a fraction) in a font dialog and confirms it,
// after noting what the dialog started on.
inline DialogAnswer PickFont(const std::string& face, double points,
                             DialogShown* presetSeen = nullptr) {
    return [face, points, presetSeen](const DialogShown& dialog) {
        if (!detail::Expect(dialog, {DialogKind::Font}, "a font dialog")) return;
        if (presetSeen != nullptr) *presetSeen = dialog;
        AnswerFontDialog(face, points);
    };
}

// Gives a number dialog value and confirms it, after noting what it started on.
inline DialogAnswer EnterNumber(int value, DialogShown* seen = nullptr) {
    return [value, seen](const DialogShown& dialog) {
        if (!detail::Expect(dialog, {DialogKind::Number}, "a number dialog")) return;
        if (seen != nullptr) *seen = dialog;
        AnswerNumberDialog(value);
    };
}

}  // namespace tintwell::test
