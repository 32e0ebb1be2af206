// What the local services answer and keep: the web site's texts and the
// practice's seeded records, each written as the real service writes it.
#pragma once

#include <string>

#include "tests/support/FakePracticeServer.h"

namespace TestSupport::LocalSiteTexts {

// The web site's home page (the program's connection test asks for it).
std::string HomePage();
// A page of the web site the program opens or links to.
std::string SitePage(const std::string& target);
// The conversion service's reply for a prior-year PDF: the sample reply the
// conversion's own tests read, or a short return when it is not there.
std::string ConvertedReturn();
// The broker's 1099-B: two sales of one statement.
std::string BrokerStatement();
// The W-2 service's employer check and download for EIN 12-3456789
// ("Acme Corp"): one W-2 of $52,000.00 wages, $4,100.00 withheld.
std::string W2EmployerCheck(bool known);
std::string W2Download();

// The firm "Lakeside Tax Service" (its practice ID, address, an active
// online practice), its location, the return and payment statuses and a
// default master-form group per return type (reviewed).
void SeedFirm(FakePracticeServer::YearData& data, int firmId);
// Morgan Lake (owner, administrator: every right; PTIN, EFIN and PIN) and
// Riley Dunn (staff: no practice information, no master forms, no
// updates), with their security records.
void SeedPreparers(FakePracticeServer::YearData& data, int ownerId, int staffId);

}  // namespace TestSupport::LocalSiteTexts
