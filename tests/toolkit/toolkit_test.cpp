// Tests of windows, events, menus, the toolbar, controls, images and the dialogs, run on the real
// widgets under the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QWindow>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/event_wait.h"
#include "tests/support/modal_answer.h"
#include "tests/support/test_files.h"
#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/text/windows_1252.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell {
namespace {

using test::AcceptFileDialog;
using test::AnswerNextModal;
using test::CancelDialog;
using test::PickColour;
using test::PickFont;
using test::PressButton;
using test::SeenMessageBox;

QMainWindow* WindowWidget(const std::string& title) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(widget);
        if (window != nullptr &&
            Utf16ToWindows1252(window->windowTitle().toStdU16String()) == title) {
            return window;
        }
    }
    return nullptr;
}

std::vector<Event> Drain() {
    std::vector<Event> events;
    Event event;
    while (PollEvent(event))
        events.push_back(event);
    return events;
}

class ToolkitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureToolkit();
        test::StartModalGuard();
        ASSERT_TRUE(OpenWindow(kMainWindow, 50, 50, 400, 300, "Main", kWindowNormal, 0));
    }
    void TearDown() override {
        test::ClearModalAnswers();
        ShutdownToolkit();
    }
};

TEST_F(ToolkitTest, CloseRequestIsAnEventAndTheWindowStays) {
    QMainWindow* window = WindowWidget("Main");
    ASSERT_NE(window, nullptr);
    window->close();
    const std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::Close);
    EXPECT_EQ(events[0].number, kMainWindow);
    EXPECT_TRUE(IsWindowVisible(kMainWindow));

    // A disabled window takes no close request.
    EnableWindow(kMainWindow, false);
    window->close();
    EXPECT_TRUE(Drain().empty());
    EXPECT_TRUE(WindowExists(kMainWindow));
}

TEST_F(ToolkitTest, EventsComeOutInTheOrderTheyWentIn) {
    PostEvent({EventKind::Command, 3});
    PostEvent({EventKind::Control, 501});
    EXPECT_EQ(WaitEvent().number, 3);
    const Event second = WaitEvent();
    EXPECT_EQ(second.kind, EventKind::Control);
    EXPECT_EQ(second.number, 501);
    PostEvent({EventKind::Command, 1});
    ClearEvents();
    Event none;
    EXPECT_FALSE(PollEvent(none));
}

TEST_F(ToolkitTest, MenuItemsCarryTheProgramsCheckMarks) {
    CreateMenu(kMainWindow);
    AddMenuTitle("&File");
    AddMenuItem(1, "&Open");
    AddMenuSeparator();
    AddMenuItem(3, "Quit");
    AddMenuTitle("Options");
    AddMenuItem(20, "Assembler");
    EXPECT_EQ(MenuTitles(), (std::vector<std::string>{"&File", "Options"}));
    EXPECT_EQ(MenuItemText(20), "Assembler");
    EXPECT_FALSE(MenuItemChecked(20));

    SetMenuItemChecked(20, true);
    TriggerMenuItem(20);
    const std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::Command);
    EXPECT_EQ(events[0].number, 20);
    EXPECT_TRUE(MenuItemChecked(20)) << "choosing an item leaves its mark to the program";

    CreateMenu(kMainWindow);
    AddMenuTitle("File");
    AddMenuItem(20, "Assembler");
    EXPECT_FALSE(MenuItemChecked(20)) << "a rebuilt menu starts without marks";
    EXPECT_EQ(MenuItemText(1), "") << "items of the replaced menu are gone";
}

TEST_F(ToolkitTest, ToolbarClicksArriveAsCommandsUnlessTheWindowIsDisabled) {
    CreateMenu(kMainWindow);
    AddMenuTitle("File");
    AddMenuItem(1, "Open");
    ASSERT_TRUE(CreateToolbar(kMainWindow));
    AddToolbarButton(1, StandardImage::FileOpen);
    AddToolbarButton(2, StandardImage::FileSave);
    AddToolbarSeparator();
    AddToolbarButton(3, StandardImage::Delete);
    EXPECT_GT(ToolbarHeight(), 0);

    ClickToolbarButton(3);
    std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::Command);
    EXPECT_EQ(events[0].number, 3);

    EnableWindow(kMainWindow, false);
    EXPECT_FALSE(IsWindowEnabled(kMainWindow));
    ClickToolbarButton(1);
    TriggerMenuItem(1);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(ToolkitTest, InnerSizeCountsTheMenuBar) {
    CreateMenu(kMainWindow);
    AddMenuTitle("File");
    AddMenuItem(1, "Open");
    QMainWindow* window = WindowWidget("Main");
    ASSERT_NE(window, nullptr);
    // The menu bar takes its place once Qt has laid the window out again.
    test::ProcessEventsUntil([&] {
        return window->menuBar()->height() + window->centralWidget()->height() == window->height();
    });
    EXPECT_EQ(WindowInnerWidth(kMainWindow), 400);
    EXPECT_EQ(WindowInnerHeight(kMainWindow), 300);
    EXPECT_EQ(window->menuBar()->height(), StandardMenuBarHeight());
    EXPECT_EQ(window->menuBar()->height() + window->centralWidget()->height(), 300);
}

