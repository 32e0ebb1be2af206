// What the interview's conditions HASK1IMPORTFILE, HASK1IMPORTFILEBUS and
// HASK1IMPORTFILE1041 ask: whether the practice's K-1 store holds a K-1 of
// that type for the open return's taxpayer or spouse. The program installs
// the practice's answer; until then no K-1 waits.
#pragma once

class CTaxModuleManager;

namespace Tax {

class IK1ImportQuery {
public:
    virtual ~IK1ImportQuery() = default;
    // k1Type: 5 every type, 4 partnerships and S corporations, 3 estates.
    virtual bool HasK1ForReturn(CTaxModuleManager* host, int k1Type) = 0;
};

// The installed query; never null.
IK1ImportQuery& K1ImportQuery();
// Installs a query (null restores the default); returns the previous one.
IK1ImportQuery* SetK1ImportQuery(IK1ImportQuery* query);

}  // namespace Tax
