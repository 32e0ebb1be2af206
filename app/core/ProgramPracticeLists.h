// The practice as the print center reads it in the preparer edition: the
// client list (kept to the client manager's filter), the clients selected in
// the client manager, and the practice's preparers.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/core/RoleContext.h"
#include "print/center/PracticeLists.h"

namespace Tax {
class ClientRec;
}

class ProgramPracticeLists final : public PrintCenter::IPracticeLists {
public:
    explicit ProgramPracticeLists(TaxApp::RoleUses<TaxApp::IViewsRole> roles) : roles_(roles) {}

    std::vector<PrintCenter::PracticeClientRecord> ReadClients(const std::string& caller) override;
    PrintCenter::TextList SelectedClients() override;
    std::vector<PrintCenter::PracticePreparerRecord> ReadPreparers(const std::string& caller,
                                                                   int& currentPreparer) override;

    // A client as the print center's pages and jobs see it: its id and
    // return file as the client manager knows them.
    static PrintCenter::PracticeClientRecord RecordOf(const Tax::ClientRec& client);
    // The print center's id of each client by its list key: the online id,
    // or locally (where clients have none) the client's place in the list
    // from 1, the same for the page and the job that follows it.
    static std::map<std::string, int> NumberClients(const std::vector<Tax::ClientRec>& clients);

private:
    TaxApp::RoleUses<TaxApp::IViewsRole> roles_;
};