TEST_F(ToolkitTest, MessageHookSeesSizeChanges) {
    std::vector<int> resized;
    SetMessageHook([&](int window, bool sizeChanged) {
        if (sizeChanged) resized.push_back(window);
    });
    WindowWidget("Main")->resize(500, 350);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !resized.empty(); }));
    EXPECT_EQ(resized.front(), kMainWindow);
    EXPECT_EQ(WindowInnerWidth(kMainWindow), 500);
}

TEST_F(ToolkitTest, TitleOnlyWindowsHaveNoCloseBoxAndFixedSize) {
    ASSERT_TRUE(OpenWindow(kChooserWindow, 0, 0, 200, 40, "", kWindowTitleOnly | kWindowCentred,
                           kMainWindow));
    EXPECT_FALSE(IsWindowVisible(kChooserWindow)) << "opens hidden";
    SetWindowTitle(kChooserWindow, "Chooser");
    EXPECT_EQ(WindowTitle(kChooserWindow), "Chooser");
    QMainWindow* window = WindowWidget("Chooser");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    // The owner's state does not pass to it.
    EnableWindow(kMainWindow, false);
    ShowWindow(kChooserWindow);
    EXPECT_TRUE(IsWindowVisible(kChooserWindow));
    EXPECT_TRUE(IsWindowEnabled(kChooserWindow));
    HideWindow(kChooserWindow);
    EXPECT_FALSE(IsWindowVisible(kChooserWindow));
}

// A window manager keeps a dialog in front of its owner and offers it neither minimise nor
// maximise; an owned window that is a plain top-level window gets neither.
TEST_F(ToolkitTest, OwnedWindowIsItsOwnersDialogAndStaysInFront) {
    ASSERT_TRUE(OpenWindow(kEditorWindow, 0, 0, 230, 395, "Editor",
                           kWindowTitleOnly | kWindowCentred, kMainWindow));
    QMainWindow* main = WindowWidget("Main");
    QMainWindow* editor = WindowWidget("Editor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowType(), Qt::Dialog);
    for (Qt::WindowType hint :
         {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint}) {
        EXPECT_FALSE(editor->windowFlags().testFlag(hint)) << hint;
    }
    EnableWindow(kMainWindow, false);
    ShowWindow(kEditorWindow);
    ASSERT_NE(editor->windowHandle(), nullptr);
    EXPECT_EQ(editor->windowHandle()->transientParent(), main->windowHandle());

    // The user brings the waiting main window to the front: the editor comes back before it.
    main->activateWindow();
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return QApplication::activeWindow() == editor; }));
    // A window manager minimises it all the same: it is shown again.
    editor->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return !editor->isMinimized(); }));
    EXPECT_TRUE(IsWindowVisible(kEditorWindow));
}

TEST_F(ToolkitTest, TitleShowsAFileNameAsTheFileSystemNamesIt) {
    // The file system's UTF-8, after text in the Windows-1252 table.
    const std::string name =
        "Gr\xC3\xBC\xC3\x9F"
        "e \xC3\xBC"
        "ber \xC3\xB6.zt";
    SetWindowTitle(kMainWindow, "Caf\xE9 - ", name);
    QMainWindow* window = WindowWidget(
        "Caf\xE9 - Gr\xFC\xDF"
        "e \xFC"
        "ber \xF6.zt");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral(u"Caf\u00e9 - Gr\u00fc\u00dfe \u00fcber \u00f6.zt"));
    // "[*]" in a name is part of it, not the mark of a changed document.
    SetWindowTitle(kMainWindow, "T - ", "a[*].zt");
    window->winId();
    EXPECT_EQ(window->windowHandle()->title(), QStringLiteral("T - a[*].zt"));
    EXPECT_EQ(WindowTitle(kMainWindow), "T - a[*].zt");
}

