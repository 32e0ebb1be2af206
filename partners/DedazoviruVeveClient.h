// The audit-assistance package's enrolment service (service 47): the
// practice enrols as an electronic return originator, asks whether an EFIN
// is registered, and enrols each client return that carries the package.
// Nothing is shown; the results go into the return's named values or the
// submission record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CTaxModule;
class CTaxModuleManager;

namespace Quorin {

class TransactionManager;
class TransactionModule;

// A named text value of the return's federal module.
using NamedValues = std::function<std::string(const char* name)>;

// The practice's enrolment, read from the return's Zezaved... values.
// ToJson writes the seventeen members in this order, all as texts.
struct EroEnrollment {
    std::string eroName;
    std::string company;
    std::string efin;
    std::string reportsTo;
    std::string contactName;
    std::string phone;
    std::string addr1;
    std::string addr2;
    std::string city;
    std::string state;
    std::string zip;
    std::string efinEmail;
    std::string software;
    std::string token;
    std::string firmId;
    std::string prepId;
    std::string accountCode;

    // Empty values take the fallbacks: company "Quorin", phone
    // "(000)-000-0000"; the address and e-mail stay empty.
    static EroEnrollment FromReturn(const CTaxModule& federal, const std::string& token, const std::string& firmId,
                                    const std::string& prepId);
    // The same over any source of named values.
    static EroEnrollment FromNamed(const NamedValues& named, const std::string& token, const std::string& firmId,
                                   const std::string& prepId);
    std::string ToJson() const;
};

// One client return's enrolment in the package.
struct DedazoviruVeveMember {
    std::string efin;
    std::string package;
    std::string firstName;
    std::string lastName;
    std::string address;
    std::string city;
    std::string state;
    std::string zip;
    std::string email;
    std::string phone;
    std::string ssnLastFour;
    std::string tin;
    std::string firmId;
    int productType = 0;
    int paymentType = 0;
    int productCode = 0;
    int edition = 0;
    std::string packageProductCode;
    std::uint32_t moduleMasterId = 0;

    static DedazoviruVeveMember FromReturn(const CTaxModuleManager& host, const TransactionModule& item,
                                           const std::string& firmId);
    // The return's own members over any source of named values; the
    // product's and the item's stay as they are.
    static DedazoviruVeveMember FromNamed(const NamedValues& named, const std::string& firmId);
    std::string ToJson() const;
};

struct DedazoviruVeveStatus {
    bool error = true;
    bool value = false;
};

struct AddMemberResult {
    bool ok = false;
    std::string ModuleMasterId;
};

class DedazoviruVeveClient {
public:
    static constexpr std::uint32_t kTimeoutMs = 60000;

    DedazoviruVeveStatus enrollEro(const EroEnrollment& enrollment) const;
    DedazoviruVeveStatus validateEroRegistration(const std::string& efin) const;
    AddMemberResult addNewMember(const DedazoviruVeveMember& member) const;
    // Before a submission: enrols the return's package items (kind 10) and
    // keeps each positive id the service gives in its item. False when an
    // item was not enrolled; the submission goes on either way.
    bool EnrollMembers(const CTaxModuleManager& host, TransactionManager& record, const std::string& firmId) const;

    // A reply of the ERO calls: only the JSON literals true and false are an
    // answer; anything else (a text, a number, an object) is not.
    static bool ParseBooleanReply(const std::string& body, bool& value);
    // A member reply: an object whose "ModuleMasterId" is a text or a number.
    static bool ParseMemberReply(const std::string& body, std::string& moduleMasterId);
    // The id a member reply gives for the submission record: its decimal
    // digits as a number above 0 within 32 bits, else 0.
    static std::uint32_t MasterIdNumber(const std::string& moduleMasterId);

private:
    // One POST to the service's path + endpoint; the reply body when it
    // answered 200 with a body. The token-bearing enrolment is never sent
    // over plain http.
    bool Post(const char* endpoint, const std::string& body, bool carriesToken, std::string& reply) const;
};

}  // namespace Quorin
