/*
 * Builds one text of e-file entries from the ticked option boxes and flags the form copies that go
 * along. The two functions share no state, so either can run first, and both work afresh from the
 * module's current fields.
 */
#include "taxmodules/rules/EfileSubmissionRules.h"

#include <string>

#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"

namespace TaxModules {

void ComputeEfileSubmission(Engine::Module& federal)
{
    const auto chosen = [&](const char* box) {
        return federal.CopyCount("USWEFOPTIONS") > 0 && federal.Checked("USWEFOPTIONS", box);
    };
    const bool withFederal = chosen("Fed") || chosen("FedEF") || chosen("FedStateEF");
    // With only CA ticked the entry is "CA;0;0;0;;0"; with Fed as well it is "CA;0;0;1;;0".
    const std::string link = withFederal ? "1" : "0";
    std::string entries;
    const auto add = [&](const std::string& entry) {
        if (!entries.empty())
            entries += "|";
        entries += entry;
    };
    if (withFederal)
        add("FED;0;0;0;;0");
    // Audit assistance is an add-on of the federal return.
    if (withFederal && chosen("AuditAssist"))
        add("AUDIT;0;0;1;;0");
    // CA wins when CAP is ticked too, whereas the two NY boxes can each add an entry.
    if (chosen("CA"))
        add("CA;0;0;" + link + ";;0");
    else if (chosen("CAP"))
        add("CA;4;0;" + link + ";;0");
    if (chosen("NY"))
        add("NY;0;0;" + link + ";;0");
    if (chosen("NYSLLC"))
        add("NY;1;0;" + link + ";LLC;0");
    // Set even when empty, so unticking the last box replaces the old list.
    federal.SetNamedText("EFSubmission", entries);
}

void MarkEfileCopies(Engine::Module& federal)
{
    for (Engine::FormCopy* info : federal.Copies("USWTPINFO"))
        info->SetCalcInt("eftrigger", 1);
    for (Engine::FormCopy* w2 : federal.Copies("USDW2")) {
        const bool filed = !w2->Text("EmpName").empty() || !w2->Text("EIN").empty() || w2->Amount("Wages") != 0 ||
                           w2->Amount("FedWH") != 0;
        // The 0 is written as well, so a W-2 emptied later loses its mark.
        w2->SetCalcInt("eftrigger", filed ? 1 : 0);
    }
}

}  // namespace TaxModules