TEST_F(ToolkitTest, QtsOwnButtonsAndDialogsFollowTheLocale) {
    struct Case {
        const char* locale;
        bool found;
        QStringList questionButtons;
        QString fontDialogCancel;
    };
    const Case cases[] = {
        {"de", true, {QStringLiteral("Ja"), QStringLiteral("Nein")}, QStringLiteral("Abbrechen")},
        {"", false, {QStringLiteral("Yes"), QStringLiteral("No")}, QStringLiteral("Cancel")},
        {"xx", false, {QStringLiteral("Yes"), QStringLiteral("No")}, QStringLiteral("Cancel")},
    };
    // The buttons' texts without their accelerators.
    auto buttonsOf = [](QWidget* widget) {
        QStringList texts;
        for (QAbstractButton* button : widget->findChildren<QAbstractButton*>())
            texts << button->text().remove(QLatin1Char('&'));
        return texts;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(SetToolkitLocale(c.locale), c.found);
        QStringList question;
        QStringList fontDialog;
        AnswerNextModal([&](QWidget* widget) {
            question = buttonsOf(widget);
            test::PressButton(QMessageBox::No)(widget);
        });
        AskYesNo("Question", "Text");
        AnswerNextModal([&](QWidget* widget) {
            fontDialog = buttonsOf(widget);
            CancelDialog()(widget);
        });
        std::string name;
        int tenths = 0;
        ChooseFont("DejaVu Sans", 10, name, tenths);
        EXPECT_EQ(question, c.questionButtons);
        EXPECT_TRUE(fontDialog.contains(c.fontDialogCancel)) << fontDialog.join(u',').toStdString();
    }
}

TEST_F(ToolkitTest, PushButtonsReportActivation) {
    ASSERT_TRUE(CreatePushButton(kMainWindow, 10, 5, 5, 70, 20, "OK"));
    EXPECT_TRUE(ControlExists(10));
    EXPECT_FALSE(ControlExists(11));
    SetControlText(10, "Fine");
    EXPECT_EQ(ControlText(10), "Fine");
    ClickButton(10);
    std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::Control);
    EXPECT_EQ(events[0].number, 10);
    EnableWindow(kMainWindow, false);
    ClickButton(10);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(ToolkitTest, ComboBoxSelectsByTextWithoutRegardToCase) {
    ASSERT_TRUE(CreateComboBox(kMainWindow, 500, 10, 10, 140, 200));
    for (const char* name : {"English", "German", "Deutsch"})
        AddComboEntry(500, name);
    EXPECT_EQ(ComboEntries(500), (std::vector<std::string>{"English", "German", "Deutsch"}));
    struct Step {
        const char* set;
        const char* shown;
    };
    const Step steps[] = {
        {nullptr, ""},                                  // nothing selected at first
        {"german", "German"},   {"Klingon", "German"},  // unknown: the selection stays
        {"DEUTSCH", "Deutsch"}, {"", ""},               // empty: no selection
    };
    for (const Step& step : steps) {
        if (step.set != nullptr) SetComboText(500, step.set);
        EXPECT_EQ(ComboText(500), step.shown) << (step.set ? step.set : "(start)");
    }
}

TEST_F(ToolkitTest, SwatchDrawingFillsThenFramesInOutlineMode) {
    ASSERT_TRUE(CreateImage(4, 40, 20));
    EXPECT_EQ(ImagePixel(4, 20, 10), 0u) << "a new image is black";
    ASSERT_TRUE(BeginDrawing(4));
    DrawBox(0, 0, 40, 20, 0x00336699);
    SetDrawingMode(4);
    DrawBox(0, 0, 40, 20, 0);
    DrawBox(-5, -5, 1000, 1000, 0);  // partly outside: cut, not a fault
    EndDrawing();
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 20; ++y) {
            const bool edge = x == 0 || y == 0 || x == 39 || y == 19;
            ASSERT_EQ(ImagePixel(4, x, y), edge ? 0u : 0x00336699u) << x << "," << y;
        }
    }
    EXPECT_FALSE(BeginDrawing(77));
    EXPECT_FALSE(CreateImage(5, 0, 20));

    ASSERT_TRUE(CreateImageLabel(kMainWindow, 204, 130, 110, 4));
    EXPECT_EQ(ImageLabelPixel(204, 5, 5), 0x00336699u);
    ASSERT_TRUE(CreateImage(4, 40, 20));
    EXPECT_EQ(ImageLabelPixel(204, 5, 5), 0x00336699u) << "the label keeps its image until set";
    SetImageLabelImage(204, 4);
    EXPECT_EQ(ImageLabelPixel(204, 5, 5), 0u);
}

