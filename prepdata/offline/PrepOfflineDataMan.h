#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/xstring.h"
#include "prepdata/base/DataMaster.h"

namespace Tax {

struct ClientAttachmentRec;
struct PrepAutoCheckoutRec;

// What an online practice keeps beside the program, always on this
// computer: the client return each preparer checked out last, and a cache
// of each online client's attachment list; in pr16local.dat of the client
// data folder (slot 4). Every operation answers false when the file is not
// open.
class PrepOfflineDataMan {
public:
    PrepOfflineDataMan(int accessMode, const std::string& callerName, bool doNotWait);
    virtual ~PrepOfflineDataMan();

    // The client data folder + "pr16local.dat".
    static xstring GetOfflineFilePath();

    bool IsOpen();

    // Only for an online client's name ("Online Storage - Client ID 7").
    virtual bool GetClientAttachments(const xstring& clientFileName, std::vector<ClientAttachmentRec>& list);
    // An empty list removes the stored one (true when there was none).
    virtual bool SetClientAttachments(const xstring& clientFileName, const std::vector<ClientAttachmentRec>& list);
    virtual bool GetAutoCheckout(int preparerId, PrepAutoCheckoutRec& checkout);
    // Under the record's own preparer id.
    virtual bool SetAutoCheckout(const PrepAutoCheckoutRec& checkout);

private:
    DataMaster data_;
};

std::unique_ptr<PrepOfflineDataMan> CreatePrepOfflineDataMan(int accessMode, const std::string& callerName,
                                                             bool doNotWait);

}  // namespace Tax
