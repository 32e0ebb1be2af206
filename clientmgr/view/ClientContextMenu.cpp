/*
 * Builds the client list's context menu from a fixed tree of items. ClientContextMenuItems() makes
 * the tree once; FillClientContextMenu() hands it to the recursive Fill(), which turns the entries
 * into separators, sub-menus and actions. A command's state is asked for while the menu is filled,
 * but the user's choice is reported later, through run, when an action is triggered. The menu
 * therefore shows the states of the moment it was filled.
 */
#include "clientmgr/view/ClientContextMenu.h"

#include <QAction>
#include <QMenu>

#include "foundation/constants/CommandIds.h"

namespace ClientMgr {

namespace {

// The defaults, id 0 and no sub-items, are what Fill() reads as a separator.
ContextMenuItem Separator()
{
    return {};
}

// Id 0 with sub-items marks a sub-menu, so `items` must not be empty: Fill() would take the entry
// for a separator and drop its text. Only the pointer to `text` is kept, so the string must
// outlive the tree, as a literal does.
ContextMenuItem SubMenu(const char* text, std::vector<ContextMenuItem> items)
{
    return {0, text, std::move(items)};
}

// Adds the items in order and calls itself for each sub-menu with the same two callbacks. The
// Billing reports, for example, are reached four calls deep: the menu itself, Print, Reports,
// Billing.
void Fill(QMenu& menu, const std::vector<ContextMenuItem>& items,
          const std::function<ItemState(platform::ui::CommandId)>& state,
          const std::function<void(platform::ui::CommandId)>& run)
{
    for (const ContextMenuItem& item : items) {
        // Separators and sub-menus both have id 0, so this test has to come before the one for
        // sub-menus.
        if (item.id == 0 && item.items.empty()) {
            menu.addSeparator();
            continue;
        }
        // The new sub-menu is owned by `menu` and goes with it. state() is asked about the
        // commands inside, not about the sub-menu's own title.
        if (item.id == 0) {
            QMenu* sub = menu.addMenu(QString::fromUtf8(item.text));
            Fill(*sub, item.items, state, run);
            continue;
        }
        // Removed adds no action at all, while Disabled adds a greyed one. Separators that end up
        // side by side because the items between them were removed are drawn as one, since QMenu
        // collapses them by default.
        const ItemState now = state(item.id);
        if (now == ItemState::Removed) continue;
        QAction* action = menu.addAction(QString::fromUtf8(item.text));
        // Lets an action be matched to its command without relying on its text.
        action->setData(static_cast<int>(item.id));
        action->setEnabled(now == ItemState::Enabled);
        // The lambda runs long after this loop, so it holds its own copies of the id and of `run`.
        // With `menu` as context, the connection ends when that menu is destroyed.
        const platform::ui::CommandId id = item.id;
        QObject::connect(action, &QAction::triggered, &menu, [run, id] { run(id); });
    }
}

}  // namespace

// The sub-menus hold the program's own commands: the frame routes them as
// it routes the main menu's.
const std::vector<ContextMenuItem>& ClientContextMenuItems()
{
    namespace Cmd = ClientMgrCommand;
    namespace P = ProgramCommand;
    // Made on the first call and kept for the program's run, so the returned reference stays
    // valid. An ampersand marks the access key, which should differ within one menu: the form data
    // entries use 9, 4, 1, 6, 2 and S.
    static const std::vector<ContextMenuItem> items = {
        {Cmd::AddClient, "&Add Client", {}},
        {Cmd::OpenClient, "&Open Client Return", {}},
        {Cmd::EditClient, "&Edit Client(s) Information", {}},
        {Cmd::DeleteClient, "&Delete Client(s)", {}},
        Separator(),
        {Cmd::CheckOutReturns, "Check O&ut Return(s)", {}},
        {Cmd::CheckInReturns, "Check I&n Return(s)", {}},
        Separator(),
        SubMenu("Ma&ster Information",
                {
                    {P::MasterPractice, "&Practice", {}},
                    {P::Preparers, "P&reparers", {}},
                    {P::MasterClientStatus, "&Client Status", {}},
                    {P::MasterSecurity, "&Security", {}},
                    {P::MasterDirectories, "&Directories", {}},
                    {P::MasterGeneral, "&General", {}},
                    Separator(),
                    SubMenu("&Master Form Data",
                            {
                                {P::MasterFormData990, "&990 - Exempt Organization", {}},
                                {P::MasterFormData1040, "10&40 - Individual", {}},
                                {P::MasterFormData1041, "104&1 - Estates and Trusts", {}},
                                {P::MasterFormData1065, "10&65 - Partnership", {}},
                                {P::MasterFormData1120, "11&20 - C Corporation", {}},
                                {P::MasterFormData1120S, "1120&S - S Corporation", {}},
                            }),
                    Separator(),
                    {P::CopyMasterFormData, "C&opy Master Form Data to Client(s)", {}},
                }),
        Separator(),
        SubMenu("P&rint",
                {
                    {P::PrintClientReturns, "&Returns", {}},
                    {P::ClientOrganizer, "&Organizers", {}},
                    {P::PrintConsentForms, "&Consent Forms", {}},
                    SubMenu("&Labels",
                            {
                                {P::ClientLabels, "&Client Labels", {}},
                                {P::PreparerLabels, "&Preparer Labels", {}},
                                {P::OtherLabels, "&Other Labels", {}},
                            }),
                    {P::PrintBlankForms, "Blan&k Forms", {}},
                    SubMenu("Re&ports",
                            {
                                {P::ClientReportAdjustedGrossIncome, "&Adjusted Gross Income", {}},
                                {P::ClientReportAverageFees, "Ave&rage Client Fees", {}},
                                SubMenu("&Billing",
                                        {
                                            {P::ClientReportAllBilling, "&All", {}},
                                            {P::ClientReportPaidBilling, "&Paid", {}},
                                            {P::ClientReportUnpaidBilling, "&Unpaid", {}},
                                        }),
                                {P::ClientReportClientManager, "Client &Manager", {}},
                                {P::ClientReportContactList, "&Contact List", {}},
                                {P::ClientReportMailingList, "Mailing &List", {}},
                                {P::ClientReportPracticeSummary, "&Practice Summary", {}},
                                {P::ClientReportSelfEmployment, "&Self Employment", {}},
                                {P::RefundChangedReport, "&Update Summary", {}},
                                {P::ClientReportEstimatedPayments, "2017 &Federal Estimated Tax Payments", {}},
                                Separator(),
                                {P::ClientReportCustom, "Custom R&eporting...", {}},
                            }),
                }),
        Separator(),
        {Cmd::Preferences, "Preparer Pre&ferences", {}},
    };
    return items;
}

// Adds to `menu` without clearing it, so filling the same menu twice would double the items.
// `state` is used only during the call; `run` is copied into the actions.
void FillClientContextMenu(QMenu& menu, const std::function<ItemState(platform::ui::CommandId)>& state,
                           const std::function<void(platform::ui::CommandId)>& run)
{
    Fill(menu, ClientContextMenuItems(), state, run);
}

}  // namespace ClientMgr
