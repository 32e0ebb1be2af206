#include "app/frame/CFormsSplitterView.h"

#include <QLabel>
#include <QVBoxLayout>

CFormsSplitterView::CFormsSplitterView(QWidget* parent) : View(parent), label_(new QLabel(this))
{
    label_->setObjectName(QStringLiteral("FormsViewLabel"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    Refresh();
}

CFormsSplitterView::~CFormsSplitterView() = default;

void CFormsSplitterView::ShowForm(const FormRequest& request)
{
    request_ = request;
    Refresh();
}

void CFormsSplitterView::RefreshTree()
{
    ++treeRefreshes_;
}

std::string CFormsSplitterView::GetText() const
{
    return label_->text().toStdString();
}

void CFormsSplitterView::Refresh()
{
    std::string text = "Forms";
    if (!request_.formName.empty())
        text += "\nModule: " + request_.moduleName + "\nForm: " + request_.formName +
                "\nCopy: " + std::to_string(request_.copy);
    text += "\n\nThe forms explorer is not built yet.";
    label_->setText(QString::fromStdString(text));
}