TEST_F(ToolkitTest, DroppedFileReachesTheHandler) {
    std::string dropped;
    SetDropHandler(kMainWindow, [&](const std::string& path) { dropped = path; });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/some file.zt"))});
    // As a real drag: Qt routes the drop to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(WindowWidget("Main"), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(WindowWidget("Main"), &drop);
    // The handler runs once the drag has finished, from the event loop.
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return !dropped.empty(); }));
    EXPECT_EQ(dropped, "/tmp/some file.zt");
}

TEST_F(ToolkitTest, MessageBoxesShowTitleTextAndIcon) {
    SeenMessageBox info;
    SeenMessageBox error;
    AnswerNextModal(PressButton(QMessageBox::Ok, &info));
    AnswerNextModal(PressButton(QMessageBox::Ok, &error));
    ShowMessageBox("Info", "first line\nsecond <b>line</b>", MessageIcon::None);
    ShowMessageBox("Error", "gone", MessageIcon::Error);
    EXPECT_TRUE(info.shown);
    EXPECT_EQ(info.title, "Info");
    EXPECT_EQ(info.text, "first line\nsecond <b>line</b>");
    EXPECT_EQ(info.icon, QMessageBox::NoIcon);
    EXPECT_EQ(info.buttons, QMessageBox::Ok);
    EXPECT_EQ(error.icon, QMessageBox::Critical);
}

TEST_F(ToolkitTest, YesNoQuestionReportsTheButton) {
    SeenMessageBox seen;
    AnswerNextModal(PressButton(QMessageBox::Yes, &seen));
    EXPECT_TRUE(AskYesNo("Question", "Locate it?"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    AnswerNextModal(PressButton(QMessageBox::No));
    EXPECT_FALSE(AskYesNo("Question", "Locate it?"));
}

TEST_F(ToolkitTest, FileDialogsTakeFilterStartAndAnswer) {
    const test::TempFolder temp("tintwell-dialogs");
    const std::filesystem::path& folder = temp.path();
    const std::string file = (folder / "one.zt").string();
    test::WriteBytes(file, "x");

    QStringList filters;
    QString directory;
    AnswerNextModal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        filters << dialog->selectedNameFilter();
        directory = dialog->directory().absolutePath();
        AcceptFileDialog(file)(widget);
    });
    EXPECT_EQ(ChooseOpenFile("Open", "Zanthic|*.zt;*.zti|All|*.*", file), file);
    EXPECT_EQ(filters, (QStringList{"Zanthic (*.zt *.zti)", "All (*)", "Zanthic (*.zt *.zti)"}));
    EXPECT_EQ(directory, QString::fromStdString(folder.string()));

    const std::string missing = (folder / "missing.zt").string();
    AnswerNextModal(AcceptFileDialog(missing));
    EXPECT_EQ(ChooseOpenFile("Open", "Zanthic|*.zt", ""), missing) << "reported by the caller";

    AnswerNextModal(CancelDialog());
    EXPECT_EQ(ChooseSaveFile("Save", "one.html", "HTML|*.html"), "");

    AnswerNextModal(AcceptFileDialog(folder.string()));
    EXPECT_EQ(ChooseFolder("Folder"), folder.string() + "/");
}

TEST_F(ToolkitTest, ColourDialogGivesTheColourOrMinusOne) {
    AnswerNextModal(PickColour(0x00123456));
    EXPECT_EQ(ChooseColour(0x00FFFFFF), 0x00123456);
    QColor preset;
    AnswerNextModal([&](QWidget* widget) {
        preset = qobject_cast<QColorDialog*>(widget)->currentColor();
        CancelDialog()(widget);
    });
    EXPECT_EQ(ChooseColour(0x00332211), -1);
    EXPECT_EQ(preset, QColor(0x11, 0x22, 0x33));
}

