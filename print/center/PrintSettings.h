#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "print/center/PrintSettingsSerializer.h"

class CTaxModule;
class CTaxModuleManager;
class ITaxAppObject;

// What one print center job prints: one class per page of the print center
// (kinds 1 to 10), filled from the stored settings, from the page's answer
// and from the context of the job (return type and state module).
namespace PrintCenter {

// The kinds (the page numbers of the print center).
namespace SettingsKind {
inline constexpr int PrepReturn = 1;
inline constexpr int Return = 2;
inline constexpr int Instructions = 3;
inline constexpr int CustomReport = 4;
inline constexpr int PrepBatchReturn = 5;
inline constexpr int PrepOrganizers = 6;
inline constexpr int PrepLabels = 7;
inline constexpr int BlankForms = 8;
inline constexpr int PrepConsent = 9;
inline constexpr int K1Copies = 10;
}  // namespace SettingsKind

// A form copy named by its module's name, form id and copy number; as text
// "FEDERAL 12 2".
struct PrintFormRef {
    std::string moduleName;
    std::uint16_t formId = 0;
    std::uint16_t copyNumber = 0;

    std::string ToText() const;
    // A field that does not read as a number leaves 0.
    static PrintFormRef Parse(const std::string& text);
};

// The print dialog's answer, run by a print job.
struct PrintJobOptions {
    PrintJobOptions(CTaxModuleManager* host = nullptr, ITaxAppObject* app = nullptr) : moduleHost(host), appObject(app) {}

    int copies = 1;
    bool outputToPdf = true;
    // Ends with a path separator.
    std::string pdfFolder;
    std::string pdfFileName;
    // Names (without folder) of the PDF files the job wrote.
    std::vector<std::string> producedFiles;
    // Print preview on printer output; open the written files on PDF output.
    bool view = false;
    bool lineItemDetails = false;
    bool doNotFileWatermark = false;
    CTaxModuleManager* moduleHost = nullptr;
    ITaxAppObject* appObject = nullptr;

    std::string PdfPath() const { return pdfFolder + pdfFileName; }
};

class PrintSettingsObject {
public:
    PrintSettingsObject(int kind, CTaxModuleManager* host) : kind_(kind), host_(host) {}
    virtual ~PrintSettingsObject() = default;

    virtual void load(PrintSettingsSerializer& in) = 0;
    virtual void save(PrintSettingsSerializer& out) = 0;
    virtual void loadReturn(PrintSettingsSerializer&) {}
    virtual void saveReturn(PrintSettingsSerializer&) {}
    virtual void loadSelection(PrintSettingsSerializer&) {}
    virtual void writePageData(PrintSettingsSerializer&) {}
    virtual void applyContext() {}
    virtual bool getFlag() { return false; }

    int getKind() const { return kind_; }
    CTaxModuleManager* getModuleManager() const { return host_; }
    int getReturnType() const { return returnType_; }
    CTaxModule* getStateModule() const { return stateModule_; }
    void setContext(int returnType, CTaxModule* stateModule)
    {
        returnType_ = returnType;
        stateModule_ = stateModule;
    }

protected:
    // The open return's type name ("1040" ...), empty without a product.
    std::string typeName() const;
    // Names and codes of the active state modules, in load order.
    void activeStates(std::vector<std::string>& names, std::vector<std::string>& codes) const;
    void writeStateLists(PrintSettingsSerializer& out) const;

private:
    int kind_;
    CTaxModuleManager* host_;
    int returnType_ = 0;
    CTaxModule* stateModule_ = nullptr;
};

// The client-return page (kind 1); keys with the prefix given (the
// client-returns page reads the same members under "PrintPrepBatch_").
class PrintPrepReturnSettings : public PrintSettingsObject {
public:
    explicit PrintPrepReturnSettings(CTaxModuleManager* host, std::string prefix = "PrintPrepReturn_");
    void load(PrintSettingsSerializer& in) override;
    void save(PrintSettingsSerializer& out) override;
    void loadSelection(PrintSettingsSerializer& in) override;
    void writePageData(PrintSettingsSerializer& out) override;
    void applyContext() override;

    int invoice = 1;
    int coverSheet = 1;
    int basis = 1;
    int form8879 = 1;
    int federal = 1;
    int instructionLetter = 1;
    int state = 1;
    int stateInstructionLetter = 1;
    int prepFedCopies = 0;
    int prepStateCopies = 0;
    int prepReportCopies = 0;
    bool prepMask = false;
    int clientFedCopies = 0;
    int clientStateCopies = 0;
    int clientReportCopies = 0;
    bool clientMask = false;
    std::vector<std::string> statesNoPrint;
    std::vector<std::string> reportsNoPrint;

    // Reads the counts of the members with the feature and form overrides;
    // basisAllowed says whether the basis count may be read at all.
    void loadCounts(PrintSettingsSerializer& in, bool basisAllowed);
    void saveCounts(PrintSettingsSerializer& out);

private:
    std::string prefix_;
};

// The return page (kind 2).
class PrintReturnSettings : public PrintSettingsObject {
public:
    explicit PrintReturnSettings(CTaxModuleManager* host) : PrintSettingsObject(SettingsKind::Return, host) {}
    void load(PrintSettingsSerializer& in) override;
    void save(PrintSettingsSerializer& out) override;
    void writePageData(PrintSettingsSerializer& out) override;
    void applyContext() override;
    bool getFlag() override { return flag; }

