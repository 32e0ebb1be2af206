// The browser of a page dialog whose page's posts all go to one handler,
// most often the dialog's OnPost: the dialogs need no browser class of their
// own to pass their posts on.
#pragma once

#include <QPointer>

#include <functional>
#include <map>
#include <string>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/PostedForm.h"

namespace HtmlBrowser {

// The posted fields as plain strings, for handlers that keep them.
std::map<std::string, std::string> PlainPostedFields(const PostedFields& fields);

}  // namespace HtmlBrowser

class PostingBrowser : public CTaxBrowser {
    Q_OBJECT

public:
    using Handler = std::function<void(const HtmlBrowser::PostedFields&)>;
    // When a post reaches the handler: once the page's call has returned (the
    // post may open windows or end the dialog), or at once, inside the call.
    enum class Delivery { AfterCall, AtOnce };

    // Nothing reaches the handler after the call once `owner` has gone; an
    // "[async]" post delivered at once runs on its worker thread, where the
    // handler may only post messages.
    PostingBrowser(QObject& owner, Handler handler, Delivery delivery = Delivery::AfterCall);

    // A browser that hands each post to `dialog.OnPost`: the posted fields,
    // or plain strings to a dialog that takes those.
    template <class Dialog>
    static PostingBrowser* ToDialog(Dialog& dialog, Delivery delivery = Delivery::AfterCall)
    {
        const auto handOn = [&dialog](const HtmlBrowser::PostedFields& fields) {
            if constexpr (requires { dialog.OnPost(fields); })
                dialog.OnPost(fields);
            else
                dialog.OnPost(HtmlBrowser::PlainPostedFields(fields));
        };
        return new PostingBrowser(dialog, handOn, delivery);
    }

    void OnPostForm(HtmlBrowser::PostedFields fields) override;

private:
    QPointer<QObject> owner_;
    Handler handler_;
    Delivery delivery_;
};