// "Courier" is an alias on many systems: text in it shows in another face, which the dialog has to
// start on, and confirming the dialog as it opened must not turn the alias into a face name.
TEST_F(ToolkitTest, FontDialogStartsOnTheFaceInUseAndGivesBackTheNameUntouched) {
    const QString inUse = QFontInfo(QFont(QStringLiteral("Courier"))).family();
    QString started;
    int sampleHeight = 0;
    QString sampleText;
    AnswerNextModal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFontDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        started = dialog->currentFont().family();
        for (QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
            if (auto* sample = group->findChild<QLineEdit*>(); sample && group->isVisible()) {
                sampleHeight = sample->height();
                sampleText = sample->text();
            }
        }
        dialog->accept();
    });
    std::string name;
    int tenths = 0;
    ASSERT_TRUE(ChooseFont("Courier", 10, name, tenths));
    EXPECT_EQ(started, inUse);
    EXPECT_EQ(name, "Courier");
    EXPECT_EQ(tenths, 100);
    EXPECT_FALSE(sampleText.isEmpty());
    EXPECT_GE(sampleHeight, QFontMetrics(QFont(inUse, 10)).height()) << "the sample can be seen";
}

TEST_F(ToolkitTest, FontDialogGivesFaceAndSizeInTenths) {
    QFont preset;
    AnswerNextModal(PickFont(Utf16ToWindows1252(QFont().family().toStdU16String()), 14, &preset));
    std::string name;
    int tenths = 0;
    ASSERT_TRUE(ChooseFont("Courier", 12, name, tenths));
    EXPECT_EQ(preset.pointSize(), 12);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(tenths, 140);
    AnswerNextModal(CancelDialog());
    EXPECT_FALSE(ChooseFont("Courier", 12, name, tenths));
}

TEST_F(ToolkitTest, NumberDialogGivesTheNumberWithinItsRange) {
    int value = 3;
    AnswerNextModal([](QWidget* widget) {
        auto* dialog = qobject_cast<QInputDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->intValue(), 3);
        EXPECT_EQ(dialog->intMaximum(), 40);
        dialog->setIntValue(500);  // beyond the range: the dialog keeps it in
        dialog->accept();
    });
    ASSERT_TRUE(AskNumber("Go", "Line:", 1, 40, value));
    EXPECT_EQ(value, 40);
    AnswerNextModal(CancelDialog());
    EXPECT_FALSE(AskNumber("Go", "Line:", 1, 40, value));
    EXPECT_EQ(value, 40);
}

TEST_F(ToolkitTest, ModalAnswerGivesUpWhenNoDialogComes) {
    auto answer = AnswerNextModal(CancelDialog(), 50);
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return answer->timedOut; }));
    EXPECT_FALSE(answer->done);
    // The next answer still finds its dialog.
    SeenMessageBox seen;
    AnswerNextModal(PressButton(QMessageBox::Ok, &seen));
    ShowMessageBox("Later", "text", MessageIcon::None);
    EXPECT_EQ(seen.title, "Later");
}

// On a real X server the window manager learns of the owner from WM_TRANSIENT_FOR and of the
// kind of window from _NET_WM_WINDOW_TYPE; it keeps such a dialog above its owner and offers no
// way to minimise it. Run by the test toolkit_under_x (Xvfb and twm).
TEST(RealXServer, OwnedWindowIsMarkedTransientForItsOwner) {
    test::EnsureToolkit();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        ShutdownToolkit();
        GTEST_SKIP() << "needs an X server: the test toolkit_under_x runs it on Xvfb";
    }
    ASSERT_TRUE(OpenWindow(kMainWindow, 50, 50, 400, 300, "Main", kWindowNormal, 0));
    ASSERT_TRUE(OpenWindow(kChooserWindow, 0, 0, 200, 40, "Chooser",
                           kWindowTitleOnly | kWindowCentred, kMainWindow));
    EnableWindow(kMainWindow, false);
    ShowWindow(kChooserWindow);
    QWidget* main = WindowWidget("Main");
    QWidget* chooser = WindowWidget("Chooser");
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return chooser->isVisible(); }));
    QCoreApplication::processEvents();
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(chooser->winId()),
                 QStringLiteral("WM_TRANSIENT_FOR"), QStringLiteral("_NET_WM_WINDOW_TYPE")});
    if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0) {
        ShutdownToolkit();
        GTEST_SKIP() << "xprop could not be run";
    }
    const QString properties = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    EXPECT_TRUE(
        properties.contains(QStringLiteral("window id # 0x") + QString::number(main->winId(), 16)))
        << properties.toStdString();
    EXPECT_TRUE(properties.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")))
        << properties.toStdString();
    ShutdownToolkit();
}

}  // namespace
}  // namespace tintwell
