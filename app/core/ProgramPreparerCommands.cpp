/*
 * Handles the commands that edit a client's copy of a master form or fill it from the practice's
 * master. One table ties each pair of commands to its forms, page and wording, and Find is the way
 * into it. EditClientCopy opens the client's form, or offers the master when there is none;
 * CopyMasterData transfers the master into the open return after a confirmation.
 * MissingMasterQuestion supplies the text for both and also decides whether editing applies to the
 * return type.
 */
#include "app/core/ProgramPreparerCommands.h"

#include <cstdint>

#include "app/core/StartupObjects.h"
#include "foundation/constants/CommandIds.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/FormRec.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "prepdata/masterforms/PrepMasterForms.h"

namespace ProgramPreparerCommands {

namespace {

using platform::ui::CommandId;

// The views' hint after the open client's master data changed.
constexpr std::intptr_t kHintMasterData = 16;

// One client copy: its master form, the federal form it fills, the master
// forms' page, and the words the texts use ("Charge by Form").
struct ClientCopy {
    // Opens the client's own copy.
    CommandId edit;
    // Overwrites the client's copy from the master.
    CommandId copy;
    // Name used to test for the master and to transfer it.
    const char* master;
    // Name looked up in the federal form manager to open the client's copy.
    const char* form;
    // Passed to OpenMasterForms, and also selects the wording of the missing-master question.
    int page;
    // Null marks the K-1 letter, whose wording depends on the return type; other code tests for
    // null to recognise it.
    const char* words;
};

// The page is stored explicitly because it does not follow the row order: the second row has page
// 2, the third page 1.
constexpr ClientCopy kClientCopies[] = {
    {ProgramCommand::ChargeByFormClientCopy, ProgramCommand::CopyMasterChargeByForm, "USWPREPMASTERCBF",
     "USWPrepByForm", 0, "Charge by Form"},
    {ProgramCommand::InstructionLetterClientCopy, ProgramCommand::CopyMasterInstructionLetter, "USWPREPMASTERLET",
     "USWPrepCltr", 2, "Instruction Letter"},
    {ProgramCommand::BillingInvoiceClientCopy, ProgramCommand::CopyMasterBillingInvoice, "USWPREPMASTERINV",
     "USWPrepBInv", 1, "Billing Invoice"},
    {ProgramCommand::K1LetterClientCopy, ProgramCommand::CopyMasterK1Letter, "USWPREPMASTERK1LET", "USWPrepK1Let", 3,
     nullptr},
};

// Accepts either command of a pair, so callers must compare the id themselves where edit and copy
// differ. Null means the command is not one of these.
const ClientCopy* Find(CommandId id)
{
    for (const ClientCopy& copy : kClientCopies)
        if (copy.edit == id || copy.copy == id) return &copy;
    return nullptr;
}

// The K-1 letter's reader: capitalised and plural.
struct Readers {
    const char* one;
    const char* many;
};

// Any type other than 1041 and 1065 gets the shareholder wording, so this is no test of whether a
// return has K-1 letters; HasK1Letter is.
Readers K1Readers(int returnType)
{
    if (returnType == TaxApp::IAppReturn::k1041) return {"Beneficiary", "beneficiaries"};
    if (returnType == TaxApp::IAppReturn::k1065) return {"Partner", "partners"};
    return {"Shareholder", "shareholders"};
}

bool HasK1Letter(int returnType)
{
    using Types = TaxApp::IAppReturn;
    return returnType == Types::k1041 || returnType == Types::k1065 || returnType == Types::k1120S;
}

// For a 1065 the K-1 row gives "Partner Letter"; the other rows use their fixed words.
std::string Words(const ClientCopy& copy, int returnType)
{
    return copy.words != nullptr ? copy.words : std::string(K1Readers(returnType).one) + " Letter";
}

// Only Yes counts as agreement; any other result is a no.
bool Ask(const TaxApp::RoleContext& parts, const std::string& text)
{
    return platform::MessageBox(text, parts.app.GetAppName(), platform::MB_YESNO | platform::MB_ICONQUESTION) ==
           platform::IDYES;
}

// Opens copy 1 of the client's form in the views. The form id stays 0 when there is no federal
// form manager to look it up.
void OpenClientCopy(const TaxApp::RoleContext& parts, const ClientCopy& copy)
{
    CTaxModule* federal = theModuleManager.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    FormRec rec;
    rec.moduleIndex = 1;
    rec.formId = forms != nullptr ? forms->GetFormId(copy.form) : 0;
    rec.copyNumber = 1;
    parts.roles.Views().OpenForm(rec, true, 0, false);
}

}  // namespace

// An empty result means there is nothing to ask: the command is unknown, or the K-1 letter is to
// be edited in a return type without one. EditClientCopy uses that as its stop sign.
std::string MissingMasterQuestion(CommandId id, int returnType, bool copying)
{
    const ClientCopy* copy = Find(id);
    if (copy == nullptr) return {};
    if (copy->words == nullptr) {
        // Only editing is held to the return type here; with `copying` set the text is built for
        // each type.
        if (!copying && !HasK1Letter(returnType)) return {};
        const Readers readers = K1Readers(returnType);
        const std::string name = std::string("Master ") + readers.one + " Letter";
        return "The " + name + " does not exist.\n\nThe " + name + " feature can be used to generate a letter for " +
               (copying ? "your client's " : "the client's ") + readers.many + ". And, the " + name +
               " will transfer into any new returns.\n\nDo you wish to edit the " + name + " now?";
    }
    const std::string words = copy->words;
    // The page number selects the wording: 0 is Charge by Form, 2 the instruction letter, and what
    // remains is the invoice. A new table row would need its own branch.
    std::string use;
    if (copy->page == 0)
        use = "The Charge by Form feature can be used if you are billing your clients on a 'per form' basis. And, the "
              "Master Charge by Form information";
    else if (copy->page == 2)
        use = "The Master Instruction Letter feature can be used to generate a letter for your clients, complete with "
              "filing instructions. And, the Master Instruction Letter";
    else
        use = "The Master Billing Invoice feature can be used to print an invoice for your client. And, the Master "
              "Billing Invoice";
    return "The Master " + words + " does not exist.\n\n" + use +
           " will transfer into any new or imported returns.\n\nDo you wish to edit the Master " + words + " now?";
}

bool ClientCopyAvailable(const TaxApp::RoleContext& parts, CommandId id)
{
    const ClientCopy* copy = Find(id);
    if (copy == nullptr || parts.openReturn.GetActiveDocument() == nullptr || theModuleManager.GetFederalModule() == nullptr)
        return false;
    // The K-1 row depends on the return type; the others need only an open document and a federal
    // module.
    return copy->words != nullptr || HasK1Letter(parts.openReturn.CurrentReturnType());
}

void EditClientCopy(const TaxApp::RoleContext& parts, CommandId id)
{
    const ClientCopy* copy = Find(id);
    const int type = parts.openReturn.CurrentReturnType();
    // Built before it is known to be needed, because an empty question also ends the command.
    const std::string question = MissingMasterQuestion(id, type, false);
    if (copy == nullptr || question.empty()) return;
    // The question appears only when the master is missing. With a master, or after a no, the
    // client's copy opens; a yes leads on to the master forms page.
    if (PrepMasterForms::DoesPrepMasterFormExist(theModuleManager, copy->master, 0) || !Ask(parts, question)) {
        OpenClientCopy(parts, *copy);
        return;
    }
    parts.roles.Prep().OpenMasterForms(type, copy->page);
}

void CopyMasterData(const TaxApp::RoleContext& parts, CommandId id)
{
    const ClientCopy* copy = Find(id);
    if (copy == nullptr) return;
    const int type = parts.openReturn.CurrentReturnType();
    // State masters exist for Charge by Form alone, so the other commands skip both state calls.
    const bool states = id == ProgramCommand::CopyMasterChargeByForm;
    // A state master is enough by itself: a practice without the federal one can still transfer.
    const bool exists = PrepMasterForms::DoesPrepMasterFormExist(theModuleManager, copy->master, 0) ||
                        (states && PrepMasterForms::DoesStateMasterCBFExist(theModuleManager));
    if (!exists) {
        // Either answer ends the command. After editing the new master, the user has to choose the
        // copy command again.
        if (Ask(parts, MissingMasterQuestion(id, type, true))) parts.roles.Prep().OpenMasterForms(type, copy->page);
        return;
    }
    const std::string words = Words(*copy, type);
    if (!Ask(parts, "You are about to transfer data from the Master " + words + " to the currently open client's " +
                      words + ".\n\nThis process will alter the currently open client's " + words +
                      ".\n\nDo you wish to continue?"))
        return;
    // The two transfers are separate statements on purpose: joined by || the federal one would be
    // skipped once the state one had changed something.
    bool changed = states && PrepMasterForms::TransferStateMasterCBF(theModuleManager);
    if (PrepMasterForms::TransferPrepMasterForm(theModuleManager, copy->master)) changed = true;
    if (changed) parts.openReturn.SetModified(true);
    // The views are refreshed even when nothing changed; only the modified mark depends on
    // `changed`.
    if (platform::ui::Document* document = parts.openReturn.GetActiveDocument()) document->UpdateAllViews(nullptr, kHintMasterData);
    platform::MessageBox("Master " + words + " data successfully transferred " + (states ? "into" : "to") +
                             " the currently open client's " + words + ".",
                         parts.app.GetAppName(), platform::MB_OK | platform::MB_ICONINFORMATION);
}

}  // namespace ProgramPreparerCommands
