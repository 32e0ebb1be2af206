// The search's reader of the help books installed for one return type.
#pragma once

#include <string>

#include "help/search/HelpSearch.h"

namespace HelpSearch {

// Books are found by the one resolver of help books ("<prefix><BOOK>.DAT" in
// `folder`, the program folder when empty, any case).
class HelpBookReader : public IBookReader {
public:
    explicit HelpBookReader(std::string prefix, std::string folder = {});

    std::string Title(const std::string& book) override;
    std::optional<TopicTable> Topics(const std::string& book) override;
    // One open file for the whole walk; a page larger than the books' entry
    // limit, or one that cannot be read, ends it with false.
    bool VisitPages(const std::string& book,
                    const std::function<void(const std::string& key, std::string_view page)>& visit) override;

private:
    std::string prefix_;
    std::string folder_;
};

}  // namespace HelpSearch
