// Runs the desktop program inside a GUI test: a fresh working folder, and steps played into the
// running program from a timer.
//
//     Script script;
//     script.AnswerBox(&box).Then([&] { title = WindowTitle(kMainWindow); }).Quit();
//     RunOptions options;
//     options.arguments = {"missing.zt"};
//     EXPECT_EQ(RunProgram(std::move(script), options), 0);
//
// Steps are played one per turn of a ticker: an action while no modal dialog is open, an answer
// on the modal dialog that is open. A run whose next step does not come within 15 s fails the
// test and is ended, so that a fault never hangs it. Runs on either toolkit (Qt's offscreen
// platform, or a display).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/shell.h"
#include "tests/support/modal_answer.h"
#include "tests/support/test_files.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell::test {

// The main window's menu items in the order of the menu.
inline constexpr int kMenuItems[] = {kOpenCommand,      kSaveHtmlCommand,  kQuitCommand,
                                     kOwnSchemeCommand, kIdeSchemeCommand, kAsmCommand,
                                     kChooserCommand};

// The steps of one run, in the order they are played.
class Script {
  public:
    struct Step {
        bool modal;  // an answer, played on the open dialog
        std::function<void()> action;
        DialogAnswer answer;
        std::function<bool()> ready;  // when set, the step waits for it (within the deadline)
    };

    Script& Then(std::function<void()> action) {
        steps.push_back({false, std::move(action), {}, {}});
        return *this;
    }
    Script& Answer(DialogAnswer answer) {
        steps.push_back({true, {}, std::move(answer), {}});
        return *this;
    }
    // Waits, while the program runs, until condition holds.
    Script& WaitFor(std::function<bool()> condition) {
        steps.push_back({false, [] {}, {}, std::move(condition)});
        return *this;
    }
    // Notes the box, then presses the given button.
    Script& AnswerBox(SeenMessageBox* seen, DialogButton button = DialogButton::Ok) {
        return Answer(PressButton(button, seen));
    }
    // Answers a file dialog with path (empty: cancels it); notes its title.
    Script& AnswerFileDialog(const std::string& path, std::string* title = nullptr) {
        return Answer([path, title](const DialogShown& dialog) {
            if (title != nullptr) *title = dialog.title;
            AcceptFileDialog(path)(dialog);
        });
    }
    // Asks the main window to close, as its close box does.
    Script& Quit() {
        return Then([] { PostEvent({EventKind::Close, kMainWindow}); });
    }

    std::deque<Step> steps;
};

struct RunOptions {
    // The arguments after the program name.
    std::vector<std::string> arguments;
    // The first step waits until start-up is over (the chooser window built with its texts, no
    // dialog open); otherwise steps begin at once, so that they can answer start-up's dialogs.
    bool afterStartUp = false;
    // The main window is asked to close in the turn of the last step, so that the request
    // comes right after the events that step posted.
    bool closeAfterLastStep = false;
    // A dialog that no answer step expects fails the test and is closed. When false, dialogs
    // are left to AnswerNextModal and steps wait while one is open.
    bool stepsAnswerDialogs = true;

    // Steps once start-up is over, dialogs left to AnswerNextModal, the close request right
    // after the last step.
    static RunOptions AfterStartUp() {
        RunOptions options;
        options.afterStartUp = true;
        options.closeAfterLastStep = true;
        options.stepsAnswerDialogs = false;
        return options;
    }
};

// Runs the program with script; returns its exit code (-1 without a toolkit). Fails the test
// when the program ends before every step was played.
inline int RunProgram(Script script, const RunOptions& options = {}) {
    std::vector<std::string> storage{"tintwell"};
    storage.insert(storage.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size());
    // The ticker needs the toolkit before the program starts.
    if (!InitToolkit(argc, argv.data())) {
        ADD_FAILURE() << "no GUI toolkit";
        return -1;
    }
    // A run stalls when its next step (or, after the last one, the end) does not come in time.
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::seconds kStepDeadline(15);
    Clock::time_point deadline = Clock::now() + kStepDeadline;
    std::deque<Script::Step>& steps = script.steps;
    bool started = !options.afterStartUp;
    int ticker = 0;
    ticker = StartTicker(
        [&] {
            if (Clock::now() >= deadline) {
                ADD_FAILURE() << "the program stalled with " << steps.size() << " steps left";
                steps.clear();
                ClearModalAnswers();
                CancelActiveDialog();
                // OK leaves the colour editor's loop, which ignores close requests.
                PostEvent({EventKind::Control, kEditorOkButton});
                Shell().quitRequested = true;
                PostEvent({EventKind::Close, kMainWindow});
                StopTicker(ticker);
                return;
            }
            const DialogShown modal = ActiveDialog();
            const bool open = modal.kind != DialogKind::None;
            started = started || (WindowExists(kChooserWindow) &&
                                  !ControlText(kEditorOkButton).empty() && !open);
            if (!started) return;
            const bool answerDue = !steps.empty() && steps.front().modal;
            if (steps.empty() || open != answerDue) {
                // Either the step waits for a dialog that is still to come, or a dialog is up
                // that no step expects.
                if (open && !answerDue && options.stepsAnswerDialogs) {
                    ADD_FAILURE() << "unexpected dialog: " << modal.title << " / " << modal.text;
                    CancelActiveDialog();
                }
                return;
            }
            if (steps.front().ready && !steps.front().ready()) return;
            Script::Step step = std::move(steps.front());
            steps.pop_front();
            deadline = Clock::now() + kStepDeadline;
            if (step.modal) {
                step.answer(modal);
            } else {
                step.action();
            }
            if (steps.empty() && options.closeAfterLastStep) {
                PostEvent({EventKind::Close, kMainWindow});
            }
        },
        5);
    const int code = RunTintwell(argc, argv.data());
    StopTicker(ticker);  // its tick refers to this frame
    EXPECT_TRUE(steps.empty()) << "the program ended with " << steps.size()
                               << " steps left, exit code " << code;
    return code;
}

// A fixture for runs of the program: a fresh folder whose "work" folder, with an empty Language
// folder, is the working directory for the test (the IDE's default "..\Zanthic.prefs" thus
// lands in the fresh folder too); the previous one comes back and the folder goes after.
class ProgramTest : public ::testing::Test {
  protected:
    explicit ProgramTest(std::string_view prefix) : folder_(prefix, "work") {
        std::filesystem::create_directories(work_ / "Language");
    }
    void TearDown() override { ClearModalAnswers(); }
    // The shipped language files in the working folder's Language folder.
    void CopyShippedLanguages() const {
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(TINTWELL_SOURCE_DIR) / "Language")) {
            std::filesystem::copy_file(entry.path(), work_ / "Language" / entry.path().filename());
        }
    }

  private:
    WorkingFolder folder_;

  protected:
    const std::filesystem::path root_ = folder_.root();
    const std::filesystem::path work_ = folder_.path();
};

}  // namespace tintwell::test
