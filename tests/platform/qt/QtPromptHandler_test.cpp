#include "platform/qt/QtPromptHandler.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/TestEnvironment.h"

namespace {

using namespace platform;

// One QApplication for the whole test program (offscreen, see the test main).
class QtPromptHandlerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "platform_qt_test";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }

    // When the next modal box appears, presses its button with `id`.
    static void PressWhenShown(int id)
    {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, id] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            timer->stop();
            timer->deleteLater();
            for (QAbstractButton* button : box->buttons())
                if (button->property("buttonId").toInt() == id) return button->click();
            box->reject();
        });
        timer->start(10);
    }

    QtPromptHandler handler_;
};

struct BoxCase {
    const char* label;
    unsigned int style;
    std::vector<int> buttons;
    QMessageBox::Icon icon;
    int defaultId;
    int escapeId;  // 0: no escape button
};

TEST_F(QtPromptHandlerTest, StyleGivesButtonsIconAndDefault)
{
    const BoxCase cases[] = {
        {"ok", MB_OK, {IDOK}, QMessageBox::NoIcon, IDOK, IDOK},
        {"ok cancel, stop sign", MB_OKCANCEL | MB_ICONSTOP, {IDOK, IDCANCEL}, QMessageBox::Critical, IDOK, IDCANCEL},
        {"yes no, question, second default", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {IDYES, IDNO},
         QMessageBox::Question, IDNO, 0},
        {"yes no cancel, warning", MB_YESNOCANCEL | MB_ICONWARNING, {IDYES, IDNO, IDCANCEL}, QMessageBox::Warning,
         IDYES, IDCANCEL},
        {"abort retry ignore, information", MB_ABORTRETRYIGNORE | MB_ICONINFORMATION | MB_DEFBUTTON3,
         {IDABORT, IDRETRY, IDIGNORE}, QMessageBox::Information, IDIGNORE, 0},
        {"retry cancel", MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, QMessageBox::NoIcon, IDRETRY, IDCANCEL},
        {"cancel try continue", MB_CANCELTRYCONTINUE | MB_DEFBUTTON2, {IDCANCEL, IDTRYAGAIN, IDCONTINUE},
         QMessageBox::NoIcon, IDTRYAGAIN, IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto box = QtPromptHandler::CreateMessageBox("Text", "Caption", c.style);
        EXPECT_EQ(box->text().toStdString(), "Text");
        EXPECT_EQ(box->windowTitle().toStdString(), "Caption");
        EXPECT_EQ(box->icon(), c.icon);
        std::vector<int> ids;
        for (QAbstractButton* button : box->buttons()) ids.push_back(button->property("buttonId").toInt());
        std::sort(ids.begin(), ids.end());
        std::vector<int> expected = c.buttons;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->property("buttonId").toInt(), c.defaultId);
        const int escapeId = box->escapeButton() ? box->escapeButton()->property("buttonId").toInt() : 0;
        EXPECT_EQ(escapeId, c.escapeId);
    }
}

TEST_F(QtPromptHandlerTest, TextIsShownAsPlainText)
{
    const auto box = QtPromptHandler::CreateMessageBox("<b>Smith & Jones</b>", "", MB_OK);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
}

TEST_F(QtPromptHandlerTest, ReturnsTheIdOfThePressedButton)
{
    const struct {
        unsigned int style;
        int press;
    } cases[] = {
        {MB_YESNOCANCEL, IDNO}, {MB_OKCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDIGNORE},
        {MB_CANCELTRYCONTINUE, IDCONTINUE}, {MB_OK, IDOK},
    };
    for (const auto& c : cases) {
        PressWhenShown(c.press);
        EXPECT_EQ(handler_.MessageBox("Question", "Quorin", c.style), c.press);
    }
}

TEST_F(QtPromptHandlerTest, BoxClosedWithoutAButtonAnswersAsEscape)
{
    const struct {
        unsigned int style;
        int expected;
    } cases[] = {
        {MB_OK, IDOK}, {MB_YESNOCANCEL, IDCANCEL}, {MB_YESNO | MB_DEFBUTTON2, IDNO}, {MB_ABORTRETRYIGNORE, IDABORT},
    };
    for (const auto& c : cases) {
        PressWhenShown(-1);  // no such button: the box is closed
        EXPECT_EQ(handler_.MessageBox("Closed", "Quorin", c.style), c.expected) << c.style;
    }
}

