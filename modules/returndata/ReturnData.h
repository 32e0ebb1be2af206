#pragma once

#include <cstddef>
#include <functional>

class CTaxModule;
class CTaxModuleManager;

// The return data through the modules: each module's data moved between the
// open return's store (the host's data manager) and the module, under the
// keys of ReturnDataKeys. A new, empty return is the host's own step
// (CTaxModuleManager::InitModuleForms).
namespace ReturnData {

// --- the whole return, over the host's modules ---

// Opens the store's return into the modules. A file of another year or
// return type is refused with a message and an empty untitled return takes
// its place (answers that return's preparation). Unless in batch mode, state
// data whose module is not installed is announced. Then every module takes
// its data, changed refunds are reported, the module keys leave the store
// (the next save writes them anew) and a fresh refund snapshot starts. A
// module whose data cannot be read fails the open: a message, every module
// reset, 0, and the file on disk untouched. 0 without a store.
int Load(CTaxModuleManager& host);
// The program's refresh of the practice's stored master forms, run by Load
// once the modules hold the return (none: nothing is refreshed).
void SetMasterFormsRefresh(std::function<void(CTaxModuleManager&)> refresh);
// Writes the return's header keys ("APPDATA", "SOURCECODE", the tracking
// settings), every module's data and the store's description (the federal
// taxpayer's names and number and the preparer's e-mail, "|"-separated).
// 0 at the first failed write or without a store.
int Save(CTaxModuleManager& host);
// Tells the user (not for a preview build's return, nor in batch mode) of
// each active module whose refund, property-tax refund or second sub-return
// refund differs from the one saved, and records a changed main amount in
// the module's refund-change record.
void ShowRefundChanges(CTaxModuleManager& host);
// Clears the return: removes every "DL_" and "DN_" record, prepares a new
// return, switches on again the states that were on and asks the views to
// redraw (ReturnDataViews::ResetReturnHint). Always 1.
int ResetReturn(CTaxModuleManager& host);
// Removes every "MODDATA_", "FORMDATA_", "MODMAP_" and "FORMMAP_" key from
// the store: after an open, and after a save once the store is written, the
// modules hold that data themselves.
void DeleteModuleKeys(CTaxModuleManager& host);

// --- one module ---

// Reads the module's saved data into it: the active flag, every saved copy
// (converted through the module when another module version saved them),
// then orphan copies removed and the module recalculated and attached to
// the federal module. Nothing saved: the federal module starts afresh, a
// state stays off. 0 with a log line when the data cannot be read; 0
// without a store or form manager.
int LoadModule(CTaxModule& module);
// Writes the module's data, installed version, refund amounts, module map,
// and per form its map and every copy's data. 0 at the first failed write.
int SaveModule(CTaxModule& module);
// The saved maps of the module from the return store; malloc'ed, freed by
// the caller with free; null (size 0) when absent or empty.
unsigned char* ReadModuleMap(const CTaxModule& module, std::size_t* size);
unsigned char* ReadFormMap(const CTaxModule& module, const char* formName, std::size_t* size);

}  // namespace ReturnData
