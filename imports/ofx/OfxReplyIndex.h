// The aggregates of a broker's OFX reply found once, so reading a reply
// costs one pass over it however many sales it holds.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Tax {

// Elements are read as plain text: the n-th "<NAME>" of a text is searched
// from where the (n-1)-th one's "</NAME>" begins, and its content runs to
// the first "</NAME>" after it; an element without its closing tag, and
// every later one of that name, is absent. Absent elements read as empty.
//
// The sales are counted and ordered by the reply's tags: N is the number of
// non-empty pieces of the reply between "<PROCDET_V100>" tags, less one;
// each "<TAX1099TRNRS>" piece j after the first, each "<TAX1099B_V100>"
// piece k after the first inside it, holds as many sales as its
// "<PROCDET_V100>" pieces less one, and sale l of it is the element at
// /TAX1099MSGSRSV1/TAX1099TRNRS[j]/TAX1099RS/TAX1099B_V100[k]/EXTDBINFO_V100/PROCDET_V100[l]
// (empty when that path has none). Texts stay views into the reply, which
// must outlive the index.
class OfxReplyIndex {
public:
    explicit OfxReplyIndex(std::string_view reply);

    bool HasSaleTag() const { return hasSaleTag_; }
    std::size_t RecordCount() const { return recordCount_; }
    // The contents of the sales in record order; at most RecordCount().
    const std::vector<std::string_view>& Sales() const { return sales_; }
    // The text between the first "<MESSAGE>" and the first "</MESSAGE>".
    std::string_view StatusMessage() const;

    // The first element of that name in the text (see above).
    static std::string_view FirstElement(std::string_view text, std::string_view name);
    // Every element of that name, in order (see above).
    static std::vector<std::string_view> Elements(std::string_view text, std::string_view name);
    // The first element at each step of the path, inside the one before.
    static std::string PathText(std::string_view text, std::initializer_list<std::string_view> steps);

private:
    std::string_view reply_;
    bool hasSaleTag_ = false;
    std::size_t recordCount_ = 0;
    std::vector<std::string_view> sales_;
};

}  // namespace Tax
