/*
 * Turns the practice's clients into ordered row keys and ready cell texts, one pass at a time on a
 * worker. Public calls change settings, set flags or queue a request. A pass then installs a new
 * order if a reload is pending, reports rows near the visible range and answers requests for all
 * texts, so the later steps see the order the first one installed. Local and online practices take
 * separate paths for ordering and for texts, but share the record map, the text cache and the
 * checked-out set. Settings, order and cache each have their own lock; the record map belongs to
 * the worker alone.
 */
#include "clientmgr/list/ClientListController.h"

#include "store/sessions/DataFileSession.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/product/ProductInfo.h"
#include "online/http/CancelScope.h"
#include "practice/clients/ClientKeys.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/prefs/LocalDataFactory.h"

namespace ClientMgr {

namespace {

constexpr int kReadOnly = 1;
constexpr auto kPassInterval = std::chrono::milliseconds(50);
constexpr int kRowsPerPass = 40;
// The near margin is tried first and the wide one only when no near row is left to report. With
// rows 100 to 129 visible, the near pick covers 95 to 134, which is exactly one pass of 40; a
// later pass reaches out to 85 to 144.
constexpr int kNearRows = 5;
constexpr int kWideRows = 15;

using Tax::ClientListDataLocal;

// Columns the online practice sends that a checked-out copy cannot say
// better.
bool ServiceOnlyColumn(const std::string& title)
{
    // For these titles computeTexts keeps the service's text even when a local copy of the return
    // exists. "E-File Status" shows why: the formatter gives empty text for it, so overlaying the
    // local record would blank what the practice sent.
    return title == "Filename" || title == "File Status" || title == "E-File Status";
}

// Call only after a read of the store has failed. Held carries no text because the view asks the
// user about it; whatever is neither Held nor Damaged becomes a general read failure that names
// the list file.
ListStatus StoreFailure(const ClientListDataLocal& store)
{
    switch (store.lastError()) {
    case Tax::ClientListError::Held: return {ListState::Held, {}};
    case Tax::ClientListError::Damaged:
        return {ListState::Failed,
                "The client list " + store.listFilePath() + " is damaged and its backup could not take its place."};
    default: return {ListState::Failed, "The client list " + store.listFilePath() + " could not be read."};
    }
}

// Call right after the request that failed, before another one on the same service, since
// failureText speaks of the last call. An empty reason is replaced by a general sentence, so a
// Failed status from here never reaches the view without text.
ListStatus ServiceFailure(ServiceAnswer answer, const ClientListService& service)
{
    if (answer == ServiceAnswer::SignInNeeded) return {ListState::SignInNeeded, {}};
    std::string text = service.failureText();
    if (text.empty()) text = "The online practice did not send the client list.";
    return {ListState::Failed, text};
}

}  // namespace

Tax::RemoteCreatorSlot<ClientListService>& ClientListServiceCreator()
{
    // A function-local static is built on first use, so the wiring can install its maker during
    // start-up without depending on the order in which files are initialised. Every caller gets
    // the same slot.
    static Tax::RemoteCreatorSlot<ClientListService> slot;
    return slot;
}

ClientListSources ClientListSources::Practice()
{
    ClientListSources sources;
    sources.online = [] { return Tax::AppServices().IsPrepOnline(); };
    sources.localList = [](ClientListDataLocal::ListFile which, Tax::LockWaitPolicy policy) {
        return std::make_unique<ClientListDataLocal>(which, std::move(policy));
    };
    sources.service = [](const std::string& callerName) { return ClientListServiceCreator().Make(1, callerName); };
    sources.practice = [] { return DisplayPractice::Read(true, "ClientListController::updateTextCache"); };
    // When the read fails the record is replaced by a fresh one, so fields filled before the
    // failure cannot mix with the defaults.
    sources.preferences = [] {
        Tax::ClientMgrPrefsRec prefs;
        if (!Tax::CreateLocalDataMan(kReadOnly, "ClientListController", false)->GetClientMgrPrefs(prefs))
            prefs = Tax::ClientMgrPrefsRec();
        return prefs;
    };
    sources.userIdentity = [] {
        std::string identity;
        return Misc::GetUserIdentity(identity);
    };
    return sources;
}

// The thread is started as the last step, after the empty sources are filled, because its first
// pass may call them at once. With Worker::Manual no thread exists and the passes run on whichever
// thread calls runPass.
ClientListController::ClientListController(ClientListSources sources, Worker worker) : sources_(std::move(sources))
{
    // Members a caller left empty come from the practice.
    const ClientListSources practice = ClientListSources::Practice();
    if (!sources_.online) sources_.online = practice.online;
    if (!sources_.localList) sources_.localList = practice.localList;
    if (!sources_.service) sources_.service = practice.service;
    if (!sources_.practice) sources_.practice = practice.practice;
    if (!sources_.preferences) sources_.preferences = practice.preferences;
    if (!sources_.userIdentity) sources_.userIdentity = practice.userIdentity;
    if (worker == Worker::Thread) worker_ = std::jthread([this] { run(stop_.get_token()); });
}

// The worker watches stop_, not the token that std::jthread makes for itself, so the stop must be
// requested here before the join. The same source ends the waits for a held list file and a
// request in flight; without it the join could last as long as they do.
ClientListController::~ClientListController()
{
    stop_.request_stop();
    wake();
    if (worker_.joinable()) worker_.join();
}

void ClientListController::setBeforeReloadCallback(std::function<void()> callback)
{
    // The worker holds this mutex while it runs the status, count and rows callbacks, so replacing
    // a callback waits for a running one to end. The mutex is not recursive: those three callbacks
    // must not call a callback setter themselves.
    std::lock_guard lock(callbackMutex_);
    beforeReload_ = std::move(callback);
}

void ClientListController::setStatusCallback(std::function<void(const ListStatus&)> callback)
{
    std::lock_guard lock(callbackMutex_);
    statusCallback_ = std::move(callback);
}

void ClientListController::setCountCallback(std::function<void(int)> callback)
{
    std::lock_guard lock(callbackMutex_);
    countCallback_ = std::move(callback);
}

void ClientListController::setRowsCallback(std::function<void(const std::vector<RowTexts>&)> callback)
{
    std::lock_guard lock(callbackMutex_);
    rowsCallback_ = std::move(callback);
}

void ClientListController::setVisibleRange(int first, int end)
{
    {
        std::unique_lock lock(settingsMutex_);
        settings_.visibleFirst = first;
        settings_.visibleEnd = end;
    }
    wake();
}

void ClientListController::setReturnTypeFilter(int returnType)
{
    std::unique_lock lock(settingsMutex_);
    settings_.returnType = returnType;
}

void ClientListController::setPreparerFilter(int preparerId)
{
    std::unique_lock lock(settingsMutex_);
    settings_.preparer = preparerId;
}

void ClientListController::setEfinFilter(const std::string& efin)
{
    std::unique_lock lock(settingsMutex_);
    settings_.efin = efin;
}

void ClientListController::setSortColumn(const std::string& title)
{
    std::unique_lock lock(settingsMutex_);
    settings_.sortColumn = title;
}

void ClientListController::setSortAscending(bool ascending)
{
    std::unique_lock lock(settingsMutex_);
    settings_.sortAscending = ascending;
}

ClientListSettings ClientListController::settings() const
{
    // Returns a copy, so a pass works with one consistent set of filters and sort order even when
    // a setter runs in the middle of it.
    std::shared_lock lock(settingsMutex_);
    return settings_;
}

void ClientListController::applyPreferences(const Tax::ClientMgrPrefsRec& prefs)
{
    std::unique_lock lock(settingsMutex_);
    settings_.returnType = Tax::ReturnTypeFromName(prefs.SelectedType.c_str());
    settings_.preparer = prefs.NonEFSelectedPreparerID;
    settings_.efin = prefs.SelectedEfin;
    // The stored sort column is an index into the preference columns. With 8 columns, 0 to 7
    // select a title, while -1 or 8 leaves the current one in place.
    if (prefs.SortColumn >= 0 && prefs.SortColumn < static_cast<int>(prefs.PrepPrefsClientMgrColumns.size()))
        settings_.sortColumn = prefs.PrepPrefsClientMgrColumns[static_cast<std::size_t>(prefs.SortColumn)].Name;
    settings_.sortAscending = prefs.SortAscending != 0;
}

// Flags the work and returns; the reading happens in the worker's next pass. Several calls before
// that pass collapse into one new order, and a clear asked for by one of them is kept even if a
// later call passes false.
void ClientListController::reload(bool clearCache)
{
    std::function<void()> beforeReload;
    {
        std::lock_guard lock(callbackMutex_);
        beforeReload = beforeReload_;
    }
    // Runs on a copy with no lock held, so the callback may use the controller freely. It comes
    // before the clearing, while the cached texts can still be read.
    if (beforeReload) beforeReload();
    if (clearCache) {
        // The old texts are swapped out under the lock and destroyed after it is released, so
        // readers do not wait while a large map is freed.
        std::map<std::string, ColumnTexts> dropped;
        {
            std::unique_lock lock(cacheMutex_);
            dropped.swap(texts_);
            // Tells a computeTexts call already under way that its results predate the clearing
            // and must stay out of the cache.
            ++cacheGeneration_;
        }
        // Must be set before reloadPending_. The worker takes the reload flag first and the clear
        // flag second, so in the other order it could start this reload without clearing its
        // records.
        clearPending_ = true;
    }
    reloadPending_ = true;
    wake();
}

int ClientListController::countRows() const
{
    std::shared_lock lock(orderMutex_);
    return static_cast<int>(order_.size());
}

std::string ClientListController::getRowKey(int row) const
{
    std::shared_lock lock(orderMutex_);
    if (row < 0 || row >= static_cast<int>(order_.size())) return {};
    return order_[static_cast<std::size_t>(row)];
}

int ClientListController::findRow(const std::string& key) const
{
    // A linear search, because the order follows the sort column's text and not the key. The
    // comparison is exact, so a key that differs only in case is not found.
    std::shared_lock lock(orderMutex_);
    const auto found = std::find(order_.begin(), order_.end(), key);
    return found == order_.end() ? -1 : static_cast<int>(found - order_.begin());
}

std::string ClientListController::getCellText(const std::string& key, const std::string& title) const
{
    std::shared_lock lock(cacheMutex_);
    const auto texts = texts_.find(key);
    if (texts == texts_.end()) return {};
    const auto text = texts->second.find(title);
    return text == texts->second.end() ? std::string() : text->second;
}

bool ClientListController::isCheckedOutToMe(const std::string& key) const
{
    std::shared_lock lock(orderMutex_);
    return mine_.count(key) != 0;
}

int ClientListController::countColumns() const
{
    // Reads the preferences on each call, on the caller's thread; nothing is cached here.
    const Tax::ClientMgrPrefsRec prefs = sources_.preferences();
    return static_cast<int>(std::count_if(prefs.PrepPrefsClientMgrColumns.begin(),
                                          prefs.PrepPrefsClientMgrColumns.end(),
                                          [](const Tax::ClientMgrColumnRec& column) { return !column.Name.empty(); }));
}

ListStatus ClientListController::status() const
{
    std::shared_lock lock(orderMutex_);
    return status_;
}

void ClientListController::requestAllTexts(std::function<void(std::vector<RowTexts>)> done)
{
    {
        // The lock is released before wake, which takes the same non-recursive mutex. Requests
        // that pile up before they can be served are answered together from one snapshot.
        std::lock_guard lock(wakeMutex_);
        allTextRequests_.push_back(std::move(done));
    }
    wake();
}

// The flag is set under the mutex, so a wake that arrives while a pass is running is not lost: the
// next wait sees woken_ and returns at once. Several wakes during one pass lead to one further
// pass.
void ClientListController::wake()
{
    {
        std::lock_guard lock(wakeMutex_);
        woken_ = true;
    }
    wakeCondition_.notify_all();
}

void ClientListController::run(std::stop_token stop)
{
    // The controller's end stops a request the worker has in flight.
    const OnlineHttp::CancelScope requests(stop);
    while (!stop.stop_requested()) {
        runPass();
        std::unique_lock lock(wakeMutex_);
        // Returns on a wake, on a stop or after 50 ms, whichever comes first.
        wakeCondition_.wait_for(lock, stop, kPassInterval, [this] { return woken_; });
        woken_ = false;
    }
}

void ClientListController::runPass()
{
    refreshOrder();
    refreshVisibleRows();
    serveAllTexts();
}

// Computes a new order if one was asked for and installs it under the lock only when finished, so
// readers see either the whole old order or the whole new one.
void ClientListController::refreshOrder()
{
    // The flag is taken before the settings are read. A reload that arrives during the computation
    // sets it again and gets a pass of its own with the newer settings.
    if (!reloadPending_.exchange(false)) return;
    // Emptying the records and both stamps makes the next local read a full one and the next
    // online question one without a starting point.
    if (clearPending_.exchange(false)) {
        clients_.clear();
        localStamp_ = 0;
        onlineStamp_.clear();
    }
    const ClientListSettings settings = this->settings();
    const bool online = sources_.online();
    std::vector<std::string> order;
    std::set<std::string> mine;
    const ListStatus status = online ? orderRemote(settings, order, mine) : orderLocal(settings, order, mine);

    int count = 0;
    {
        std::unique_lock lock(orderMutex_);
        // A list that could not be read keeps the rows it had; the status
        // says why.
        if (status.state == ListState::Ok) {
            order_.swap(order);
            mine_.swap(mine);
        }
        status_ = status;
        count = static_cast<int>(order_.size());
    }
    // Keeps one entry per installed row. After a failure the old rows stay, and so do their marks,
    // so rows already reported are not sent again.
    if (status.state == ListState::Ok) requested_.assign(static_cast<std::size_t>(count), false);
    // Set after a failure too, so that a request for all texts is answered with the rows there
    // are, possibly none, and does not wait for a successful read.
    orderComputed_ = true;

    // Under the callbacks' lock, so a setter never returns while the
    // callback it replaces runs.
    std::lock_guard lock(callbackMutex_);
    if (statusCallback_) statusCallback_(status);
    if (countCallback_) countCallback_(count);
}

// Brings clients_ up to date from the store. Without records or a stamp it reads everything;
// otherwise it applies only what changed since localStamp_. On failure it fills status and leaves
// both the records and the stamp as they were, so the next attempt starts from the same point.
bool ClientListController::loadLocalClients(ClientListDataLocal& store, bool online, ListStatus& status)
{
    std::vector<Tax::ClientRec> records;
    const auto keyOf = [online](const Tax::ClientRec& record) {
        return online ? Tax::FileTitleOf(record.getFileName()) : record.getFileName();
    };
    if (clients_.empty() || localStamp_ == 0) {
        std::uint32_t stamp = 0;
        if (!store.accessAllClients(records) || !store.getLastUpdated(stamp)) {
            status = StoreFailure(store);
            return false;
        }
        clients_.clear();
        for (Tax::ClientRec& record : records) {
            // A full read just skips deleted clients. The incremental path below has to act on the
            // delete flag, since the client may still be in the map from an earlier read.
            if (record.getDeleteFlag()) continue;
            // The key is taken before the record is moved from. If two records share a key, the
            // first one stays here, while in the incremental path the later one wins.
            const std::string key = keyOf(record);
            clients_.try_emplace(key, std::move(record));
        }
        localStamp_ = stamp;
        return true;
    }
    std::uint32_t stamp = localStamp_;
    if (!store.getModifiedClients(records, stamp)) {
        status = StoreFailure(store);
        return false;
    }
    localStamp_ = stamp;
    std::vector<std::string> changed;
    for (Tax::ClientRec& record : records) {
        std::string key = keyOf(record);
        if (record.getDeleteFlag())
            clients_.erase(key);
        else
            clients_.insert_or_assign(key, std::move(record));
        changed.push_back(std::move(key));
    }
    // Texts of changed and deleted clients are dropped so they get computed anew from the new
    // records; all other cached texts stay usable.
    if (!changed.empty()) {
        std::unique_lock lock(cacheMutex_);
        for (const std::string& key : changed) texts_.erase(key);
    }
    return true;
}

ListStatus ClientListController::orderLocal(const ClientListSettings& settings, std::vector<std::string>& order,
                                            std::set<std::string>& mine)
{
    // One reading of the practice serves the whole pass: its preparers decide the filter and its
    // formatter gives the sort texts.
    const ClientDisplay display(sources_.practice());
    std::unique_ptr<ClientListDataLocal> store = sources_.localList(
        ClientListDataLocal::ListFile::Practice, Tax::LockWaitPolicy::Worker(stop_.get_token()));
    ListStatus status;
    if (!loadLocalClients(*store, false, status)) return status;
    // A damaged list the worker's read put its backup in place of: the view
    // tells the user what was lost.
    if (store->restoredBackup())
        status.text = Tax::DataFileSession::RestoredBackupMessage(
            store->listFilePath(), ClientListDataLocal::BackupPathOf(store->listFilePath()));

    const std::string me = sources_.userIdentity();
    std::vector<std::pair<std::string, std::string>> sorted;  // (key, sort text)
    sorted.reserve(clients_.size());
    for (const auto& [key, record] : clients_) {
        if (!PrepHelpers::ClientMatchesFilter(record, settings.preparer, settings.returnType, settings.efin,
                                              display.practice().preparers))
            continue;
        // The sort uses the text the row displays. With masking on, an SSN column is therefore
        // ordered by starred texts, in which only the last four characters keep their digits.
        sorted.emplace_back(key, display.GetItemText(record, settings.sortColumn));
        // Reached only by clients that passed the filter, so a local practice's set holds listed
        // clients only.
        if (record.isCheckedOutToMe(false, 0, me)) mine.insert(key);
    }
    // Orders by text without regard to case, then by key. "Smith" and "smith" tie on text, so keys
    // "a" and "B" decide: a, then B. The descending sort swaps the arguments, which reverses the
    // keys of tied rows as well: B, then a.
    const auto before = [](const std::pair<std::string, std::string>& a, const std::pair<std::string, std::string>& b) {
        if (StrLessNoCase(a.second, b.second)) return true;
        if (StrLessNoCase(b.second, a.second)) return false;
        return StrLessNoCase(a.first, b.first);
    };
    if (settings.sortAscending)
        std::stable_sort(sorted.begin(), sorted.end(), before);
    else
        std::stable_sort(sorted.begin(), sorted.end(), [&before](const auto& a, const auto& b) { return before(b, a); });
    order.reserve(sorted.size());
    for (auto& [key, text] : sorted) order.push_back(std::move(key));
    return status;
}

// Leaves modifiedSince and keys empty; the caller sets whichever its request needs.
ClientListQuery ClientListController::queryFrom(const ClientListSettings& settings) const
{
    ClientListQuery query;
    query.preparer = settings.preparer;
    query.returnType = settings.returnType;
    query.efin = settings.efin;
    query.sortColumn = settings.sortColumn;
    query.sortAscending = settings.sortAscending;
    query.firstNameFirst = sources_.preferences().ClientMgrFirstNameFirst != 0;
    return query;
}

// Asks the practice for the checked-out returns, then the order, then the changed keys. A refused
// session on either of the first two ends the pass with SignInNeeded; a failure of the last one
// does not spoil an order already received.
ListStatus ClientListController::orderRemote(const ClientListSettings& settings, std::vector<std::string>& order,
                                             std::set<std::string>& mine)
{
    ClientListQuery query = queryFrom(settings);
    std::unique_ptr<ClientListService> service = sources_.service("ClientListController::_getClientOrderRemote");
    if (!service) return {ListState::Failed, "The online practice cannot be reached from this program."};

    // The returns held on this computer, kept only while the practice says
    // they are checked out to this preparer.
    std::unique_ptr<ClientListDataLocal> checkedOut = sources_.localList(
        ClientListDataLocal::ListFile::CheckedOut, Tax::LockWaitPolicy::Worker(stop_.get_token()));
    ListStatus localStatus;
    // Unreadable local copies do not fail the online list; the rows then show the service's texts.
    // The emptied map makes the next reload read the copies in full.
    if (!loadLocalClients(*checkedOut, true, localStatus)) clients_.clear();
    std::vector<Tax::ClientSummary> summaries;
    const ServiceAnswer held = service->checkedOutClients(summaries);
    if (held == ServiceAnswer::SignInNeeded) return ServiceFailure(held, *service);
    // Reduced to file titles, the same form loadLocalClients uses for its keys online, so the two
    // can be compared in the next step.
    for (const Tax::ClientSummary& summary : summaries) mine.insert(Tax::FileTitleOf(summary.FileName));
    std::erase_if(clients_, [&mine](const auto& entry) { return mine.count(entry.first) == 0; });

    const ServiceAnswer listed = service->clientIds(query, order);
    if (listed != ServiceAnswer::Ok) {
        // Drops whatever part of the list arrived before the failure.
        order.clear();
        return ServiceFailure(listed, *service);
    }

    std::vector<std::string> modified;
    std::string stamp;
    query.modifiedSince = onlineStamp_;
    if (service->modifiedClientIds(query, modified, stamp) == ServiceAnswer::Ok) {
        // The stamp moves only after a successful answer. If the request fails, the next reload
        // asks again from the old point and no change is skipped.
        onlineStamp_ = stamp;
        std::unique_lock lock(cacheMutex_);
        for (const std::string& key : modified) texts_.erase(key);
    }
    return {};
}

// Returns the texts to the caller even when they may not enter the cache. Locally each key gets an
// entry; online only keys the service answered do, so a failed request gives an empty map and
// caches nothing.
std::map<std::string, ColumnTexts> ClientListController::computeTexts(const std::vector<std::string>& keys)
{
    std::map<std::string, ColumnTexts> computed;
    if (keys.empty()) return computed;
    std::uint64_t generation = 0;
    {
        std::shared_lock lock(cacheMutex_);
        // Noted before anything is read. If it is 3 here and a clearing reload makes it 4 during
        // the work, the comparison at the end fails and the texts are not cached.
        generation = cacheGeneration_;
    }
    const Tax::ClientMgrPrefsRec prefs = sources_.preferences();
    const ClientDisplay display(sources_.practice());

    if (!sources_.online()) {
        std::unique_ptr<ClientListDataLocal> store;
        for (const std::string& key : keys) {
            Tax::ClientRec record;
            if (const auto found = clients_.find(key); found != clients_.end()) {
                record = found->second;
            } else {
                // The store is opened at most once per call, and only when a key has no record in
                // memory. A client that cannot be read is formatted from a blank record, so its
                // row still gets an entry.
                if (!store)
                    store = sources_.localList(ClientListDataLocal::ListFile::Practice,
                                               Tax::LockWaitPolicy::Worker(stop_.get_token()));
                if (!store->accessSingleClient(key, record)) record = Tax::ClientRec();
            }
            ColumnTexts& texts = computed[key];
            for (const Tax::ClientMgrColumnRec& column : prefs.PrepPrefsClientMgrColumns)
                if (!column.Name.empty()) texts[column.Name] = display.GetItemText(record, column.Name);
        }
    } else {
        ClientListQuery query = queryFrom(settings());
        query.keys = keys;
        std::unique_ptr<ClientListService> service = sources_.service("ClientListController::updateTextCache");
        if (!service || service->clientTexts(query, computed) != ServiceAnswer::Ok) computed.clear();
        // Only the keys asked for.
        std::erase_if(computed, [&keys](const auto& entry) {
            return std::find(keys.begin(), keys.end(), entry.first) == keys.end();
        });
        // Must come before the local overlay. This step turns cents into dollars and deciphers
        // SSNs, while the overlaid texts are already in their final form and would be converted a
        // second time.
        display.FormatServerTexts(computed);
        for (auto& [key, texts] : computed) {
            const auto local = clients_.find(key);
            // Only returns checked out to this preparer have a local record; all other rows keep
            // the service's texts.
            if (local == clients_.end()) continue;
            for (const Tax::ClientMgrColumnRec& column : prefs.PrepPrefsClientMgrColumns)
                if (!column.Name.empty() && !ServiceOnlyColumn(column.Name))
                    texts[column.Name] = display.GetItemText(local->second, column.Name);
        }
    }

    std::unique_lock lock(cacheMutex_);
    // A clearing reload since the start: these texts may be stale.
    if (generation == cacheGeneration_)
        for (const auto& [key, texts] : computed) texts_.insert_or_assign(key, texts);
    return computed;
}

// Freshly computed texts go first, because a clearing reload may have kept them out of the cache.
// A key found in neither place still yields its row, with no texts.
std::vector<RowTexts> ClientListController::rowsOf(const std::vector<std::pair<int, std::string>>& rows,
                                                   const std::map<std::string, ColumnTexts>& computed) const
{
    std::vector<RowTexts> result;
    result.reserve(rows.size());
    std::shared_lock lock(cacheMutex_);
    for (const auto& [row, key] : rows) {
        RowTexts each{row, key, {}};
        if (const auto fresh = computed.find(key); fresh != computed.end())
            each.texts = fresh->second;
        else if (const auto cached = texts_.find(key); cached != texts_.end())
            each.texts = cached->second;
        result.push_back(std::move(each));
    }
    return result;
}

void ClientListController::refreshVisibleRows()
{
    {
        std::lock_guard lock(callbackMutex_);
        // Leaves before any row is marked, so the rows are still reported once a callback is
        // installed.
        if (!rowsCallback_) return;
    }
    const ClientListSettings settings = this->settings();
    // An empty range, such as the initial -1 to -1, asks for nothing. With a reload pending the
    // order is about to be replaced, so work on its rows would be wasted.
    if (settings.visibleFirst == settings.visibleEnd || reloadPending_) return;

    std::vector<std::pair<int, std::string>> rows;
    {
        std::shared_lock lock(orderMutex_);
        const int count = static_cast<int>(order_.size());
        // Adds rows not yet reported, clipped to the order and to what is left of the pass's 40.
        // For a list of 12 rows, a range of -5 to 35 becomes 0 to 11.
        const auto pick = [&](int low, int high) {
            for (int row = std::max(low, 0); row < std::min(high, count) && rows.size() < kRowsPerPass; ++row)
                if (!requested_[static_cast<std::size_t>(row)]) rows.emplace_back(row, order_[static_cast<std::size_t>(row)]);
        };
        pick(settings.visibleFirst - kNearRows, settings.visibleEnd + kNearRows);
        if (rows.empty()) pick(settings.visibleFirst - kWideRows, settings.visibleEnd + kWideRows);
    }
    if (rows.empty()) return;

    std::vector<std::string> missing;
    {
        std::shared_lock lock(cacheMutex_);
        for (const auto& [row, key] : rows)
            if (texts_.count(key) == 0) missing.push_back(key);
    }
    const std::map<std::string, ColumnTexts> computed = computeTexts(missing);
    // Rows count as reported even if no text came back, so they are not asked for on every pass;
    // the next installed order clears the marks. Only the worker touches this vector, hence no
    // lock.
    for (const auto& [row, key] : rows) requested_[static_cast<std::size_t>(row)] = true;
    const std::vector<RowTexts> ready = rowsOf(rows, computed);
    std::lock_guard lock(callbackMutex_);
    // Checked again because the callback may have been cleared while the texts were computed
    // without the lock.
    if (rowsCallback_) rowsCallback_(ready);
}

void ClientListController::serveAllTexts()
{
    std::vector<std::function<void(std::vector<RowTexts>)>> requests;
    {
        std::lock_guard lock(wakeMutex_);
        // Only once the order asked for last is in place.
        if (allTextRequests_.empty() || reloadPending_ || !orderComputed_) return;
        // Taken out of the queue so the callbacks run without the lock; one of them may then ask
        // for all texts again.
        requests.swap(allTextRequests_);
    }
    std::vector<std::pair<int, std::string>> rows;
    {
        std::shared_lock lock(orderMutex_);
        rows.reserve(order_.size());
        for (std::size_t row = 0; row < order_.size(); ++row) rows.emplace_back(static_cast<int>(row), order_[row]);
    }
    // Covers the whole order with no limit of 40, so one call may compute very many texts. What
    // enters the cache here later serves the visible rows without another computation.
    std::vector<std::string> missing;
    {
        std::shared_lock lock(cacheMutex_);
        for (const auto& [row, key] : rows)
            if (texts_.count(key) == 0) missing.push_back(key);
    }
    const std::map<std::string, ColumnTexts> computed = computeTexts(missing);
    const std::vector<RowTexts> all = rowsOf(rows, computed);
    for (auto& done : requests) done(all);
}

}  // namespace ClientMgr
