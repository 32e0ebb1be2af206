// What the product submission manager asks of the program around it: the
// submission data of this computer, the web page of a status, the filter of
// the filing instructions and the open return's modified mark. The program
// installs its own; LocalSubmissionEnvironment answers from this computer
// alone (no web requests, no mark-up filter).
#pragma once

#include <string>

class CTaxModule;
class CTaxModuleManager;

namespace Quorin {

class ISubmissionEnvironment {
public:
    virtual ~ISubmissionEnvironment() = default;
    // The computer's public address; empty when it cannot be learnt.
    virtual std::string PublicIpAddress() = 0;
    // The first network adapter's address ("00-1a-2b-3c-4d-5e"); empty
    // when there is none.
    virtual std::string MacAddress() = 0;
    // The program's version as decimal text; empty when unknown.
    virtual std::string ProgramVersion() = 0;
    // The full address of a page of the program's web site.
    virtual std::string WebPageAddress(const std::string& page) = 0;
    // The filing instructions of a module filtered as interview mark-up.
    virtual std::string FilterFilingInstructions(const std::string& text, CTaxModuleManager* host,
                                                 CTaxModule* module, int filterMode) = 0;
    // The folder of the module data files, with its trailing separator.
    virtual std::string ProgramFolder() = 0;
    virtual bool IsReturnModified(CTaxModuleManager* host) = 0;
    virtual void SetReturnModified(CTaxModuleManager* host, bool modified) = 0;
};

// Six address bytes as two lower-case hexadecimal digits each, joined by "-".
std::string FormatMacAddress(const unsigned char bytes[6]);

class LocalSubmissionEnvironment : public ISubmissionEnvironment {
public:
    // The adapters are read below sysRoot ("/" on a real run).
    explicit LocalSubmissionEnvironment(std::string sysRoot = "/");

    std::string PublicIpAddress() override { return {}; }
    // The first adapter in name order that is not the loopback and has a
    // nonzero address.
    std::string MacAddress() override;
    std::string ProgramVersion() override { return {}; }
    std::string WebPageAddress(const std::string& page) override { return page; }
    std::string FilterFilingInstructions(const std::string& text, CTaxModuleManager*, CTaxModule*, int) override
    {
        return text;
    }
    std::string ProgramFolder() override { return {}; }
    bool IsReturnModified(CTaxModuleManager* host) override;
    void SetReturnModified(CTaxModuleManager* host, bool modified) override;

private:
    std::string root;
};

// The program's environment: the installed one, else a local one. Install
// null to go back to the local one; not owned. Gives back the one installed
// before.
ISubmissionEnvironment& SubmissionEnvironment();
ISubmissionEnvironment* SetSubmissionEnvironment(ISubmissionEnvironment* environment);

}  // namespace Quorin
