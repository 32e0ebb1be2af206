// The bookmarks of the open return: up to 20 questions the user marked,
// kept in the return's data store (BookmarkRecord), listed for the page's
// bookmark panel and followed back to their question and form copy.
// Short-lived: made wherever bookmarks are needed; all state is in the store.
#pragma once

#include <optional>
#include <string>

#include "interview/pages/navigation/BookmarkRecord.h"
#include "modules/interface/FormRec.h"

class CTaxModuleManager;
class InterviewManager;
struct stQuestion;

// Where following a bookmark leads.
struct BookmarkTarget {
    std::string script;
    std::string question;
    FormRec formRec;
};

class CBookmarkMgr {
public:
    static constexpr const char* kMaximumMessage =
        "Maximum number of bookmarks hit. Please delete a bookmark to add more.";

    CBookmarkMgr(CTaxModuleManager& host, InterviewManager& interview);

    int CountBookmarks() const;
    bool HasBookmarks() const { return count_ > 0; }
    int Count() const { return count_; }
    // A slot's record; a blob of another size is damaged: deleted and
    // logged, and false.
    bool ReadBookmark(int slot, BookmarkRecord& out);
    bool FindByName(const std::string& name, BookmarkRecord& out);
    bool FindForQuestion(const stQuestion& question, BookmarkRecord& out);
    bool FindDuplicate(const std::string& name, const std::string& location, const FormRec& copy,
                       BookmarkRecord& out);
    // The slot written, or 0.
    int AddBookmark(const std::string& name, const std::string& location, const char* note, const FormRec& copy);
    std::string ProcessAddBookmark(const std::string& name, const std::string& note);
    bool DeleteByIndex(int slot);
    bool DeleteByName(const std::string& name);
    std::string ProcessDeleteBookmark(const std::string& slotText);
    // The question and copy of the bookmark named in `text` (between its
    // first and last apostrophe, else the whole text); nothing when there is
    // no such bookmark, its module is not loaded or its location is no safe
    // script name.
    std::optional<BookmarkTarget> GoToBookmark(const std::string& text);
    bool IsBookmarkValid(const BookmarkRecord& record);
    std::string MakeUniqueName(const std::string& name);
    static bool CanBookmark(const std::string& script, const std::string& question, const std::string& controls);
    std::string BuildBookmarkList();

    // Has the interview manager answer its pages' bookmark buttons (whether
    // the question on screen may be bookmarked and its slot) from the
    // return's bookmarks.
    static void InstallLookup(CTaxModuleManager& host, InterviewManager& interview);

    // The module name and form name of a copy address; false when it
    // names no existing copy.
    bool DescribeCopy(const FormRec& copy, std::string& module, std::string& form) const;

private:
    bool Matches(const BookmarkRecord& record, const FormRec& copy) const;

    CTaxModuleManager& host_;
    InterviewManager& interview_;
    int count_ = 0;
};
