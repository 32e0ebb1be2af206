// The program's answers to the client commands' roles: the open return's
// federal named fields and the practice's lists for the client information
// editor, the open, write and save of each client's return for the bulk
// status update.
#pragma once

#include "clientmgr/edit/ClientEdit.h"
#include "clientmgr/edit/UpdateMultiClient.h"

class CTaxApp;
class CTaxModuleManager;

namespace ProgramClientEdit {

// The practice's lists as the editor and the bulk update read them.
std::optional<std::vector<ClientEdit::ListEntry>> ReadPreparers(const std::string& caller);
// The result keeps two answers apart: an empty optional is no list, while an optional holding an
// empty vector is a list without entries. A caller has to test it before using it.
std::optional<std::vector<ClientEdit::ListEntry>> ReadReturnStatuses(const std::string& caller);
std::optional<std::vector<ClientEdit::ListEntry>> ReadPayStatuses(const std::string& caller);

// Answers the editor from whichever return is open at the moment of the call, since it keeps no
// return of its own. AddClientOfType relies on that: one object loads the defaults before the
// dialog, and the same object receives the entered values after the new document has been opened.
class EditServices : public ClientEdit::IClientEditServices {
public:
    EditServices(CTaxApp& app, CTaxModuleManager& host) : app_(app), host_(host) {}

    int ReturnType() override;
    std::string ProductType() override;
    bool IsPrepOnline() override;
    std::optional<int> FieldKind(const std::string& name) override;
    std::string FieldText(const std::string& name) override;
    std::int64_t FieldAmount(const std::string& name) override;
    ClientEdit::FieldChoices FieldList(const std::string& name) override;
    void SetFieldText(const std::string& name, const std::string& text, bool typed) override;
    // The amount is in whole cents, so 125.50 is passed as 12550.
    void SetFieldAmount(const std::string& name, std::int64_t cents, bool typed) override;
    void SetModified() override;
    std::optional<int> CurrentPrepKey() override;
    std::optional<std::vector<ClientEdit::ListEntry>> Preparers() override;
    std::optional<std::vector<ClientEdit::ListEntry>> ReturnStatuses() override;
    std::optional<std::vector<ClientEdit::ListEntry>> PayStatuses() override;
    int ReturnPrepKey() override;
    void TransferPrepData(int prepKey, bool newReturn) override;
    std::optional<std::vector<ClientEdit::Appointment>> Appointments() override;
    std::optional<std::string> CheckFieldEntry(const std::string& name, const std::string& text) override;

private:
    CTaxApp& app_;
    CTaxModuleManager& host_;
};

// EditClients uses this for two or more keys. It lets the open return be saved first, because
// OpenClient puts another return in its place.
class BulkServices : public ClientEdit::IBulkUpdateServices {
public:
    BulkServices(CTaxApp& app, CTaxModuleManager& host) : app_(app), host_(host) {}

    std::optional<std::vector<ClientEdit::ListEntry>> Preparers() override;
    std::optional<std::vector<ClientEdit::ListEntry>> ReturnStatuses() override;
    std::optional<std::vector<ClientEdit::ListEntry>> PayStatuses() override;
    bool OpenClient(const std::string& key) override;
    bool SetFieldText(const std::string& name, const std::string& text) override;
    bool TransferPrepData(int prepKey) override;
    bool SaveReturn() override;
    void NewReturn() override;
    void SetBatchOperation(bool on) override;

private:
    // Both references are borrowed, so the object must not outlive the application or the module
    // manager.
    CTaxApp& app_;
    CTaxModuleManager& host_;
};

}  // namespace ProgramClientEdit
