// The model behind the client manager's list. A worker thread per
// controller reads the practice's clients (the local list file, or the
// online practice), filters and sorts them into the order (the client keys
// of the rows), and computes the texts of the rows around the visible range,
// at most 40 rows a pass. It reaches the view only through the callbacks,
// which carry everything the view paints; the view turns them into queued
// calls. The worker never prompts and never signs in: a held list file or a
// needed sign-in comes back as a status the view acts on, then reloads.
//
// Locks are held only to swap finished results in or copy them out; no
// caller waits on the worker's reading, sorting, formatting or requests.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "clientmgr/list/ClientDisplay.h"
#include "practice/records/ClientRec.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/clients/ClientListDataLocal.h"

namespace ClientMgr {

// One row as the worker hands it to the view: its number in the order, its
// client key and the texts of the preference columns.
struct RowTexts {
    int row = -1;
    std::string key;
    ColumnTexts texts;

    bool operator==(const RowTexts&) const = default;
};

// How the last computation of the order went.
enum class ListState {
    Ok,
    // The local list file stayed held by another process past the worker's
    // wait: ask the user, then reload.
    Held,
    // The online practice refused the session: sign in on the user-interface
    // thread, then reload.
    SignInNeeded,
    // The list could not be read (text says why); shown, never taken for an
    // empty practice.
    Failed,
};

// With Ok, a text is a notice for the user (the list's backup took the
// place of a damaged list).
struct ListStatus {
    ListState state = ListState::Ok;
    std::string text;

    bool operator==(const ListStatus&) const = default;
};

// The view's query.
struct ClientListSettings {
    int visibleFirst = -1;
    // Exclusive.
    int visibleEnd = -1;
    // 0 every type, else 1 1040, 2 1120S, 3 1120, 4 1065, 5 1041, 6 990.
    int returnType = 0;
    // -1 every preparer.
    int preparer = -1;
    // Empty: no EFIN condition; else the EFIN the client's preparer has.
    std::string efin;
    // The title of the column whose text orders the rows.
    std::string sortColumn = "Client";
    bool sortAscending = false;

    bool operator==(const ClientListSettings&) const = default;
};

// What the online practice is asked for: the view's filter and order, and
// for texts the keys of the rows wanted.
struct ClientListQuery {
    int preparer = -1;
    int returnType = 0;
    std::string efin;
    std::string sortColumn;
    bool sortAscending = false;
    bool firstNameFirst = true;
    // The modified-since text of the last answer; empty is sent as none.
    std::string modifiedSince;
    std::vector<std::string> keys;

    bool operator==(const ClientListQuery&) const = default;
};

enum class ServiceAnswer { Ok, SignInNeeded, Failed };

// The online practice's list as the controller asks it, over the online
// client list store. Made on the worker for one pass; it never signs in (a
// refused session answers SignInNeeded) and its requests end early when the
// worker's thread is told to stop.
class ClientListService {
public:
    virtual ~ClientListService() = default;

    // The returns checked out to the session's preparer.
    virtual ServiceAnswer checkedOutClients(std::vector<Tax::ClientSummary>& summaries) = 0;
    // The keys of the listed clients in the practice's order.
    virtual ServiceAnswer clientIds(const ClientListQuery& query, std::vector<std::string>& keys) = 0;
    // The keys changed since query.modifiedSince; `modifiedSince` gets the
    // practice's new text.
    virtual ServiceAnswer modifiedClientIds(const ClientListQuery& query, std::vector<std::string>& keys,
                                            std::string& modifiedSince) = 0;
    // The column texts of query.keys, by key (SSNs enciphered, amounts in
    // cents, as sent).
    virtual ServiceAnswer clientTexts(const ClientListQuery& query, std::map<std::string, ColumnTexts>& texts) = 0;
    // Why the last call failed, for the view's failure line.
    virtual std::string failureText() const { return {}; }
};

// The online practice's wiring installs the maker of the service; callerName
// names the controller's operation. Without one an online list fails with a
// visible reason.
Tax::RemoteCreatorSlot<ClientListService>& ClientListServiceCreator();

// Where the controller reads from; the defaults are the practice's own.
// Tests and benchmarks put their own in.
struct ClientListSources {
    // Whether the practice is online now.
    std::function<bool()> online;
    // The local list file of the client data folder (the practice's, or the
    // returns checked out from an online practice), waiting as the worker
    // may: never prompting, ending at the controller's stop.
    std::function<std::unique_ptr<Tax::ClientListDataLocal>(Tax::ClientListDataLocal::ListFile, Tax::LockWaitPolicy)>
        localList;
    std::function<std::unique_ptr<ClientListService>(const std::string& callerName)> service;
    // Preferences and master lists for one piece of formatting, masking on.
    std::function<DisplayPractice()> practice;
    // The client-manager preferences (columns, name order).
    std::function<Tax::ClientMgrPrefsRec()> preferences;
    // This computer's user, who holds a local practice's checked-out returns.
    std::function<std::string()> userIdentity;

    // The practice's own, each member filled.
    static ClientListSources Practice();
};

class ClientListController {
public:
    // Thread: the worker starts at once and runs a pass every 50 ms (sooner
    // after a reload or a new visible range). Manual: no thread; the caller
    // runs the passes (runPass), one step at a time.
    enum class Worker { Thread, Manual };

