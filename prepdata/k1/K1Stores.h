// Where the K-1 store is: the online practice's, or a local K1Import16.dat
// found in the usual folders.
#pragma once

#include <memory>
#include <string>

#include "prepdata/k1/K1DataMan.h"

namespace Tax {

// A store for one task: online when the practice's data is online at this
// call (null without a session), else the client data folder's file. mode 1
// reads, 2 writes.
std::unique_ptr<K1DataMan> CreateK1DataMan(int mode, const std::string& callerName);
// The first existing K1Import16.dat of: the client data folder as set, the
// default client data folder, SETTINGS MAINDATADIR, the program's data
// folder; empty when none.
std::string FindK1ImportFile();
// The same folders in the order the interview's conditions ask them:
// MAINDATADIR, the program's data folder, the client data folder as set.
std::string FindK1FileForConditions();

// The file name the K-1 export proposes: "K1Import16 - <issuer>.dat" for a
// 1065 (4), 1120S (2) or 1041 (5) return with an issuer's name, else
// "K1Import16.dat". The name is made a plain file name: "/" and control
// characters become "_", leading points and blanks go.
std::string K1ExportFileName(int returnType, const std::string& issuerName);

}  // namespace Tax
