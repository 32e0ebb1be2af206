// History entries: what each kind reopens, with which flags, and copies that
// carry their own records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/CHistory.h"

namespace {

// Turns each call that Reopen makes into one line of text, in the order made. A test then compares
// whole vectors, which also catches an extra call, and an empty vector shows that no call came.
class RecordingTarget : public IHistoryTarget {
public:
    void OpenForm(const FormRec& formRec, bool hasSelection, std::int32_t selection) override
    {
        // The selection is written only when hasSelection is set, so an entry without a value
        // gives "form 12/3" and one with 77 gives "form 12/3 selection 77".
        calls.push_back("form " + std::to_string(formRec.formId) + "/" + std::to_string(formRec.copyNumber) +
                        (hasSelection ? " selection " + std::to_string(selection) : std::string()));
    }
    void NavigateInterview(const stQuestion& request, int flags) override
    {
        calls.push_back("question " + request.FullName() + " flags " + std::to_string(flags));
    }
    void ShowClientManager() override { calls.push_back("client manager"); }
    void ShowReportView(std::uint8_t reportId) override { calls.push_back("report " + std::to_string(reportId)); }
    std::vector<std::string> calls;
};

FormRec Copy(std::uint16_t formId, std::uint16_t copy)
{
    FormRec rec;
    rec.moduleIndex = 1;
    rec.formId = formId;
    rec.copyNumber = copy;
    return rec;
}

TEST(HistoryEntry, EachKindReopensItsPlace)
{
    struct Case {
        const char* name;
        CHistory entry;
        bool forward;
        const char* call;  // nullptr: nothing happens
    };
    // The question appears twice with the same request, so only the direction can account for
    // flags 18 going back and 20 going forward.
    const Case cases[] = {
        {"form copy", CHistory::ForFormCopy(CHistory::kFormCopy, Copy(12, 3)), true, "form 12/3"},
        {"form copy with its value", CHistory::ForFormCopy(CHistory::kFormCopyWithFlags, Copy(12, 3), 77), false,
         "form 12/3 selection 77"},
        {"question going back", CHistory::ForQuestion(MakeQuestionRequest("IV_USInterview", "Step1")), false,
         "question IV_USInterview_Step1 flags 18"},
        {"question going forward", CHistory::ForQuestion(MakeQuestionRequest("IV_USInterview", "Step1")), true,
         "question IV_USInterview_Step1 flags 20"},
        {"restored form copy", CHistory::ForFormCopy(CHistory::kRestoredFormCopy, Copy(12, 3)), true, nullptr},
        {"client manager", CHistory(CHistory::kClientManager, "Client Manager"), true, "client manager"},
        {"report", CHistory(CHistory::kReport, "Refund", {}, 9), false, "report 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTarget target;
        // Reopen returns true for the restored form copy as well, although it calls nothing on the
        // target, so the result alone does not show that a place was opened.
        EXPECT_TRUE(c.entry.Reopen(c.forward, target));
        if (c.call == nullptr)
            EXPECT_TRUE(target.calls.empty());
        else
            EXPECT_EQ(std::vector<std::string>{c.call}, target.calls);
    }
}

TEST(HistoryEntry, ACopyOwnsARecordOfItsOwn)
{
    CHistory original = CHistory::ForFormCopy(CHistory::kFormCopy, Copy(5, 1));
    CHistory copy = original;
    ASSERT_NE(nullptr, copy.GetFormRec());
    // Different addresses with equal contents: the copy constructor must duplicate the record, not
    // share the pointer.
    EXPECT_NE(original.GetFormRec(), copy.GetFormRec());
    EXPECT_EQ(*original.GetFormRec(), *copy.GetFormRec());
    CHistory question = CHistory::ForQuestion(MakeQuestionRequest("IV_USInterview", "Address"));
    // Assigning a question over a form copy must drop the old form record and bring a request of
    // its own, so that no stale record lingers beside the request.
    copy = question;
    EXPECT_EQ(nullptr, copy.GetFormRec());
    ASSERT_NE(nullptr, copy.GetRequest());
    EXPECT_NE(question.GetRequest(), copy.GetRequest());
    EXPECT_EQ("IV_USInterview_Address", copy.GetRequest()->FullName());
    EXPECT_EQ(nullptr, CHistory(CHistory::kClientManager, "Client Manager").GetRequest());
}

}  // namespace
