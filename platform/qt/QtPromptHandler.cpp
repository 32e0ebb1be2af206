// Qt dialogs behind the prompt seam, moved to the application's thread when called from a worker.
#include "platform/qt/QtPromptHandler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/qt/WaitCursorPause.h"
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <QVariant>

namespace platform {

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

bool HaveApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Runs `work` on the application's thread and returns its result.
template <typename Result, typename Work>
Result OnApplicationThread(Work work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread()) return work();
    Result result{};
    QMetaObject::invokeMethod(app, [&] { result = work(); }, Qt::BlockingQueuedConnection);
    return result;
}

QAbstractButton* AddButton(QMessageBox& box, int id)
{
    QAbstractButton* button = nullptr;
    switch (id) {
    case IDOK: button = box.addButton(QMessageBox::Ok); break;
    case IDCANCEL: button = box.addButton(QMessageBox::Cancel); break;
    case IDABORT: button = box.addButton(QMessageBox::Abort); break;
    case IDRETRY: button = box.addButton(QMessageBox::Retry); break;
    case IDIGNORE: button = box.addButton(QMessageBox::Ignore); break;
    case IDYES: button = box.addButton(QMessageBox::Yes); break;
    case IDNO: button = box.addButton(QMessageBox::No); break;
    case IDTRYAGAIN: button = box.addButton(QObject::tr("&Try Again"), QMessageBox::AcceptRole); break;
    case IDCONTINUE: button = box.addButton(QObject::tr("&Continue"), QMessageBox::AcceptRole); break;
    default: break;
    }
    if (button) button->setProperty("buttonId", id);
    return button;
}

class SystemDesktop final : public IDesktopLauncher {
public:
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool StartProgram(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
};

int EscapeAnswer(unsigned int style)
{
    const std::vector<int> buttons = MessageBoxButtons(style);
    for (int id : buttons)
        if (id == IDCANCEL) return IDCANCEL;
    return buttons.size() == 1 ? buttons.front() : DefaultButton(style);
}

}  // namespace

QtPromptHandler::QtPromptHandler(IDesktopLauncher* launcher)
{
    static SystemDesktop desktop;
    launcher_ = launcher != nullptr ? launcher : &desktop;
}

std::string QtPromptHandler::OpenFailedText(const std::string& address)
{
    return "The address could not be opened: no web browser or other program on this computer opens it.\n\n" +
           address + "\n\nYou can copy the address and open it in a browser yourself.";
}

std::unique_ptr<QMessageBox> QtPromptHandler::CreateMessageBox(const std::string& text, const std::string& caption,
                                                                unsigned int style)
{
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(Q(caption));
    box->setText(Q(text));
    box->setTextFormat(Qt::PlainText);
    // What a box says (an address, a file's name, an error) can be copied.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND: box->setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box->setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box->setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box->setIcon(QMessageBox::Information); break;
    default: box->setIcon(QMessageBox::NoIcon); break;
    }
    const int defaultId = DefaultButton(style);
    const int escapeId = EscapeAnswer(style);
    for (int id : MessageBoxButtons(style)) {
        QAbstractButton* button = AddButton(*box, id);
        if (!button) continue;
        if (id == defaultId)
            if (auto* push = qobject_cast<QPushButton*>(button)) box->setDefaultButton(push);
        // Without Cancel or a lone button Qt picks the escape itself (No of Yes/No).
        if (id == escapeId && (id == IDCANCEL || MessageBoxButtons(style).size() == 1)) box->setEscapeButton(button);
    }
    if (style & (MB_SYSTEMMODAL | MB_TOPMOST)) box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return box;
}

int QtPromptHandler::AnswerOf(const QMessageBox& box, unsigned int style)
{
    if (QAbstractButton* clicked = box.clickedButton()) {
        const QVariant id = clicked->property("buttonId");
        if (id.isValid()) return id.toInt();
    }
    return EscapeAnswer(style);
}