    int federal = 1;
    int state = 1;
    std::vector<std::string> statesNoPrint;
    bool flag = false;
};

class PrintInstructionsSettings : public PrintSettingsObject {
public:
    explicit PrintInstructionsSettings(CTaxModuleManager* host)
        : PrintSettingsObject(SettingsKind::Instructions, host) {}
    void load(PrintSettingsSerializer& in) override;
    void save(PrintSettingsSerializer& out) override;
    void writePageData(PrintSettingsSerializer& out) override;

    int copies = 1;
    std::vector<std::string> items;
};

class PrintCustomReportSettings : public PrintSettingsObject {
public:
    explicit PrintCustomReportSettings(CTaxModuleManager* host)
        : PrintSettingsObject(SettingsKind::CustomReport, host) {}
    void load(PrintSettingsSerializer& in) override;
    void save(PrintSettingsSerializer& out) override;
    void loadReturn(PrintSettingsSerializer& in) override;
    void saveReturn(PrintSettingsSerializer& out) override;
    void writePageData(PrintSettingsSerializer& out) override;
    bool getFlag() override { return flag; }

    int copies = 1;
    bool flag = false;
    std::vector<PrintFormRef> forms;
    std::vector<PrintFormRef> docs;
};

class PrintPrepBatchReturnSettings : public PrintSettingsObject {
public:
    explicit PrintPrepBatchReturnSettings(CTaxModuleManager* host);
    void load(PrintSettingsSerializer& in) override;
    void save(PrintSettingsSerializer& out) override;
    void loadSelection(PrintSettingsSerializer& in) override;
    void writePageData(PrintSettingsSerializer& out) override;

    PrintPrepReturnSettings counts;
    // Return type number -> states not printed, in ascending type order.
    std::map<int, std::vector<std::string>> statesNoPrint;
    std::vector<std::string> reportsNoPrint;
    std::vector<std::string> clients;
};

class PrintPrepOrganizersSettings : public PrintSettingsObject {
public:
    explicit PrintPrepOrganizersSettings(CTaxModuleManager* host)
        : PrintSettingsObject(SettingsKind::PrepOrganizers, host) {}
    void load(PrintSettingsSerializer& in) override;
    void save(PrintSettingsSerializer& out) override;
    void loadSelection(PrintSettingsSerializer& in) override;
    void writePageData(PrintSettingsSerializer& out) override;

    bool applicableOnly = true;
    std::vector<std::string> items;
    int copies = 1;
    std::vector<std::string> clients;
};

class PrintPrepLabelsSettings : public PrintSettingsObject {
public:
    explicit PrintPrepLabelsSettings(CTaxModuleManager* host) : PrintSettingsObject(SettingsKind::PrepLabels, host) {}
    void load(PrintSettingsSerializer& in) override;
    void save(PrintSettingsSerializer& out) override;
    void loadSelection(PrintSettingsSerializer& in) override;
    void writePageData(PrintSettingsSerializer& out) override;
    // "|| face||size||bold||italic||".
    std::string fontDescription() const;

    int row = 1;
    int column = 1;
    std::string face = "Times New Roman";
    int pointSize = 10;
    bool bold = false;
    bool italic = false;
    int labelStock = 1;
    int labelType = 0;
    int nameFormat = 2;
    bool estimateClientsOnly = false;
    int selectedPrep = 0;
    std::string prepAddress;
    std::string otherAddress;
    int copies = 1;
    std::vector<std::string> clients;
};

class PrintBlankFormsSettings : public PrintSettingsObject {
public:
    explicit PrintBlankFormsSettings(CTaxModuleManager* host) : PrintSettingsObject(SettingsKind::BlankForms, host) {}
    void load(PrintSettingsSerializer& in) override;
    void save(PrintSettingsSerializer& out) override;
    void loadReturn(PrintSettingsSerializer& in) override;
    void saveReturn(PrintSettingsSerializer& out) override;
    void writePageData(PrintSettingsSerializer& out) override;

    int copies = 1;
    std::vector<std::string> forms;
};

class PrintPrepConsentSettings : public PrintSettingsObject {
public:
    explicit PrintPrepConsentSettings(CTaxModuleManager* host) : PrintSettingsObject(SettingsKind::PrepConsent, host) {}
    void load(PrintSettingsSerializer& in) override;
    void save(PrintSettingsSerializer& out) override;
    void loadSelection(PrintSettingsSerializer& in) override;
    void writePageData(PrintSettingsSerializer& out) override;

    std::vector<std::string> banks;
    int copies = 1;
    std::vector<std::string> clients;
};

class PrintK1Settings : public PrintSettingsObject {
public:
    explicit PrintK1Settings(CTaxModuleManager* host) : PrintSettingsObject(SettingsKind::K1Copies, host) {}
    void load(PrintSettingsSerializer& in) override;
    void save(PrintSettingsSerializer& out) override;
    void loadSelection(PrintSettingsSerializer& in) override;
    void writePageData(PrintSettingsSerializer& out) override;

    int copies = 1;
    bool mask = true;
    std::vector<std::string> items;
};

// A new settings object of the page's class; empty for a number outside 1..10.
std::shared_ptr<PrintSettingsObject> CreateSettings(CTaxModuleManager* host, int pageNumber);

}  // namespace PrintCenter
