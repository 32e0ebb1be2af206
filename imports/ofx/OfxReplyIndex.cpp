/*
 * Finds the sales of a broker's reply by plain text search, without building an XML tree. The
 * constructor does the work: it counts sale tags over the whole reply, then goes down through
 * transactions and statements, pairing the tag count of each level with the elements found there.
 * Sales and statements come out as views, so nothing is copied except by PathText.
 */
#include "imports/ofx/OfxReplyIndex.h"

namespace Tax {

namespace {

constexpr std::string_view kTransactionTag = "<TAX1099TRNRS>";
constexpr std::string_view kStatementTag = "<TAX1099B_V100>";
constexpr std::string_view kSaleTag = "<PROCDET_V100>";

// The non-empty pieces of the text between the separators.
std::vector<std::string_view> Pieces(std::string_view text, std::string_view separator)
{
    // Piece 0 is whatever stands before the first separator, when there is anything. With
    // separator "|", "x|a||b" gives x, a and b: the empty stretch is dropped.
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        const std::size_t end = at == std::string_view::npos ? text.size() : at;
        if (end > from)
            pieces.push_back(text.substr(from, end - from));
        if (at == std::string_view::npos)
            return pieces;
        from = at + separator.size();
    }
}

// "x<PROCDET_V100>a<PROCDET_V100>b" has 3 pieces, so 2 sales. The zero test keeps an empty text
// from wrapping the unsigned count.
std::size_t PiecesLessOne(std::string_view text, std::string_view separator)
{
    const std::size_t count = Pieces(text, separator).size();
    return count == 0 ? 0 : count - 1;
}

std::string OpenTag(std::string_view name)
{
    return std::string("<").append(name).append(">");
}

std::string CloseTag(std::string_view name)
{
    return std::string("</").append(name).append(">");
}

}  // namespace

std::string_view OfxReplyIndex::FirstElement(std::string_view text, std::string_view name)
{
    const std::string open = OpenTag(name);
    const std::size_t at = text.find(open);
    if (at == std::string_view::npos)
        return {};
    const std::size_t from = at + open.size();
    // The first closing tag ends the element, so an element nested in one of the same name cuts
    // the outer one short.
    const std::size_t close = text.find(CloseTag(name), at);
    if (close == std::string_view::npos || close < from)
        return {};
    return text.substr(from, close - from);
}

std::vector<std::string_view> OfxReplyIndex::Elements(std::string_view text, std::string_view name)
{
    const std::string open = OpenTag(name);
    const std::string close = CloseTag(name);
    std::vector<std::string_view> elements;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(open, start);
        if (at == std::string_view::npos)
            return elements;
        const std::size_t end = text.find(close, at);
        // No closing tag after this one means none for later elements either, so the list ends
        // here.
        if (end == std::string_view::npos)
            return elements;
        const std::size_t from = at + open.size();
        elements.push_back(end >= from ? text.substr(from, end - from) : std::string_view{});
        // Going on from the closing tag skips opening tags inside the content: "<A>1<A>2</A>" is
        // one element, "1<A>2".
        start = end;
    }
}

std::string OfxReplyIndex::PathText(std::string_view text, std::initializer_list<std::string_view> steps)
{
    // A missing step leaves the text empty, and every later step then finds nothing, so the result
    // is empty too.
    for (std::string_view step : steps)
        text = FirstElement(text, step);
    return std::string(text);
}

std::string_view OfxReplyIndex::StatusMessage() const
{
    constexpr std::string_view open = "<MESSAGE>";
    const std::size_t at = reply_.find(open);
    const std::size_t close = reply_.find("</MESSAGE>");
    // The closing tag is searched from the start of the reply, so one standing before the first
    // opening tag makes the message empty.
    if (at == std::string_view::npos || close == std::string_view::npos || close < at + open.size())
        return {};
    return reply_.substr(at + open.size(), close - at - open.size());
}

OfxReplyIndex::OfxReplyIndex(std::string_view reply) : reply_(reply)
{
    hasSaleTag_ = reply.find(kSaleTag) != std::string_view::npos;
    recordCount_ = PiecesLessOne(reply, kSaleTag);
    if (!hasSaleTag_)
        return;

    const std::vector<std::string_view> transactions =
        Elements(FirstElement(reply, "TAX1099MSGSRSV1"), "TAX1099TRNRS");
    const std::vector<std::string_view> transactionPieces = Pieces(reply, kTransactionTag);
    // Pieces count from the text before the first tag and elements from 0, so piece j belongs to
    // transactions[j - 1]. Stopping at recordCount_ keeps the list from outgrowing the count.
    for (std::size_t j = 1; j < transactionPieces.size() && sales_.size() < recordCount_; ++j) {
        const std::vector<std::string_view> statements =
            j <= transactions.size()
                ? Elements(FirstElement(transactions[j - 1], "TAX1099RS"), "TAX1099B_V100")
                : std::vector<std::string_view>{};
        const std::vector<std::string_view> statementPieces = Pieces(transactionPieces[j], kStatementTag);
        for (std::size_t k = 1; k < statementPieces.size() && sales_.size() < recordCount_; ++k) {
            const std::size_t count = PiecesLessOne(statementPieces[k], kSaleTag);
            if (count == 0)
                continue;
            const std::vector<std::string_view> details =
                k <= statements.size() ? Elements(FirstElement(statements[k - 1], "EXTDBINFO_V100"), "PROCDET_V100")
                                       : std::vector<std::string_view>{};
            // A counted sale without an element still gets an empty view, so the sales after it
            // keep their positions. With a count of 3 and 2 details, the third entry is empty.
            for (std::size_t l = 1; l <= count && sales_.size() < recordCount_; ++l)
                sales_.push_back(l <= details.size() ? details[l - 1] : std::string_view{});
        }
    }
}

}  // namespace Tax
