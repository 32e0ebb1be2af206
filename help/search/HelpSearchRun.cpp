/*
 * Runs the two help dialogs modally and turns each outcome into an optional topic address; a
 * cancelled dialog and an empty result both come back as nullopt.
 */
#include "help/search/HelpSearchRun.h"

#include "help/search/CHelpIndexDlg.h"
#include "help/search/CHelpSearchDlg.h"

std::optional<std::string> RunHelpIndex(HelpSearch::IBookReader& reader, const std::string& book, QWidget* parent)
{
    CHelpIndexDlg dialog(reader, book, parent);
    if (dialog.DoModal() != platform::IDOK || dialog.GetResult().empty()) return std::nullopt;
    return HelpSearch::IndexAddress(book, dialog.GetResult());
}

std::optional<std::string> RunHelpSearch(HelpSearch::IBookReader& reader, const HelpSearch::SearchScope& scope,
                                         HelpSearch::SearchState& state, QWidget* parent)
{
    CHelpSearchDlg dialog(reader, scope, parent);
    dialog.SetState(state);
    const int answer = dialog.DoModal();
    // Copied back before the answer is tested, so a cancelled search also hands its state to the
    // caller.
    state = dialog.GetState();
    if (answer != platform::IDOK || dialog.GetResult().empty()) return std::nullopt;
    return dialog.GetResult();
}
