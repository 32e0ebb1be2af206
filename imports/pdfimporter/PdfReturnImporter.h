#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CTaxModuleManager;
class ICalcField;
class ICalcForm;
class IFormManager;

namespace ImportModel {
class PdfImportDataSet;
}

namespace PdfImport {

// Moves a prior-year import into the open return in two passes with the
// user's review between them: Prepare stages the data set's values as text
// entries (name_copy -> value) checked against the federal module's fields,
// with a description of every importable field for the review page; Commit
// writes the entries the review page posts back. Every module call goes to
// the federal module and must run on the user-interface thread (the import's
// worker only reads, uploads and parses).
class PdfReturnImporter {
public:
    using Entries = std::map<std::string, std::string>;

    // Result codes of the conversion, shown by the review page.
    static constexpr int kSuccess = 0;
    static constexpr int kWrongYear = 6;

    // dataSet may be null when only Commit is used; neither is owned.
    PdfReturnImporter(CTaxModuleManager* host, ImportModel::PdfImportDataSet* dataSet);

    void SetBatch(int batch) { batch_ = batch; }

    // "%PDF" first and "%%EOF" somewhere.
    static bool IsPdfData(const std::string& data);
    // A posted entry's key as Commit writes it: percent escapes and '+'
    // decoded once (a broken escape kept as written). Values are never
    // decoded here: the post's reader did that once already.
    static std::string DecodePostedKey(const std::string& key);

    // Fills the entries for the review page: five header entries, the staged
    // values (not for a wrong-year code), the field descriptions; sets the
    // interview's import flags.
    void Prepare(int resultCode);
    // Writes the posted entries into the return; an import from a PDF clears
    // the return first.
    void Commit(const Entries& entries);

    const Entries& GetEntries() const { return entries_; }

private:
    void StageValue(const std::string& name, std::string value, int copy);
    void DescribeField(const std::string& name, int copy);
    void ImportForms(int formType);
    void ImportRows(int formType, int rowKind);
    void SetInterviewFlags(int resultCode);
    void SetStartFlag();
    void WriteValue(const std::string& key, const std::string& value);
    ICalcForm* EnsureFormCopy(const std::string& formName, int n);
    bool HasFormCopy(const std::string& formName, int n) const;
    int MaxCopy(const std::string& name) const;
    std::string TakeValue(const std::string& key);
    void Insert(const std::string& key, const std::string& value);

    // The field of the name at the copy, else at copy 1; with addForm a
    // missing copy 1 of the name's form is added (and handed back in added
    // for the caller to delete).
    ICalcField* ModelField(const std::string& name, int copy, bool keepFlags, ICalcForm*& added);
    void DeleteCopy(ICalcForm* copy);

    void PrepareCompoundFields();
    void CommitCompoundFields();
    void CollapseChoice(const std::vector<std::string>& boxes, const std::string& choice);
    void ExpandChoice(const std::string& choice, const std::vector<std::string>& boxes);
    void PickOwner(const std::string& ownerName, const std::string& choice);

    IFormManager* Forms() const;

    int batch_ = 0;
    CTaxModuleManager* host_;
    ImportModel::PdfImportDataSet* dataSet_;
    Entries entries_;
};

}  // namespace PdfImport
