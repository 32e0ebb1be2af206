// The stock-transaction CSV import dialog: the broker's file read into the
// import page's match table, the page in a browser dialog titled
// "CSV Import", and its import post written into the return.
#pragma once

#include <string>
#include <string_view>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "imports/csv/StockImportFromCsv.h"

class CTaxModuleManager;
class QWidget;

namespace Tax {
class DynamicDataManager;
}

class StockCsvImport;

// Hands the page's posts to the import; nothing else.
class CSVBrowser : public CTaxBrowser {
    Q_OBJECT

public:
    explicit CSVBrowser(StockCsvImport& import) : import_(import) {}
    void OnPostForm(HtmlBrowser::PostedFields fields) override;

private:
    StockCsvImport& import_;
};

// Modal; ends with kImportedResult after the import post, with Cancel or the
// window's close button without one. The page's Help opens the program's
// help topic.
class CSVBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    static constexpr int kImportedResult = 1149;

    CSVBrowserDlg(StockCsvImport& import, QWidget* parent);
    int OnBeforeNavigate(const std::string& address, int frame) override;
    CSVBrowser* Browser() { return static_cast<CSVBrowser*>(GetBrowser()); }

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    StockCsvImport& import_;
};

// One import of one file. The parsed file lives here between the page's
// requests (never in the process beyond this import); the match table is
// the page file "csvFrame.htm" the page's hidden frame loads.
class StockCsvImport {
public:
    static constexpr const char* kFramePage = "csvFrame.htm";
    static constexpr const char* kHelpTopic = "Program Help/CSVImport.htm";

    // store: the open return's store, where the usage record is kept (may be null).
    StockCsvImport(CTaxModuleManager& host, Tax::DynamicDataManager* store) : host_(host), store_(store) {}

    // Reads the file (at most 32 MiB) into the match table's page file;
    // false with the user's message when it cannot be read, holds no rows
    // or more than the import can show.
    bool LoadFile(const std::string& path, std::string& message);
    bool LoadBytes(std::string_view bytes, std::string& message);
    // The import page's text; after a load.
    std::string BuildPage() const;
    // Shows the dialog over parent; its result.
    int Run(QWidget* parent);

    // One post of the page. The import post (action 4) writes the ticked
    // rows, tells the user what happened (success only when a copy was
    // written; the form's limit, a row not in the file or a return without
    // the form otherwise) and answers true (the dialog ends); any other
    // post changes nothing.
    bool OnPost(const HtmlBrowser::PostedFields& fields);

    // What the page tells about the lines of the file it could not read
    // whole (CSVParser::DescribeNotes); empty when it read every line.
    const std::string& LineNotes() const { return lineNotes_; }
    bool Imported() const { return imported_; }
    const Tax::CsvImportResult& Result() const { return result_; }
    const std::string& FrameText() const { return frame_.GetText(); }

private:
    CTaxModuleManager& host_;
    Tax::DynamicDataManager* store_;
    Tax::CsvFile file_;
    std::string lineNotes_;
    Html::HtmlPageFile frame_;
    bool imported_ = false;
    Tax::CsvImportResult result_;
};
