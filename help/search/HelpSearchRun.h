// Running the help index and the help search as the Help commands do.
#pragma once

#include <optional>
#include <string>

#include "help/search/HelpSearch.h"

class QWidget;

// The index of `book`: the address of the chosen topic (its target when that
// names its book, else book "/" target); nullopt when cancelled, when the
// book cannot be read or the name has no target.
std::optional<std::string> RunHelpIndex(HelpSearch::IBookReader& reader, const std::string& book,
                                        QWidget* parent = nullptr);

// The search, starting from `state` and leaving it as the dialog ended,
// whatever the answer: the chosen address, or nullopt.
std::optional<std::string> RunHelpSearch(HelpSearch::IBookReader& reader, const HelpSearch::SearchScope& scope,
                                         HelpSearch::SearchState& state, QWidget* parent = nullptr);