    explicit ClientListController(ClientListSources sources = ClientListSources::Practice(),
                                  Worker worker = Worker::Thread);
    // Stops the worker, ends a request it has in flight and joins it.
    ~ClientListController();
    ClientListController(const ClientListController&) = delete;
    ClientListController& operator=(const ClientListController&) = delete;

    // A setter returns only once the callback it replaces has finished, and
    // that one is not called again (the view clears them before it goes).
    //
    // Called on the thread that calls reload, before anything is cleared
    // (the view saves its selection).
    void setBeforeReloadCallback(std::function<void()> callback);
    // Called on the worker, holding none of the list's locks, each time an
    // order was computed: first the status, then the row count (an order
    // that could not be read keeps the rows it had). They must not block
    // nor wait for the controller; posting is their work.
    void setStatusCallback(std::function<void(const ListStatus&)> callback);
    void setCountCallback(std::function<void(int)> callback);
    // Called on the worker with rows of the installed order whose texts are
    // ready, each row once per installed order.
    void setRowsCallback(std::function<void(const std::vector<RowTexts>&)> callback);

    // Takes effect in the worker's next pass.
    void setVisibleRange(int first, int end);
    // These take effect at the next reload.
    void setReturnTypeFilter(int returnType);
    void setPreparerFilter(int preparerId);
    void setEfinFilter(const std::string& efin);
    void setSortColumn(const std::string& title);
    void setSortAscending(bool ascending);
    ClientListSettings settings() const;
    // The filters, the sort column and the direction the client-manager
    // preferences hold; a stored sort column outside the column list leaves
    // the sort column as it is. Takes effect at the next reload.
    void applyPreferences(const Tax::ClientMgrPrefsRec& prefs);

    // Asks the worker for a new order; clearCache drops every text and
    // record read so far, so the next read is a full one.
    void reload(bool clearCache);

    // The installed order; the previous one stays readable while a reload
    // is pending.
    int countRows() const;
    // Empty outside the order.
    std::string getRowKey(int row) const;
    // The first row whose key is `key` exactly, else -1.
    int findRow(const std::string& key) const;
    // The cached text; empty when the key or the column was not computed.
    std::string getCellText(const std::string& key, const std::string& title) const;
    // The client is checked out to this computer's user: online, among the
    // returns the practice last said are checked out to the session's
    // preparer; locally, held by this user in the list last read. No request.
    bool isCheckedOutToMe(const std::string& key) const;
    // The preference columns that have a name.
    int countColumns() const;
    // How the last computation of the order went.
    ListStatus status() const;

    // Once the order asked for last is installed, the worker computes the
    // texts of every row and calls `done` on its thread with all rows in
    // order (the find dialog and the client reports search that snapshot).
    // The user-interface thread never waits for it.
    void requestAllTexts(std::function<void(std::vector<RowTexts>)> done);

    // Manual worker: one pass (the order when a reload is pending, then the
    // rows near the visible range, then a pending request for all texts).
    void runPass();

private:
    void run(std::stop_token stop);
    void wake();
    void refreshOrder();
    ListStatus orderLocal(const ClientListSettings& settings, std::vector<std::string>& order,
                          std::set<std::string>& mine);
    ListStatus orderRemote(const ClientListSettings& settings, std::vector<std::string>& order,
                           std::set<std::string>& mine);
    // Full or incremental, into the worker's records; online the keys are
    // the file titles of the checked-out copies.
    bool loadLocalClients(Tax::ClientListDataLocal& store, bool online, ListStatus& status);
    void refreshVisibleRows();
    void serveAllTexts();
    // The texts of `keys`, computed outside every lock, then put into the
    // cache unless a clearing reload came meanwhile.
    std::map<std::string, ColumnTexts> computeTexts(const std::vector<std::string>& keys);
    std::vector<RowTexts> rowsOf(const std::vector<std::pair<int, std::string>>& rows,
                                 const std::map<std::string, ColumnTexts>& computed) const;
    ClientListQuery queryFrom(const ClientListSettings& settings) const;

    ClientListSources sources_;
    std::stop_source stop_;

    // Callbacks: installed before the first reload.
    mutable std::mutex callbackMutex_;
    std::function<void()> beforeReload_;
    std::function<void(const ListStatus&)> statusCallback_;
    std::function<void(int)> countCallback_;
    std::function<void(const std::vector<RowTexts>&)> rowsCallback_;

    mutable std::shared_mutex settingsMutex_;
    ClientListSettings settings_;

    std::atomic<bool> reloadPending_{false};
    std::atomic<bool> clearPending_{false};

    // The installed order, its status and the checked-out keys.
    mutable std::shared_mutex orderMutex_;
    std::vector<std::string> order_;
    ListStatus status_;
    std::set<std::string> mine_;

    // The texts computed so far, by key; a clearing reload starts a new
    // generation so texts computed before it are not kept.
    mutable std::shared_mutex cacheMutex_;
    std::map<std::string, ColumnTexts> texts_;
    std::uint64_t cacheGeneration_ = 0;

    // Worker-only state: the records read, the stamps, the rows reported.
    std::map<std::string, Tax::ClientRec> clients_;
    std::uint32_t localStamp_ = 0;
    std::string onlineStamp_;
    std::vector<bool> requested_;
    bool orderComputed_ = false;

    std::mutex wakeMutex_;
    std::condition_variable_any wakeCondition_;
    bool woken_ = false;
    std::vector<std::function<void(std::vector<RowTexts>)>> allTextRequests_;

    // Last member: started after everything above exists.
    std::jthread worker_;
};

}  // namespace ClientMgr
