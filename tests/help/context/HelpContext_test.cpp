/*
 * Checks how a dialog class, an interview step, a form or a question is turned into the name of a
 * help book and topic. The functions are called with plain strings, numbers and an
 * InstructionsFacts value, so no book is opened and no window is needed. The early tests check
 * single rules; InstructionsFor then combines a choice between field, question and form with the
 * picking of a variant and a default.
 */
#include "help/context/HelpContext.h"

#include <gtest/gtest.h>

namespace {

using HelpContext::InstructionsFacts;

TEST(HelpContext, DialogClassesHaveTheirTopics)
{
    struct Case {
        const char* className;
        // Matters in these rows only for CCalculatorDlg, whose one class serves two calculators
        // with different topics.
        int kind;
        const char* topic;
    };
    const Case cases[] = {
        {"CAddClientDlg", 0, "Add Client"},
        {"CCheckPasswordDlg", 0, "Passwords"},
        {"COptionsDlg", 0, "Optional Settings"},
        {"CBrowserDlg", 0, "Optional Settings"},
        {"CDownloadState", 0, "Selecting a State"},
        {"CCalculatorDlg", 2, "Savings Calculator"},
        {"CCalculatorDlg", 1, "Loan Calculator"},
        {"CSummaryDlg", 0, "GainsKeeper"},
        // Names compare with case; any other class has no topic.
        {"caddclientdlg", 0, ""},
        {"QMessageBox", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpContext::TopicForDialog(c.className, c.kind), c.topic) << c.className << " kind " << c.kind;
}

TEST(HelpContext, ViewsHaveTheirTopics)
{
    EXPECT_EQ(HelpContext::TopicForInterviewStep(2, true), "Preparer Features");
    EXPECT_EQ(HelpContext::TopicForInterviewStep(2, false), "K-1 Wizard");
    EXPECT_EQ(HelpContext::TopicForInterviewStep(7, false), "Next Year");
    EXPECT_EQ(HelpContext::TopicForInterviewStep(0, true), "Default");
    EXPECT_EQ(HelpContext::TopicForInterviewStep(8, true), "Default");
    EXPECT_EQ(HelpContext::TopicForFormsView("USWTAXCALC"), "Tax Calculator");
    EXPECT_EQ(HelpContext::TopicForFormsView("uswtaxcalc"), "Forms Entry Method");
    EXPECT_EQ(HelpContext::TopicForFormsView("USF1040"), "Forms Entry Method");
}

TEST(HelpContext, VariantsPickByTheModulesNumberAndFallBackToTheFirst)
{
    struct Case {
        const char* topic;
        // Counts from 0, so 1 picks "B" from "A|B|C".
        int index;
        const char* chosen;
    };
    const Case cases[] = {
        {"A|B|C", 1, "B"},
        {"A|B|C", 0, "A"},
        {"A|B|C", 5, "A"},  // no sixth variant
        {"A||C", 1, "A"},   // an empty variant
        {"A|B|", 2, "A"},
        {"plain", 3, "plain"},
        {"", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpContext::ResolveVariant(c.topic, c.index), c.chosen) << c.topic << " #" << c.index;
}

// A bare module name gains the word INSTRUCTIONS; a name that already has it, and the names of the
// tax guide and the program help, are only upper-cased.
TEST(HelpContext, BooksAreUpperCasedWithInstructionsOnce)
{
    EXPECT_EQ(HelpContext::InstructionsBook("us"), "US INSTRUCTIONS");
    EXPECT_EQ(HelpContext::InstructionsBook("Federal Instructions"), "FEDERAL INSTRUCTIONS");
    EXPECT_EQ(HelpContext::InstructionsBook("Tax Guide 2016"), "TAX GUIDE 2016");
    EXPECT_EQ(HelpContext::InstructionsBook("program help"), "PROGRAM HELP");
}

TEST(HelpContext, InstructionsFollowFieldFormAndQuestion)
{
    // The common starting point: later cases copy it and change a little, so a different result
    // comes from that change.
    InstructionsFacts form;
    form.hasForm = true;
    form.moduleName = "US";
    form.formTopic = "i1040|i1040a";
    form.variant = 1;

    InstructionsFacts field = form;
    field.fieldTopic = "wages";
    EXPECT_EQ(HelpContext::InstructionsFor(field).topic, "wages") << "the field's topic comes first";

    EXPECT_EQ(HelpContext::InstructionsFor(form).book, "US INSTRUCTIONS");
    EXPECT_EQ(HelpContext::InstructionsFor(form).topic, "i1040a");

    InstructionsFacts question = form;
    question.interview = true;
    // The slash splits off the book, and variant 1, taken from the form's facts, picks "Kids" over
    // "Dependents".
    question.questionEntry = "Tax Guide/Dependents|Kids";
    const HelpContext::Instructions asked = HelpContext::InstructionsFor(question);
    EXPECT_EQ(asked.book, "TAX GUIDE");
    EXPECT_EQ(asked.topic, "KIDS") << "the question's entry, upper-cased, resolved against the form's module";

    // Starts from empty facts, so a question's entry works without a form. The backslash separates
    // like a slash, and the book stays "US", without the word that InstructionsBook would add.
    InstructionsFacts backslash;
    backslash.interview = true;
    backslash.questionEntry = "us\\income";
    EXPECT_EQ(HelpContext::InstructionsFor(backslash).book, "US");
    EXPECT_EQ(HelpContext::InstructionsFor(backslash).topic, "INCOME");

    // A question entry is ignored outside the interview (quick entry).
    InstructionsFacts quick = form;
    quick.questionEntry = "Tax Guide/Dependents";
    EXPECT_EQ(HelpContext::InstructionsFor(quick).topic, "i1040a");

    const HelpContext::Instructions nothing = HelpContext::InstructionsFor({});
    EXPECT_EQ(nothing.book, "FEDERAL INSTRUCTIONS");
    EXPECT_EQ(nothing.topic, "default");
}

TEST(HelpContext, GuidanceLinks)
{
    EXPECT_EQ(HelpContext::GuidanceLink("Wages"), "topic:GUIDANCE/Wages");
    // An empty topic must not leave a link that ends at the slash; it names the default topic
    // instead.
    EXPECT_EQ(HelpContext::GuidanceLink(""), "topic:GUIDANCE/default");
}

}  // namespace
