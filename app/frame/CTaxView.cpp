#include "app/frame/CTaxView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/frame/CMainFrame.h"
#include "foundation/services/AppServices.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageMapBuilder.h"

using namespace platform::ui;

CTaxView::CTaxView(QWidget* parent) : View(parent), label_(new QLabel(this))
{
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    Refresh();
}

CTaxView::~CTaxView() = default;

std::string CTaxView::ReturnTypeName(int returnType)
{
    switch (returnType) {
    case Tax::ReturnType::Form1040: return "1040";
    case Tax::ReturnType::Form1120S: return "1120S";
    case Tax::ReturnType::Form1120: return "1120";
    case Tax::ReturnType::Form1065: return "1065";
    case Tax::ReturnType::Form1041: return "1041";
    case Tax::ReturnType::Form990: return "990";
    default: return {};
    }
}

std::string CTaxView::GetText() const
{
    return label_->text().toStdString();
}

void CTaxView::OnUpdate(View*, std::intptr_t)
{
    Refresh();
}

void CTaxView::Refresh()
{
    std::string type = ReturnTypeName(Tax::AppServices().GetReturnType());
    std::string text = "Return: " + (type.empty() ? std::string("none") : "Form " + type) + "\n";
    const Document* document = GetDocument();
    std::string file;
    if (document) file = document->GetPathName().empty() ? document->GetTitle() : document->GetPathName();
    text += "File: " + (file.empty() ? std::string("(not saved)") : file) + "\n";
    text += "Question: " + startQuestion_ + "\n\n";
    text += "The interview and the forms are not built yet.";
    label_->setText(QString::fromStdString(text));
}

const MessageMap& CTaxView::GetMessageMap() const
{
    static const MessageMap map = MessageMapBuilder<CTaxView>(View::GetMessageMap())
                                      .ON_MESSAGE(FrameMessage::CommitField, &CTaxView::OnCommitField)
                                      .ON_MESSAGE(FrameMessage::IdleUpdate, &CTaxView::OnIdleUpdate)
                                      .ON_MESSAGE(kStartQuestionMessage, &CTaxView::OnStartQuestion)
                                      .Build();
    return map;
}

// No field is edited here yet, so the question may always be left.
LRESULT CTaxView::OnCommitField(WPARAM, LPARAM)
{
    return 1;
}

// The refund box comes with the interview pages.
LRESULT CTaxView::OnIdleUpdate(WPARAM, LPARAM)
{
    return 1;
}

// Without a request nothing changes; the pages that show the question come
// with the interview.
LRESULT CTaxView::OnStartQuestion(WPARAM wParam, LPARAM lParam)
{
    const auto* request = reinterpret_cast<const StartRequest*>(lParam);
    if (!request) return 1;
    startQuestion_ = request->script + "_" + request->question;
    startFlags_ = static_cast<int>(wParam);
    Refresh();
    return 1;
}
