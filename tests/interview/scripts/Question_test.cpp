/*
 * Tests how stQuestion owns its lists: they are absent until CreateLists makes them, and a copied
 * or assigned question ends up with lists of its own. The tests work on bare records, with no
 * script read, and tell an absent list (a null pointer) from an empty one. The last one checks
 * that MakeQuestionRequest fills in the names and leaves the record unloaded.
 */
#include "interview/scripts/Question.h"

#include <gtest/gtest.h>

namespace {

TEST(Question, ListsAreCreatedOnceAndOnlyWhenAsked)
{
    stQuestion question;
    EXPECT_FALSE(question.HasAnyList());
    ASSERT_TRUE(question.CreateLists());
    for (int i = 0; i < stQuestion::kListCount; ++i) {
        ASSERT_NE(question.List(i), nullptr) << i;
        EXPECT_TRUE(question.List(i)->empty()) << i;
    }
    question.m_conditions->push_back("GOTO Q2");
    EXPECT_TRUE(question.CreateLists()) << "a second call keeps what the lists hold";
    EXPECT_EQ(*question.m_conditions, QuestionList{"GOTO Q2"});
}

TEST(Question, ACopySharesNothingWithItsSource)
{
    stQuestion source;
    source.m_bDone = 1;
    source.m_nHistoryIndex = 7;
    source.m_formRec.formId = 3;
    source.m_strScript = "IV_USInterview";
    source.m_strText = "<qr-title>W-2</qr-title>";
    source.CreateLists();
    *source.m_conditions = {"A", "B", "C"};

    stQuestion copy(source);
    EXPECT_EQ(copy.m_bDone, 1);
    EXPECT_EQ(copy.m_nHistoryIndex, 7);
    EXPECT_EQ(copy.m_formRec, source.m_formRec);
    EXPECT_EQ(copy.m_strText, source.m_strText);
    ASSERT_NE(copy.m_conditions, nullptr);
    EXPECT_NE(copy.m_conditions.get(), source.m_conditions.get());
    // The source holds A, B and C. Adding D to the copy must leave that count at 3, which fails if
    // both records point at one list.
    copy.m_conditions->push_back("D");
    EXPECT_EQ(source.m_conditions->size(), 3u);
}

TEST(Question, AssignmentFollowsTheSourceListByList)
{
    stQuestion withLists;
    withLists.CreateLists();
    withLists.m_setFields->push_back("USDW2.WAGES,CURRENTCOPY,1");
    withLists.m_strName = "Q1";

    stQuestion withoutLists;
    withoutLists.m_strName = "Q2";
    withLists = withoutLists;
    EXPECT_FALSE(withLists.HasAnyList()) << "the target's former lists are released";
    EXPECT_EQ(withLists.m_strName, "Q2");

    stQuestion self;
    self.CreateLists();
    self.m_dynamic->push_back("x");
    // Going through the alias makes source and target the same object. An operator that released
    // the target's lists before copying would lose "x" here.
    const stQuestion* alias = &self;
    self = *alias;
    ASSERT_NE(self.m_dynamic, nullptr);
    EXPECT_EQ(*self.m_dynamic, QuestionList{"x"});
}

TEST(Question, ARequestNamesOnlyTheScriptAndTheQuestion)
{
    const stQuestion request = MakeQuestionRequest("IV_USF1040X", "Q1");
    EXPECT_EQ(request.m_strFrom, "None");
    EXPECT_EQ(request.FullName(), "IV_USF1040X_Q1");
    EXPECT_FALSE(request.HasAnyList());
    EXPECT_EQ(request.m_bLoaded, 0);
}

}  // namespace