QStringList QtPromptHandler::NameFilters(const std::string& filter)
{
    QStringList parts = Q(filter).split('|');
    QStringList filters;
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        if (description.isEmpty()) break;  // the closing "||"
        QStringList patterns;
        for (QString pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
            if (!patterns.contains(pattern)) patterns << pattern;
            const QString upper = pattern.toUpper();
            if (upper != pattern && !patterns.contains(upper)) patterns << upper;
        }
        description.remove(trailingPatterns);
        filters << description + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
    }
    return filters;
}

QString QtPromptHandler::FilterExtension(const QString& nameFilter)
{
    const qsizetype open = nameFilter.lastIndexOf('(');
    const qsizetype close = nameFilter.lastIndexOf(')');
    if (open < 0 || close < open) return {};
    const QString first = nameFilter.mid(open + 1, close - open - 1).section(' ', 0, 0, QString::SectionSkipEmpty);
    if (!first.startsWith(QLatin1String("*."))) return {};
    const QString extension = first.mid(2);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(extension).hasMatch() ? extension : QString();
}

int QtPromptHandler::MessageBox(const std::string& text, const std::string& caption, unsigned int style)
{
    if (!HaveApplication()) return DefaultButton(style);
    return OnApplicationThread<int>([&] {
        std::unique_ptr<QMessageBox> box = CreateMessageBox(text, caption, style);
        const WaitCursorPause pause;
        box->exec();
        return AnswerOf(*box, style);
    });
}

std::vector<std::string> QtPromptHandler::ChooseFiles(const FileDialogRequest& request)
{
    if (!HaveApplication()) return {};
    return OnApplicationThread<std::vector<std::string>>([&] {
        QFileDialog dialog(nullptr, Q(request.title), Q(request.initialFolder));
        // The program's own picker on every desktop, the same one its tests drive.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        if (request.open)
            dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        else
            dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(Q(request.defaultExtension));
        const QStringList filters = NameFilters(request.filter);
        if (!filters.isEmpty()) dialog.setNameFilters(filters);
        // A name typed without an extension gets the chosen type's, as the
        // framework's save pickers give it: "Comma Separated" saves a .csv.
        if (!request.open && !request.defaultExtension.empty() && !filters.isEmpty()) {
            const auto follow = [&dialog, &request](const QString& filter) {
                const QString extension = FilterExtension(filter);
                dialog.setDefaultSuffix(extension.isEmpty() ? Q(request.defaultExtension) : extension);
            };
            follow(filters.front());
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
        }
        if (!request.fileName.empty()) dialog.selectFile(Q(request.fileName));
        std::vector<std::string> chosen;
        const WaitCursorPause pause;
        if (dialog.exec() == QDialog::Accepted)
            for (const QString& file : dialog.selectedFiles()) chosen.push_back(S(file));
        return chosen;
    });
}

std::string QtPromptHandler::ChooseFolder(const std::string& initialFolder, const std::string& title)
{
    if (!HaveApplication()) return {};
    return OnApplicationThread<std::string>([&] {
        QFileDialog dialog(nullptr, Q(title), Q(initialFolder));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        const WaitCursorPause pause;
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
        return S(dialog.selectedFiles().front());
    });
}

bool QtPromptHandler::ShellOpen(const std::string& target, const std::string& parameters)
{
    if (target.empty()) return false;
    if (!parameters.empty()) return launcher_->StartProgram(Q(target), QProcess::splitCommand(Q(parameters)));
    if (!HaveApplication()) return false;
    const QUrl url = target.front() == '/' ? QUrl::fromLocalFile(Q(target)) : QUrl::fromUserInput(Q(target));
    if (OnApplicationThread<bool>([&] { return url.isValid() && launcher_->OpenUrl(url); })) return true;
    // An address (not a file of this computer) that nothing opened: the user
    // is told and can copy it into a browser himself.
    if (!url.isLocalFile()) MessageBox(OpenFailedText(target), "Quorin", MB_OK | MB_ICONWARNING);
    return false;
}

void InstallQtPromptHandler()
{
    static QtPromptHandler handler;
    SetPromptHandler(&handler);
}

}  // namespace platform