TEST_F(QtPromptHandlerTest, WorkerThreadPromptIsShownOnTheApplicationThread)
{
    std::atomic<int> answer{0};
    std::atomic<bool> done{false};
    std::atomic<bool> shownOnAppThread{false};
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        timer->stop();
        timer->deleteLater();
        shownOnAppThread = box->thread() == QApplication::instance()->thread();
        for (QAbstractButton* button : box->buttons())
            if (button->property("buttonId").toInt() == IDRETRY) button->click();
    });
    timer->start(10);
    std::thread worker([&] {
        answer = handler_.MessageBox("The file is in use.", "Quorin", MB_RETRYCANCEL);
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    EXPECT_EQ(answer.load(), IDRETRY);
    EXPECT_TRUE(shownOnAppThread.load());
}

TEST_F(QtPromptHandlerTest, FilePickerReturnsTheChosenFiles)
{
    const auto dir = TestSupport::MakeTempDir("picker");
    for (const char* name : {"a.qa6", "b.qa6"}) std::ofstream(dir / name) << "x";
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, dir] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        timer->stop();
        timer->deleteLater();
        dialog->selectFile(QString::fromStdString((dir / "b.qa6").string()));
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides accept()
    });
    timer->start(10);
    FileDialogRequest request;
    request.title = "Open Return";
    request.initialFolder = dir.string();
    request.filter = "Returns (*.qa6)|*.qa6|All Files (*.*)|*.*||";
    EXPECT_EQ(handler_.ChooseFiles(request), std::vector<std::string>{(dir / "b.qa6").string()});
}

// Customized Export's save picker: the type the user picks gives a name
// typed without an extension its extension, whatever the caller's default.
TEST_F(QtPromptHandlerTest, ASavedNameTakesTheExtensionOfTheChosenType)
{
    const auto dir = TestSupport::MakeTempDir("savepicker");
    for (int pick : {0, 1}) {
        SCOPED_TRACE(pick == 0 ? "the first type as offered" : "the second type chosen");
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, pick] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            timer->stop();
            timer->deleteLater();
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (types == nullptr || name == nullptr) return static_cast<QDialog*>(dialog)->reject();
            for (int i = 0; i < pick; ++i) QTest::keyClick(types, Qt::Key_Down);
            QTest::keyClick(name, Qt::Key_Return);
        });
        timer->start(10);
        FileDialogRequest request;
        request.open = false;
        request.initialFolder = dir.string();
        request.fileName = "ClientInfo";
        request.defaultExtension = "txt";
        request.filter = "Comma Separated (*.csv)|*.csv| Tab Delimited (*.txt)|*.txt||";
        EXPECT_EQ(handler_.ChooseFiles(request),
                  std::vector<std::string>{(dir / (pick == 0 ? "ClientInfo.csv" : "ClientInfo.txt")).string()});
    }
    EXPECT_EQ(QtPromptHandler::FilterExtension("All Files (*)"), "");
    EXPECT_EQ(QtPromptHandler::FilterExtension("Returns (*.qa6 *.QA6 *.ba6)"), "qa6");
}

TEST_F(QtPromptHandlerTest, CancelledFolderPickerGivesEmpty)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        timer->stop();
        timer->deleteLater();
        dialog->reject();
    });
    timer->start(10);
    EXPECT_EQ(handler_.ChooseFolder("/", "Choose Backup Folder"), "");
}

