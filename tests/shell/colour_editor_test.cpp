// GUI tests of the colour scheme editor: swatches, kEditorWindow and its loop, driven through the
// running program's kOwnSchemeCommand with the real colour and font dialogs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/style_classes.h"
#include "settings/language.h"
#include "settings/settings_store.h"
#include "shell/colour_editor.h"
#include "shell/shell.h"
#include "tests/shell/program_driver.h"
#include "tests/support/modal_answer.h"
#include "tests/support/test_files.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell {
namespace {

using test::AcceptFileDialog;
using test::AnswerNextModal;
using test::CancelDialog;
using test::PickColour;
using test::PressButton;
using test::ReadBytes;
using test::SeenMessageBox;
using test::WriteBytes;

// Every pixel of swatch image styleClass: frame black, inside the colour.
::testing::AssertionResult SwatchShows(const std::function<std::uint32_t(int, int)>& pixel,
                                       std::uint32_t colour) {
    // The image is 40 by 20 pixels, so the frame is column 0 or 39 and row 0 or 19: pixel (0, 7)
    // must be 0, while (1, 1) must hold the colour. The first mismatch ends the scan and is named
    // in the failure, which spares the reader up to 800 messages for one wrong swatch.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool frame = x == 0 || y == 0 || x == 39 || y == 19;
            const std::uint32_t expected = frame ? 0 : colour;
            if (pixel(x, y) != expected) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                     << pixel(x, y) << ", not " << expected;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ImageShows(int image, std::uint32_t colour) {
    // Reads the numbered image itself, so it needs the toolkit but no editor window.
    return SwatchShows([image](int x, int y) { return ImagePixel(image, x, y); }, colour);
}
::testing::AssertionResult LabelShows(int styleClass, std::uint32_t colour) {
    // Goes through the label that the editor shows for the class. This catches a swatch that was
    // drawn anew but never reached the window, which ImageShows would not notice.
    return SwatchShows(
        [styleClass](int x, int y) { return ImageLabelPixel(SwatchLabelOf(styleClass), x, y); },
        colour);
}

// This only builds the event. Nothing happens until a test hands it to PostEvent, and it is
// handled when the running program takes it from its queue.
Event ControlEvent(int number) {
    return {EventKind::Control, number};
}
Event CommandEvent(int number) {
    return {EventKind::Command, number};
}

// The own file: a scheme that differs from the defaults and from the IDE file below.
constexpr std::uint32_t kOwnBackground = 0x123456;
constexpr std::uint32_t kOwnComment = 0x0000FF;
constexpr std::uint32_t kIdeBackground = 0x00FF00;
// A face every test machine has besides the default one (scripts/setup installs it; Wine sees the
// system's fonts too).
constexpr const char* kOtherFace = "DejaVu Serif";

class ColourEditorTest : public test::ProgramTest {
  protected:
    // Text i reads "de" followed by i, so an expected text such as "de14" tells which key the
    // program looked up.
    ColourEditorTest() : ProgramTest("tintwell_editor") {
        std::string german;
        for (int i = 0; i <= 40; ++i)
            german += "L" + std::to_string(i) + " = de" + std::to_string(i) + "\r\n";
        WriteBytes(work_ / "Language" / "German.txt", german);
    }

    // style 1: the own scheme in force at start; 0: the IDE's, from "..\Zanthic.prefs".
    void WriteSettings(int style) const {
        // The font keys are left out on purpose: several tests rely on the defaults "Courier" and
        // 10 coming in for them. The relative name resolves against the current directory, the
        // same one SavedNumber reads from.
        WriteBytes("Tintwell.prefs",
                   "[Style]\r\nMyStyle = " + std::to_string(style) +
                       "\r\n[Editor]\r\nBackgroundColor = " + std::to_string(kOwnBackground) +
                       "\r\nCommentColor = " + std::to_string(kOwnComment) + "\r\n");
        // Both colours here are 0x00FF00, which is 65280 in decimal, and the font name differs
        // too. A value taken from this file can therefore not pass for one of the own scheme.
        WriteBytes(root_ / "Zanthic.prefs",
                   "[Editor]\r\nBackgroundColor = " + std::to_string(kIdeBackground) +
                       "\r\nCommentColor = 65280\r\nEditorFontName = Ide Mono\r\n");
    }

    // Runs the program; once start-up is over, `during` runs (it posts the events to play) and
    // then the main window is asked to close. Dialogs are answered through AnswerNextModal.
    static void RunProgram(std::function<void()> during) {
        // The events that `during` posts are played after it has returned. Whatever the dialog
        // answers capture by reference must therefore belong to the test body, which outlives the
        // run, and not to `during` itself.
        test::Script script;
        script.Then(std::move(during));
        EXPECT_EQ(test::RunProgram(std::move(script), test::RunOptions::AfterStartUp()), 0);
    }

    // The marker starts with a line break, so the key must open a line and a longer key that
    // merely ends in the same letters does not match. Sections are ignored, and a key on the very
    // first line is not found. A missing key gives -1, which no saved colour or size can be; stoi
    // stops at the line end.
    static std::int32_t SavedNumber(const std::string& key) {
        const std::string text = ReadBytes("Tintwell.prefs");
        const std::string marker = "\r\n" + key + " = ";
        const std::size_t at = text.find(marker);
        if (at == std::string::npos) return -1;
        return std::stoi(text.substr(at + marker.size()));
    }
};

TEST_F(ColourEditorTest, SwatchIsTheColourInsideABlackFrame) {
    // The arguments must be writable characters and end with a null pointer, as those of a real
    // main do.
    char name[] = "tintwell";
    char* argv[] = {name, nullptr};
    int argc = 1;
    // This test starts the toolkit by itself instead of running the program, so it also has to
    // shut it down at its end.
    ASSERT_TRUE(InitToolkit(argc, argv));
    // 0x123456 has three different channels, so a swapped order would show as 0x563412. 0x0000FF
    // fills one channel alone, 0x000001 is the nearest to the black frame that still differs from
    // it, and 0 equals the frame.
    const std::uint32_t colours[] = {0x123456, 0xFFFFFF, 0x0000FF, 0x000001, 0};
    for (std::uint32_t colour : colours) {
        SCOPED_TRACE(colour);
        DrawSwatch(3, colour);
        EXPECT_TRUE(ImageShows(3, colour));
    }
    // Drawing anew replaces the swatch; other classes keep theirs.
    DrawSwatch(5, 0xABCDEF);
    // Class 3 still holds black, the last colour of the loop above. It is redrawn after class 5 so
    // that the two checks below show both the replacement and that class 5 survived it.
    DrawSwatch(3, 0x00FF00);
    EXPECT_TRUE(ImageShows(3, 0x00FF00));
    EXPECT_TRUE(ImageShows(5, 0xABCDEF));
    // A black class colour gives an all-black swatch.
    DrawSwatch(13, 0);
    // With colour 0 the frame and the inside can't be told apart, so each pixel is simply compared
    // with 0.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(ImagePixel(13, x, y), 0u) << x << ", " << y;
    }
    ShutdownToolkit();
}

TEST_F(ColourEditorTest, WindowHoldsItsControlsInPlaceAndOrder) {
    WriteSettings(1);
    struct Seen {
        std::string title;
        int width = 0;
        int height = 0;
        bool visible = true;
        std::vector<std::string>
            order;  // kind, geometry and text of each control in creation order
    } seen;
    RunProgram([&] {
        seen.title = WindowTitle(kEditorWindow);
        seen.width = WindowInnerWidth(kEditorWindow);
        seen.height = WindowInnerHeight(kEditorWindow);
        seen.visible = IsWindowVisible(kEditorWindow);
        for (int control : WindowControls(kEditorWindow)) {
            const ControlBox r = ControlGeometry(control);
            const bool button = IsPushButton(control);
            const std::string text = button ? ControlText(control) : std::string();
            seen.order.push_back(std::string(button ? "button" : "label") + " " +
                                 std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                                 std::to_string(r.width) + "x" + std::to_string(r.height) +
                                 (text == "..." ? " ..." : ""));
        }
    });

    EXPECT_EQ(seen.title, "Tintwell");
    EXPECT_EQ(seen.width, 230);
    EXPECT_EQ(seen.height, 420);
    EXPECT_FALSE(seen.visible);
    std::vector<std::string> order{"button 150,365 70x20", "button 10,365 130x20",
                                   "button 10,390 100x20", "button 120,390 100x20"};
    for (int i = 0; i < kStyleClassCount; ++i) {
        const std::string y = std::to_string(i * 25 + 10);
        order.push_back("button 180," + y + " 40x20 ...");
        order.push_back("label 130," + y + " 40x20");
        order.push_back("label 10," + y + " 120x20");
    }
    EXPECT_EQ(seen.order, order);
}

TEST_F(ColourEditorTest, OpenedFromTheIdeSchemeShowsTheOwnColoursAndTellsAfterOk) {
    WriteSettings(0);
    int useOwnStyleAtStart = -1;
    bool ownSwatches = false;
    bool mainEnabledInEditor = true;
    bool editorVisible = false;
    SeenMessageBox message;
    std::uint32_t viewAfterOk = 0;
    bool ownChecked = false;
    bool ideChecked = true;
    RunProgram([&] {
        useOwnStyleAtStart = Settings().useOwnStyle;
        PostEvent(CommandEvent(kOwnSchemeCommand));
        PostEvent(ControlEvent(kEditorFontButton));
        PostEvent(ControlEvent(kEditorOkButton));
        // The font dialog is a moment inside the editor to look at it.
        AnswerNextModal([&](const DialogShown& dialog) {
            ownSwatches = LabelShows(0, kOwnBackground) && LabelShows(4, kOwnComment) &&
                          LabelShows(3, kStyleClasses[3].defaultColour);
            mainEnabledInEditor = IsWindowEnabled(kMainWindow);
            editorVisible = IsWindowVisible(kEditorWindow);
            CancelDialog()(dialog);
        });
        AnswerNextModal([&](const DialogShown& box) {
            viewAfterOk = ViewBackground(kViewControl);
            ownChecked = MenuItemChecked(kOwnSchemeCommand);
            ideChecked = MenuItemChecked(kIdeSchemeCommand);
            PressButton(DialogButton::Ok, &message)(box);
        });
    });

    EXPECT_EQ(useOwnStyleAtStart, 0) << "the IDE scheme should have been in force";
    EXPECT_TRUE(ownSwatches);
    EXPECT_FALSE(mainEnabledInEditor);
    EXPECT_TRUE(editorVisible);
    EXPECT_TRUE(message.shown);
    EXPECT_EQ(message.title, "de0");
    EXPECT_EQ(message.text, "de14 de38");
    EXPECT_EQ(viewAfterOk, kOwnBackground);
    EXPECT_TRUE(ownChecked);
    EXPECT_FALSE(ideChecked);
    EXPECT_EQ(Settings().useOwnStyle, 1);
}

TEST_F(ColourEditorTest, OkAtOnceFromTheOwnSchemeSavesWithoutMessage) {
    WriteSettings(1);
    std::int32_t savedSizeAfterOk = -2;
    bool editorHidden = false;
    bool mainEnabled = false;
    RunProgram([&] {
        PostEvent(CommandEvent(kOwnSchemeCommand));
        PostEvent(ControlEvent(kEditorOkButton));
        // No message may come; the Open dialog that follows is a moment to look at the state.
        PostEvent(CommandEvent(kOpenCommand));
        AnswerNextModal([&](const DialogShown& dialog) {
            savedSizeAfterOk = SavedNumber("EditorFontSize");
            editorHidden = !IsWindowVisible(kEditorWindow);
            mainEnabled = IsWindowEnabled(kMainWindow);
            AcceptFileDialog("")(dialog);
        });
    });
    // The own file lacked the font size: OK wrote the whole file at once.
    EXPECT_EQ(savedSizeAfterOk, 10);
    EXPECT_TRUE(editorHidden);
    EXPECT_TRUE(mainEnabled);
    EXPECT_EQ(Settings().scheme.colours[0], kOwnBackground);
}

TEST_F(ColourEditorTest, ChosenColourShowsInTheSwatchAtOnceAndInTheViewAfterOk) {
    WriteSettings(1);
    constexpr std::uint32_t kChosen = 0x4080C0;
    bool cancelledKept = false;
    bool swatchAtOnce = false;
    std::uint32_t viewInEditor = 0;
    std::uint32_t viewAfterOk = 0;
    std::int32_t savedAfterOk = -1;
    RunProgram([&] {
        PostEvent(CommandEvent(kOwnSchemeCommand));
        PostEvent(ControlEvent(ColourButtonOf(4)));  // Comment: cancelled
        PostEvent(ControlEvent(ColourButtonOf(0)));  // Background: chosen
        PostEvent(ControlEvent(kEditorFontButton));
        PostEvent(ControlEvent(kEditorOkButton));
        PostEvent(CommandEvent(kOpenCommand));
        AnswerNextModal(CancelDialog());
        AnswerNextModal(PickColour(kChosen));
        AnswerNextModal([&](const DialogShown& dialog) {
            cancelledKept =
                Settings().scheme.colours[4] == kOwnComment && LabelShows(4, kOwnComment);
            swatchAtOnce = Settings().scheme.colours[0] == kChosen && LabelShows(0, kChosen);
            viewInEditor = ViewBackground(kViewControl);
            CancelDialog()(dialog);
        });
        AnswerNextModal([&](const DialogShown& dialog) {
            viewAfterOk = ViewBackground(kViewControl);
            savedAfterOk = SavedNumber("BackgroundColor");
            AcceptFileDialog("")(dialog);
        });
    });
    EXPECT_TRUE(cancelledKept);
    EXPECT_TRUE(swatchAtOnce);
    EXPECT_EQ(viewInEditor, kOwnBackground);
    EXPECT_EQ(viewAfterOk, kChosen);
    EXPECT_EQ(savedAfterOk, static_cast<std::int32_t>(kChosen));
}

// The dialog offers fractions and sizes beyond the settings' range: a fraction is cut to whole
// points and a size outside 1 to 512 is kept inside it, as the settings read it back. A size
// the toolkit's dialog does not take (Win32's below one point) is cancelled and changes nothing.
TEST_F(ColourEditorTest, FontSizeFromTheDialogIsStoredInWholePointsWithinTheSettingsRange) {
    struct Case {
        double chosen;
        std::int32_t stored;
    };
    for (const Case c : {Case{10.5, 10}, Case{0.5, 1}, Case{700.0, 512}}) {
        SCOPED_TRACE(c.chosen);
        WriteSettings(1);
        DialogShown preset;
        bool taken = true;
        RunProgram([&] {
            PostEvent(CommandEvent(kOwnSchemeCommand));
            PostEvent(ControlEvent(kEditorFontButton));
            PostEvent(ControlEvent(kEditorOkButton));
            AnswerNextModal([&](const DialogShown& dialog) {
                preset = dialog;
                taken = AnswerFontDialog(kOtherFace, c.chosen);
                if (!taken) CancelActiveDialog();
            });
        });
        EXPECT_EQ(preset.fontPoints, 10);
        if (!taken) {
            EXPECT_LT(c.chosen, 1);
            EXPECT_EQ(Settings().scheme.fontSize, 10);
            continue;
        }
        EXPECT_EQ(Settings().scheme.fontName, kOtherFace);
        EXPECT_EQ(Settings().scheme.fontSize, c.stored);
        EXPECT_EQ(SavedNumber("EditorFontSize"), c.stored);
        EXPECT_NE(ReadBytes("Tintwell.prefs")
                      .find("EditorFontName = " + std::string(kOtherFace) + "\r\n"),
                  std::string::npos);
    }
}

// The default "Courier" is an alias on many systems: confirming the dialog as it opened keeps the
// stored name, not the face the alias stands for.
TEST_F(ColourEditorTest, FontDialogConfirmedUntouchedKeepsTheStoredFont) {
    WriteSettings(1);
    DialogShown started;
    RunProgram([&] {
        PostEvent(CommandEvent(kOwnSchemeCommand));
        PostEvent(ControlEvent(kEditorFontButton));
        PostEvent(ControlEvent(kEditorOkButton));
        AnswerNextModal([&](const DialogShown& dialog) {
            started = dialog;
            AnswerFontDialog(dialog.fontFace, dialog.fontPoints);
        });
    });
    EXPECT_EQ(started.kind, DialogKind::Font);
    EXPECT_FALSE(started.fontFace.empty());
    EXPECT_EQ(Settings().scheme.fontName, "Courier");
    EXPECT_NE(ReadBytes("Tintwell.prefs").find("EditorFontName = Courier\r\n"), std::string::npos);
}

// Both windows are the main window's dialogs, so that window managers keep them in front of it
// and offer no minimise or maximise on them.
TEST_F(ColourEditorTest, EditorAndChooserAreDialogsOfTheMainWindow) {
    WriteSettings(1);
    WindowTraits editor;
    WindowTraits chooser;
    test::Script script;
    script
        .Then([&] {
            PostEvent(CommandEvent(kOwnSchemeCommand));
            PostEvent(ControlEvent(kEditorFontButton));
            PostEvent(ControlEvent(kEditorOkButton));
            AnswerNextModal([&](const DialogShown& dialog) {
                editor = WindowTraitsOf(kEditorWindow);
                CancelDialog()(dialog);
            });
        })
        .Then([] { TriggerMenuItem(kChooserCommand); })
        .Then([&] {
            chooser = WindowTraitsOf(kChooserWindow);
            ClickButton(kChooserOkButton);
        });
    EXPECT_EQ(test::RunProgram(std::move(script), test::RunOptions::AfterStartUp()), 0);
    for (const WindowTraits* seen : {&editor, &chooser}) {
        EXPECT_TRUE(seen->dialog);
        EXPECT_EQ(seen->owner, kMainWindow);
        EXPECT_FALSE(seen->minimiseBox);
        EXPECT_FALSE(seen->maximiseBox);
        EXPECT_FALSE(seen->closeBox);
        EXPECT_FALSE(seen->sizable);
    }
}

TEST_F(ColourEditorTest, CancelledFontDialogChangesNothing) {
    WriteSettings(1);
    RunProgram([&] {
        PostEvent(CommandEvent(kOwnSchemeCommand));
        PostEvent(ControlEvent(kEditorFontButton));
        PostEvent(ControlEvent(kEditorOkButton));
        AnswerNextModal(CancelDialog());
    });
    // Both values are the defaults, since the settings file names no font. OK is still pressed
    // after the cancelled dialog, so the check also covers what OK stores.
    EXPECT_EQ(Settings().scheme.fontName, "Courier");
    EXPECT_EQ(Settings().scheme.fontSize, 10);
}

// Enter presses OK, which is shown as the editor's default button, wherever the focus is but on
// another push button.
TEST_F(ColourEditorTest, EnterClosesTheEditorAsOkDoes) {
    WriteSettings(1);
    bool defaultButton = false;
    bool closed = false;
    test::Script script;
    script.Then([] { PostEvent(CommandEvent(kOwnSchemeCommand)); })
        .WaitFor([] { return IsWindowVisible(kEditorWindow); })
        .Then([&] {
            defaultButton = IsDefaultButton(kEditorOkButton);
            FocusControl(SwatchLabelOf(3));
            PressWindowKey(kEditorWindow, ViewKey::Enter);
        })
        .WaitFor([] { return !IsWindowVisible(kEditorWindow); })
        .Then([&] { closed = IsWindowEnabled(kMainWindow); });
    EXPECT_EQ(test::RunProgram(std::move(script), test::RunOptions::AfterStartUp()), 0);
    EXPECT_TRUE(defaultButton);
    EXPECT_TRUE(closed);
}

TEST_F(ColourEditorTest, CloseRequestsAndOtherEventsDoNotLeaveTheEditor) {
    WriteSettings(1);
    bool editorStillOpen = false;
    bool editorClosedAfterOk = false;
    RunProgram([&] {
        PostEvent(CommandEvent(kOwnSchemeCommand));
        PostEvent({EventKind::Close, kEditorWindow});
        PostEvent({EventKind::Close, kMainWindow});
        PostEvent(CommandEvent(kQuitCommand));
        PostEvent(ControlEvent(kChooserOkButton));
        PostEvent(ControlEvent(kEditorFontButton));
        PostEvent(ControlEvent(kEditorOkButton));
        PostEvent(CommandEvent(kOpenCommand));
        AnswerNextModal([&](const DialogShown& dialog) {
            editorStillOpen = IsWindowVisible(kEditorWindow) && !Shell().quitRequested;
            CancelDialog()(dialog);
        });
        AnswerNextModal([&](const DialogShown& dialog) {
            editorClosedAfterOk = !IsWindowVisible(kEditorWindow) && IsWindowEnabled(kMainWindow);
            AcceptFileDialog("")(dialog);
        });
    });
    EXPECT_TRUE(editorStillOpen);
    EXPECT_TRUE(editorClosedAfterOk);
}

// A scheme saved from the editor is a settings file of its own, written through the save-file
// dialog; the shipped dark scheme loaded through the open-file dialog shows in the swatches at
// once and in the view after OK; a file that cannot be read gives the error box and changes
// nothing.
TEST_F(ColourEditorTest, SchemeFilesAreSavedAndLoaded) {
    WriteSettings(1);
    const std::string shared = (work_ / "shared.prefs").string();
    // The shipped dark scheme, copied beside the others: a dialog takes the platform's names.
    std::filesystem::copy_file(
        std::filesystem::path(TINTWELL_SOURCE_DIR) / "schemes" / "dark.prefs",
        work_ / "dark.prefs");
    const std::string dark = (work_ / "dark.prefs").string();
    ColourScheme darkScheme;
    ASSERT_TRUE(ReadSchemeFile(dark, darkScheme));
    SeenMessageBox refused;
    bool keptAfterRefusal = false;
    bool darkSwatches = false;
    std::uint32_t viewAfterOk = 0;
    RunProgram([&] {
        PostEvent(CommandEvent(kOwnSchemeCommand));
        PostEvent(ControlEvent(kEditorSaveButton));
        PostEvent(ControlEvent(kEditorLoadButton));
        PostEvent(ControlEvent(kEditorLoadButton));
        PostEvent(ControlEvent(kEditorFontButton));
        PostEvent(ControlEvent(kEditorOkButton));
        PostEvent(CommandEvent(kOpenCommand));
        AnswerNextModal(AcceptFileDialog(shared));
        AnswerNextModal(AcceptFileDialog((work_ / "missing.prefs").string()));
        AnswerNextModal([&](const DialogShown& box) {
            keptAfterRefusal = Settings().scheme.colours[0] == kOwnBackground;
            PressButton(DialogButton::Ok, &refused)(box);
        });
        AnswerNextModal(AcceptFileDialog(dark));
        AnswerNextModal([&](const DialogShown& dialog) {
            darkSwatches =
                LabelShows(0, darkScheme.colours[0]) && LabelShows(3, darkScheme.colours[3]);
            CancelDialog()(dialog);
        });
        AnswerNextModal([&](const DialogShown& dialog) {
            viewAfterOk = ViewBackground(kViewControl);
            AcceptFileDialog("")(dialog);
        });
    });
    ColourScheme saved;
    ASSERT_TRUE(ReadSchemeFile(shared, saved));
    EXPECT_EQ(saved.colours[0], kOwnBackground);
    EXPECT_EQ(saved.colours[4], kOwnComment);
    EXPECT_TRUE(refused.shown);
    EXPECT_EQ(refused.icon, MessageIcon::Error);
    EXPECT_EQ(refused.text, "The colour scheme cannot be read.");
    EXPECT_TRUE(keptAfterRefusal);
    EXPECT_TRUE(darkSwatches);
    EXPECT_EQ(viewAfterOk, darkScheme.colours[0]);
    EXPECT_EQ(SavedNumber("BackgroundColor"), static_cast<std::int32_t>(darkScheme.colours[0]));
}

}  // namespace
}  // namespace tintwell
