// The Qt toolkit's own side of windows and dialogs: the menu bar inside the window, what the
// window manager learns of owned windows (on a real X server too), and the font dialog's face.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QWindow>

#include <string>

#include "tests/support/event_wait.h"
#include "tests/support/modal_answer.h"
#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/text/windows_1252.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell {
namespace {

using test::AnswerNextModal;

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

class QtToolkitTest : public ::testing::Test {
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

TEST_F(QtToolkitTest, InnerSizeCountsTheMenuBar) {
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

// A window manager keeps a dialog in front of its owner and offers it neither minimise nor
// maximise; an owned window that is a plain top-level window gets neither.
TEST_F(QtToolkitTest, OwnedWindowIsItsOwnersDialogAndStaysInFront) {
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

// "Courier" is an alias on many systems: text in it shows in another face, which the dialog has to
// start on, and confirming the dialog as it opened must not turn the alias into a face name.
TEST_F(QtToolkitTest, FontDialogStartsOnTheFaceInUseAndGivesBackTheNameUntouched) {
    const QString inUse = QFontInfo(QFont(QStringLiteral("Courier"))).family();
    QString started;
    int sampleHeight = 0;
    QString sampleText;
    AnswerNextModal([&](const DialogShown&) {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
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

// "[*]" in a title stands for Qt's modified mark; one that is part of a name is shown as it is.
TEST_F(QtToolkitTest, TitleKeepsAMarkThatIsPartOfAName) {
    QMainWindow* window = WindowWidget("Main");
    ASSERT_NE(window, nullptr);
    SetWindowTitle(kMainWindow, "T - ", "a[*].zt");
    window->winId();
    EXPECT_EQ(window->windowHandle()->title(), QStringLiteral("T - a[*].zt"));
}

}  // namespace
}  // namespace tintwell