TEST_F(QtPromptHandlerTest, FiltersBecomeQtNameFilters)
{
    const struct {
        const char* label;
        std::string filter;
        QStringList expected;
    } cases[] = {
        {"framework filter", "Executable Files (*.exe)|*.exe|All Files (*.*)|*.*||",
         {"Executable Files (*.exe *.EXE)", "All Files (*)"}},
        {"several patterns without parentheses", "Returns|*.qa6;*.ba6||", {"Returns (*.qa6 *.QA6 *.ba6 *.BA6)"}},
        {"missing closing bars", "CSV Files (*.csv)|*.csv", {"CSV Files (*.csv *.CSV)"}},
        {"patterns ending with a semicolon", "Comma Delimited (*.txt,*.csv,*.xls)|*.txt;*.csv;*.xls;|All Files (*.*)|*.*;||",
         {"Comma Delimited (*.txt *.TXT *.csv *.CSV *.xls *.XLS)", "All Files (*)"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(QtPromptHandler::NameFilters(c.filter), c.expected) << c.label;
}

TEST_F(QtPromptHandlerTest, ShellOpenStartsAProgramWithItsParameters)
{
    const auto marker = TestSupport::MakeTempDir("shell") / "started";
    ASSERT_TRUE(handler_.ShellOpen("/bin/sh", "-c \"echo started > '" + marker.string() + "'\""));
    QElapsedTimer clock;
    clock.start();
    while (!std::filesystem::exists(marker) && clock.elapsed() < 10000) QThread::msleep(20);
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_FALSE(handler_.ShellOpen("", ""));
}

// A desktop with nothing to open addresses or start programs with (no
// browser, no xdg-open); it notes what it was asked.
class NoDesktopPrograms : public IDesktopLauncher {
public:
    bool OpenUrl(const QUrl& url) override
    {
        opened.push_back(url.toString().toStdString());
        return false;
    }
    bool StartProgram(const QString& program, const QStringList&) override
    {
        started.push_back(program.toStdString());
        return false;
    }
    std::vector<std::string> opened;
    std::vector<std::string> started;
};

// The text of every message box shown until the watch ends, each closed
// with its default button, and whether its text could be selected to copy.
class MessageBoxWatch {
public:
    struct Seen {
        std::string text;
        bool selectable = false;
    };
    MessageBoxWatch()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            const Qt::TextInteractionFlags flags =
                label != nullptr ? label->textInteractionFlags() : Qt::TextInteractionFlags();
            seen.push_back({box->text().toStdString(), (flags & Qt::TextSelectableByMouse) != 0});
            box->accept();
        });
        timer_.start(10);
    }
    std::vector<Seen> seen;

private:
    QTimer timer_;
};

TEST_F(QtPromptHandlerTest, AnAddressNoProgramOpensIsShownToTheUserToCopy)
{
    NoDesktopPrograms desktop;
    QtPromptHandler handler(&desktop);
    const std::string address = "https://www.quorin.example/help/printing?topic=2";
    MessageBoxWatch boxes;
    EXPECT_FALSE(handler.ShellOpen(address, ""));
    EXPECT_EQ(desktop.opened, std::vector<std::string>{address});
    ASSERT_EQ(boxes.seen.size(), 1u) << "the failure reaches the user";
    EXPECT_NE(boxes.seen[0].text.find("could not be opened"), std::string::npos) << boxes.seen[0].text;
    EXPECT_NE(boxes.seen[0].text.find(address), std::string::npos) << boxes.seen[0].text;
    EXPECT_TRUE(boxes.seen[0].selectable) << "the address can be copied from the message";
}

// A program that does not start and a local file without a program answer
// false alone: their callers know what they were after and say so (the
// browser choice falls back to the desktop's, a report names its reader).
TEST_F(QtPromptHandlerTest, AProgramOrALocalFileThatDoesNotOpenIsLeftToItsCaller)
{
    NoDesktopPrograms desktop;
    QtPromptHandler handler(&desktop);
    MessageBoxWatch boxes;
    EXPECT_FALSE(handler.ShellOpen("/usr/bin/chromium", "\"https://www.quorin.example/\""));
    EXPECT_EQ(desktop.started, std::vector<std::string>{"/usr/bin/chromium"});
    EXPECT_FALSE(handler.ShellOpen("/tmp/Return 2016.pdf", ""));
    EXPECT_FALSE(handler.ShellOpen("file:///tmp/Return%202016.pdf", ""));
    EXPECT_EQ(desktop.opened.size(), 2u);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(QtPromptHandlerTest, InstallMakesItTheHandler)
{
    IPromptHandler* before = GetPromptHandler();
    InstallQtPromptHandler();
    EXPECT_NE(dynamic_cast<QtPromptHandler*>(GetPromptHandler()), nullptr);
    SetPromptHandler(before);
}

}  // namespace
