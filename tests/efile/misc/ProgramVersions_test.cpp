// The program's and the federal module's versions.
#include "efile/misc/ProgramVersions.h"

#include <gtest/gtest.h>

#include "modules/host/CTaxModule.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/FakeAppServices.h"

namespace {

TEST(ProgramVersions, TheProgramsVersionIsTheProjects)
{
    // The major number fills the upper 16 bits and the minor the lower 16, so 1.6 is 0x00010006.
    // Widening the major to 32 bits first keeps the shift unsigned.
    EXPECT_EQ(Misc::ProgramVersion(), (std::uint32_t{QUORIN_VERSION_MAJOR} << 16) | QUORIN_VERSION_MINOR);
    EXPECT_EQ(Misc::FormatVersion(Misc::ProgramVersion()),
              std::to_string(QUORIN_VERSION_MAJOR) + "." + std::to_string(QUORIN_VERSION_MINOR));
}

TEST(ProgramVersions, AModulesVersionText)
{
    struct Case {
        const char* text;
        std::uint32_t version;
    };
    // A version is read from a date, a space and major.minor: 16 is 0x10 and 123 is 0x7B, giving
    // 0x0010007B. A part of 65535 still fits its 16 bits, while 65536 gives 0 instead of wrapping.
    // A missing date or minor number also gives 0.
    for (const Case& c : {
             Case{"12/21/2016 1.6", 0x00010006u},
             Case{"01/05/2017 16.123", 0x0010007Bu},
             Case{"12/21/2016 65535.0", 0xFFFF0000u},
             Case{"12/21/2016 65536.0", 0u},
             Case{"12/21/2016 1", 0u},
             Case{"12/21/2016 1.x", 0u},
             Case{"12/21/2016 -1.2", 0u},
             Case{"1.6", 0u},
             Case{"", 0u},
         })
        EXPECT_EQ(Misc::ParseModuleVersion(c.text), c.version) << c.text;
    EXPECT_EQ(Misc::FormatVersion(0x0010007Bu), "16.123");
}

TEST(ProgramVersions, TheFederalModulesLibrariesCarryItsVersion)
{
    TestSupport::FakeAppServices services;
    EndToEnd::RealModuleHost real{1, EndToEnd::Files1040()};
    if (!real.Loaded()) GTEST_SKIP() << "the stand-in 1040 modules are not built";
    Misc::ModuleVersions versions;
    // Set to a nonzero value so that the check for 0 below proves the call clears it.
    versions.reserved = 7;
    Misc::GetModuleVersions(versions, &real.host);
    EXPECT_EQ(versions.program, Misc::ProgramVersion());
    const std::uint32_t federal = Misc::ParseModuleVersion(real.host.GetFederalModule()->GetVersion().c_str());
    // Without this, a version text that failed to parse would let the comparisons below pass as 0
    // against 0.
    EXPECT_NE(federal, 0u);
    EXPECT_EQ(versions.federalCalc, federal);
    // The print version is reported just when a print library handle is there, and is 0 otherwise.
    EXPECT_EQ(versions.federalPrint, real.host.GetFederalModule()->GetPrintLibraryHandle() ? federal : 0u);
    EXPECT_EQ(versions.efile, 0u);
    EXPECT_EQ(versions.reserved, 0u);

    Misc::ModuleVersions untouched;
    untouched.program = 9;
    Misc::GetModuleVersions(untouched, nullptr);
    EXPECT_EQ(untouched.program, 9u) << "nothing changes without a host";
}

}  // namespace
