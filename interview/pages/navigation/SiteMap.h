// The site map of the return: the interview's topics as a tree, read from
// the federal module's "SITEMAP" block (or a "SiteMap.ivs" beside the
// program, which replaces it) followed by each active state module's
// "<name>Sitemap" block; and the Q&A search terms of the federal module's
// "QNASEARCH" block. Logic below the windows.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CTaxModuleManager;

struct SiteMapTopic {
    int section = 0;         // the top-level folder, from 1; 4 for state topics
    std::string module;      // "FED", else the state module's name
    std::string caption;
    std::string level;       // PARENT, CHILD, ... (as written)
    std::string targets;     // "script_question", several separated by ","
    std::string answerRef;   // "FORM.FIELD.1" or empty
    std::string selector;    // "FORM.FIELD" or empty
    int depth = 0;           // 0 for a folder
    int parent = -1;         // index of the parent topic, -1 at the top
    bool checked = false;    // the answer field is set
};

// What the site map's images show, by their index in its image list.
enum class SiteMapImage { Unchecked = 0, Checked = 1, Current = 2, Folder = 3, OpenFolder = 4 };

// A topic that runs a command of the program instead of opening its target.
struct SiteMapCommand {
    int command = 0;          // 0: none, the target is opened
    bool toView = false;      // the interview view's command, else the main window's
    bool recalcReview = false;  // the review form is recalculated before the target opens
};

class SiteMap {
public:
    // Each record's text as the interview's mark-up filter expands it (its
    // conditions decide; "" drops the record).
    using RecordFilter = std::function<std::string(const std::string&)>;

    // Refills from the modules; the program folder is searched for "SiteMap.ivs".
    void Load(CTaxModuleManager& host, const std::string& programFolder = {}, const RecordFilter& filter = {});
    // Parses records ("caption|level|targets|answer|selector") into topics of
    // `module` ("FED" or a state's name); state records go under section 4.
    void AddRecords(const std::vector<std::string>& records, const std::string& module, CTaxModuleManager* host);

    const std::vector<SiteMapTopic>& Topics() const { return topics_; }
    // The topic whose targets list the location ("SCRIPT_QUESTION", any
    // case) exactly; -1 when none.
    int FindTopic(const std::string& location) const;
    // The topic of the question on screen. A location no topic lists falls
    // back to its step's entry while `firstLookup` is set (a state question
    // to its state's topic, others to the step's folder); the flag is
    // cleared once a topic other than the first step's entry was found or a
    // fallback was tried. -1 when none.
    int FindCurrentTopic(const std::string& location, bool& firstLookup) const;
    // The next location tried for one no topic lists (upper case).
    static std::string FallbackLocation(const std::string& location);
    // The image of a topic: folders closed, or open while expanded when the
    // record writes its level "Parent"; others the current mark, else their
    // answer's check.
    static SiteMapImage ImageOf(const SiteMapTopic& topic, bool current, bool expanded, bool hasChildren);
    // The command a topic runs instead of opening its target, by its caption
    // and first target.
    static SiteMapCommand CommandOf(const SiteMapTopic& topic, bool is1040);

    // Set once a topic was opened with the interview on screen, for the rest
    // of the run: until then the e-file attachments' page moves on however
    // its dialog ended.
    static void MarkInterviewViewSeen();
    static bool InterviewViewSeen();

    // The location a topic opens: the selector's value v picks target v+1
    // (the first when that one is empty or missing).
    std::string TargetOf(const SiteMapTopic& topic, CTaxModuleManager* host) const;
    // The state modules that contributed topics, in load order.
    const std::vector<std::string>& States() const { return states_; }

    // The integer value of "FORM.FIELD[.copy]" on copy 1 in the module
    // ("FED" the federal one); 0 when anything is missing.
    static int FieldValue(CTaxModuleManager& host, const std::string& reference, const std::string& module);
    // The NUL-terminated records of a module data block, up to the empty one.
    static std::vector<std::string> BlockRecords(const std::vector<char>& block);

private:
    std::vector<SiteMapTopic> topics_;
    std::vector<std::string> states_;
    int sections_ = 0;
    int sectionItems_[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int lastAt_[5] = {-1, -1, -1, -1, -1};
};

// The search terms and the questions they lead to, sorted without regard to
// case; a repeated term keeps its first target.
class QnaSearch {
public:
    void Load(CTaxModuleManager& host, const SiteMap::RecordFilter& filter = {});
    void AddPairs(const std::vector<std::string>& texts);
    const std::vector<std::pair<std::string, std::string>>& Terms() const { return terms_; }
    // The first term that begins with `typed` (any case); the first term for
    // an empty text; -1 when none.
    int FindPrefix(const std::string& typed) const;

private:
    std::vector<std::pair<std::string, std::string>> terms_;
};

// The interview's mark-up filter over the federal module, without a form
// copy: what the site map's records, the search terms and the help pane's
// links pass through.
SiteMap::RecordFilter FederalMarkupFilter(CTaxModuleManager& host);

// Splits "SCRIPT_QUESTION" at its last "_"; false when either part is empty.
bool SplitInterviewLocation(const std::string& location, std::string& script, std::string& question);
