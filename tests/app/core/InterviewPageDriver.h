// The interview page of the real main window driven as the user drives it:
// clicks with the mouse on the page's elements where they show, keys typed
// into the engine's widget, the page's own Continue, the step bar's tabs
// clicked. What the tests of the interview's roads share.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <string>

#include "app/frame/CTaxView.h"
#include "html/browser/CTaxBrowser.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "view/controls/CDIBButton.h"

namespace InterviewProgramTest {

class InterviewPageDriver : public InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    QRMLInterviewBrowser* Page() const { return Interview() ? Interview()->PageHost().Browser() : nullptr; }
    int PagesLoaded() const { return Page() ? Page()->PagesLoaded() : 0; }
    bool WaitForPages(int count) const
    {
        return BrowserTest::WaitFor([&] { return PagesLoaded() >= count; }, 30000);
    }
    // Does the step and waits for the page it leads to.
    template <class Step>
    bool Shows(Step step)
    {
        const int before = PagesLoaded();
        step();
        return WaitForPages(before + 1);
    }
    // The browser the page steps below act on: the interview's page, or
    // while a DrivenBrowser lives a dialog's.
    CTaxBrowser* Driven() const { return driven_ != nullptr ? driven_ : Page(); }
    class DrivenBrowser {
    public:
        DrivenBrowser(InterviewPageDriver& driver, CTaxBrowser& browser) : driver_(driver), previous_(driver.driven_)
        {
            driver_.driven_ = &browser;
        }
        ~DrivenBrowser() { driver_.driven_ = previous_; }
        DrivenBrowser(const DrivenBrowser&) = delete;
        DrivenBrowser& operator=(const DrivenBrowser&) = delete;

    private:
        InterviewPageDriver& driver_;
        CTaxBrowser* previous_;
    };
    std::string PageScript(const std::string& script)
    {
        return Driven() ? BrowserTest::RunScript(*Driven(), QString::fromStdString(script)).toString().toStdString()
                        : std::string();
    }
    // Where the elements looked for stand: the question on an interview
    // page, the whole document elsewhere.
    std::string Scope() const { return driven_ != nullptr ? "" : "#question-content "; }
    std::string PageText()
    {
        return PageScript("(function(){var c=" +
                          std::string(driven_ != nullptr ? "document.body" : "document.getElementById('question-content')") +
                          ";return c?c.innerText:'';})()");
    }
    // The engine's widget that takes the page's keys and mouse.
    QWidget* PageInput() const
    {
        QWidget* input = nullptr;
        if (Driven() != nullptr)
            for (QWidget* child : Driven()->findChildren<QWidget*>())
                if (child->focusProxy() != nullptr) input = child->focusProxy();
        return input;
    }
    // The middle of the first element the script expression gives, scrolled
    // into view; empty when there is none.
    std::string CentreOf(const std::string& expression)
    {
        return PageScript("(function(){var e=" + expression +
                          ";if(!e)return '';e.scrollIntoView({block:'center'});var r=e.getBoundingClientRect();"
                          "return Math.round(r.left+r.width/2)+' '+Math.round(r.top+r.height/2);})()");
    }
    // A click of the user's on the element the expression gives.
    void ClickOn(const std::string& expression)
    {
        const std::string centre = CentreOf(expression);
        ASSERT_FALSE(centre.empty()) << "nothing on the page for " << expression << ":\n" << PageText();
        QWidget* input = PageInput();
        ASSERT_NE(input, nullptr);
        const std::size_t blank = centre.find(' ');
        QTest::mouseClick(input, Qt::LeftButton, {},
                          QPoint(std::stoi(centre.substr(0, blank)), std::stoi(centre.substr(blank + 1))));
    }
    // A text as a quoted JavaScript string.
    static std::string Quoted(const std::string& text)
    {
        std::string out = "'";
        for (char c : text) {
            if (c == '\\' || c == '\'') out += '\\';
            out += c;
        }
        return out + "'";
    }
    static std::string ById(const std::string& id) { return "document.getElementById(" + Quoted(id) + ")"; }
    // The page's link or button whose text is `text`, exactly.
    std::string ByText(const std::string& text) const
    {
        return "Array.prototype.filter.call(document.querySelectorAll('" + Scope() + "a," + Scope() + "button'),"
               "function(e){return e.textContent.trim()===" + Quoted(text) + ";})[0]";
    }
    // The input a label of that text names.
    std::string ByLabel(const std::string& label) const
    {
        return "(function(){var l=Array.prototype.filter.call(document.querySelectorAll('" + Scope() + "label'),"
               "function(e){return e.textContent.trim()===" + Quoted(label) + ";})[0];"
               "return l?document.getElementById(l.getAttribute('for')):null;})()";
    }
    // Clicks into the labelled box, selects what it holds and types over it.
    void TypeInto(const std::string& label, const std::string& keys)
    {
        ASSERT_NO_FATAL_FAILURE(ClickOn(ByLabel(label)));
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return !Driven()->GetPageState().focused.id.empty(); })) << label;
        QWidget* input = PageInput();
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(input, QString::fromStdString(keys));
        QTest::keyClick(input, Qt::Key_Tab);
    }
    // The page's own Continue, clicked; true when the next page showed.
    bool ContinueOnPage()
    {
        return Shows([&] { ClickOn(ById("CONTINUE")); });
    }
    bool ContinueTo(const std::string& question, int most = 15)
    {
        for (int i = 0; i < most && Shown() != question; ++i)
            if (!ContinueOnPage()) return false;
        return Shown() == question;
    }
    // A tab of the step bar clicked with the mouse: steps 1 to 7, or the
    // sub-step tab at a position of the current step's row (a row just
    // replaced may still hold its old, hidden tabs).
    CDIBButton* ShownTab(const QString& name) const
    {
        for (CDIBButton* tab : Interview()->findChildren<CDIBButton*>(name))
            if (tab->isVisible()) return tab;
        return nullptr;
    }
    bool ClickTab(CDIBButton* tab)
    {
        return tab != nullptr && Shows([&] { QTest::mouseClick(tab, Qt::LeftButton); });
    }
    bool ClickStep(int step) { return ClickTab(ShownTab(QString("interviewStep%1").arg(step))); }
    bool ClickSubStep(std::size_t position) { return ClickTab(ShownTab(QString("interviewSubStep%1").arg(position))); }

private:
    CTaxBrowser* driven_ = nullptr;
};

}  // namespace InterviewProgramTest
