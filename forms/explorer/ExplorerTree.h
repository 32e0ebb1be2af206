#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modules/interface/FormRec.h"

class CTaxModuleManager;
class ICalcForm;
class IFormManager;

// What the forms explorer shows: every form of the open return by module and
// folder, with the copies of each form under it, and the attachments root.
// Logic only: the tree control (CFormsTreeView) shows the entries this
// builds, and the commands ask the state computed here.
namespace Explorer {

enum class EntryKind { Module, Folder, Form, Copy, AddCopy, AttachmentsRoot, NewAttachment, Attachment };

// Images of the explorer's tree (the order of its image list).
namespace Image {
inline constexpr int AddCopy = 0;
inline constexpr int OpenFolder = 1;
inline constexpr int Folder = 2;
inline constexpr int Copy = 4;
inline constexpr int OpenFormWithCopies = 5;
inline constexpr int FormWithCopies = 6;
}  // namespace Image

// One entry. Entries are kept in depth-first order (each before its
// children); record indexes the tree's records, -1 for the attachment
// entries, which have none.
struct Entry {
    EntryKind kind = EntryKind::Module;
    std::string text;
    int image = Image::Folder;
    int selectedImage = Image::OpenFolder;
    bool bold = false;
    int record = -1;
    int parent = -1;
    // The attachment's key (attachment entries only).
    std::string attachmentKey;
};

struct Tree {
    std::vector<Entry> entries;
    std::vector<FormRec> records;
};

// Folder filter numbers of the explorer bar.
namespace Filter {
inline constexpr int AllDocuments = 1;
inline constexpr int FormsAndSchedules = 2;
inline constexpr int DocumentsReceived = 3;
inline constexpr int Worksheets = 4;
inline constexpr int StatePlanners = 5;
inline constexpr int HiddenForms = 6;
// Every folder, but only forms that have copies.
inline constexpr int MyForms = 7;
// A text that names no filter: the previous filter stays.
inline constexpr int Unknown = 8;
}  // namespace Filter

struct Filters {
    int folder = Filter::AllDocuments;
    // "All", "Federal" or a state's full name (the module's title).
    std::string module = "All";
};

inline constexpr const char* kAttachmentsText = "Attachments";
inline constexpr const char* kNewAttachmentText = "New Attachment";
inline constexpr const char* kAddCopyText = "Add Copy";
// An attachment entry's text holds at most this many bytes.
inline constexpr std::size_t kAttachmentTextLimit = 255;

// Folder kinds 1..5 (CalcModule::FolderKind): their titles and the print
// sets that supply their forms; an individual return swaps kinds 4 and 5.
std::string FolderTitle(int kind, bool individual);
std::uint32_t FolderPrintSet(int kind, bool individual);
// How many folders the tree builds: four on an individual return, else three.
int FolderCount(bool individual);
// The folder kind of a copy's form by its properties; may be a kind the tree
// does not build (then the copy has no folder).
std::uint8_t CopyFolder(ICalcForm& copy, bool individual);

bool FolderPassesFilter(std::uint32_t printSet, int folderFilter);
// The filter of a folder combo text (compared upper-cased); Filter::Unknown
// for any other text.
int FolderFilterFromName(std::string_view text);

// The address the tree keeps for a copy: its module's position, folder,
// form and copy; all zero for a null copy.
FormRec MakeTreeRecord(CTaxModuleManager& host, ICalcForm* copy);

// Whether the return in the host is an individual (1040) return.
bool IsIndividualReturn(CTaxModuleManager& host);

// The forms of one print set in print order (positions no form holds leave
// no gap).
std::vector<std::uint16_t> FormsInPrintOrder(IFormManager& forms, std::uint32_t printSet);

// The whole tree: the active modules that pass the module filter (federal
// first, then by title without regard to case), their folders that pass the
// folder filter and hold forms, the forms in print order, copies and "Add
// Copy", and the attachments root with the attachments and "New
// Attachment" last.
struct AttachmentItem;
Tree BuildTree(CTaxModuleManager& host, const Filters& filters, const std::vector<AttachmentItem>& attachments = {});

// One attachment of the return as the explorer lists it.
struct AttachmentItem {
    std::string key;
    std::string title;
    // The first form copy it is still linked to; all zero for none.
    FormRec copy;
};

// The entries under the attachments root (parent left -1): one per
// attachment in the given order, its title, with " - " and its copy's
// title, cut to the limit on a whole character; then "New Attachment".
std::vector<Entry> AttachmentEntries(CTaxModuleManager& host, const std::vector<AttachmentItem>& attachments);

// The copy entries (and "Add Copy") of one form entry's record, appended to
// the tree's records; used to refill one form after copies came or went.
std::vector<Entry> CopyEntries(CTaxModuleManager& host, Tree& tree, int formRecord);

// The entry whose record has the module, form and copy (folder and field
// ignored), among the first four levels in depth-first order; -1 for none.
// A record with copy 0 finds the form entry before its "Add Copy".
int FindEntry(const Tree& tree, const FormRec& record);

// The text of a form entry: title, " -  ", subtitle.
std::string FormEntryText(CTaxModuleManager& host, int moduleIndex, std::uint16_t formId);

// The Q&A entry of a form split at its first '_' into a question and a
// script (only the first '|'-separated field counts); no '_' gives an empty
// question.
struct QnaEntry {
    std::string question;
    std::string script;
    bool Usable() const { return !question.empty() && !script.empty(); }
};
QnaEntry SplitQnaEntry(std::string_view entry);
// The record's Q&A entry: the review entry when the copy holds entries.
QnaEntry FormQnaEntry(CTaxModuleManager& host, const FormRec& record, bool holdsEntries);

// Which of Open Q&A and Delete the caret entry offers.
struct CommandState {
    bool qna = false;
    bool del = false;
};
// record is null for the attachment entries; hasChildren is true for any
// entry with entries under it (nothing is offered then).
CommandState ComputeCommandState(CTaxModuleManager& host, EntryKind kind, const FormRec* record, bool hasChildren);

}  // namespace Explorer
