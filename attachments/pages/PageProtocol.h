// The document manager's side of the attachment pages' calls: the rows the
// import review posts, the edits of one attachment, the calls of the
// document pane and the import review's data frame.
#pragma once

#include <string>
#include <vector>

#include "html/browser/HtmlPageFile.h"

namespace Attachments {

class DocumentManager;
class ImageManager;

// One posted row of the import review.
struct ReviewRow {
    std::string key;
    std::string keep;
    std::string title;
    std::string description;
    std::string tags;

    bool operator==(const ReviewRow&) const = default;
};

// The rows of a posted "formData": seven tab-separated fields a row (quotes
// group and are dropped), up to the first row whose first field is empty.
// The page splits a row's key at its first '_' only, so joining the two
// fields gives the whole key back.
std::vector<ReviewRow> ReadReviewPost(const std::string& formData);

// Keep "true": the title and description become the row's and its tags are
// the row's lines; anything else deletes the attachment.
void UpdateFromReview(DocumentManager& manager, const ReviewRow& row);

// A call's key and value, split at the first tab outside quotes.
struct PaneArgument {
    std::string key;
    std::string value;
};
PaneArgument SplitPaneArgument(const std::string& argument);

// One edit of one attachment by action name (exact case): 1, or 0 when a
// tag of that name (any case) is there already. A key without a record
// changes nothing and gives 1.
int DoAction(DocumentManager& manager, const std::string& key, const std::string& action, const std::string& value);

// The answer of the document pane to a page call: "fail" when an edit was
// refused, otherwise empty. Names compare with exact case.
std::string AnswerPaneCall(DocumentManager& manager, const std::string& name, const std::string& argument);

// The import review's answer to "ShowImage" (any case): the attachment's
// thumbnail element, written out first; empty for other names.
std::string AnswerReviewCall(DocumentManager& manager, const std::string& name, const std::string& argument);

// The data frame that hands the review page its new attachments, in the
// order of the keys (keys without a record are left out).
std::string BuildReviewDataFrame(const DocumentManager& manager, const std::vector<std::string>& keys);

// The import review's pages: the style sheets, the data frame and the
// review section as page files, kept while the review page shows.
class ReviewPages {
public:
    // Writes the page files; the review page's text.
    std::string Build(const DocumentManager& manager, const std::vector<std::string>& keys);

private:
    Html::HtmlPageFile mainStyles;
    Html::HtmlPageFile lightWindowStyles;
    Html::HtmlPageFile dataFrame;
    Html::HtmlPageFile reviewSection;
};

}  // namespace Attachments
