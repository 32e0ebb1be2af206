// The e-file wizard's page logic over the identity check: which page the
// wizard shows (none for a certified EFIN) and what each posted form does.
// Every step writes the next data frame and answers true, or answers false
// when the wizard closes.
#pragma once

#include <map>
#include <string>

#include "prepdata/efilecheck/PrepEFileCheck.h"

namespace Tax {

class PrepEFileWizard {
public:
    static constexpr const char* kDataFrameName = "prepefilewizard_dataframe.htm";

    PrepEFileWizard(PrepEFileCheckHost host, PrepApiClient& client);

    bool initDataFrame(std::string& out);
    bool handlePost(const std::map<std::string, std::string>& posted, std::string& out);
    bool onPrepInfo(const std::map<std::string, std::string>& posted, std::string& out);
    bool onEFINVerification(std::string& out);
    bool retryPrepInfo(std::string& out);
    bool writePrepInfoFrame(std::string& out);
    bool writeVerificationFrame(std::string& out, bool showAlert);

    PrepEFileCheck& check() { return m_check; }

private:
    PrepEFileCheckHost m_host;
    PrepEFileCheck m_check;
};

}  // namespace Tax
