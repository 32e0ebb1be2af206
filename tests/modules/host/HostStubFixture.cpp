#include "tests/modules/host/HostStubFixture.h"

#include <dlfcn.h>

#include <fstream>

#include "modules/product/ProductInfo.h"
#include "platform/core/Folders.h"
#include "tests/support/TestEnvironment.h"

namespace HostTest {

using testing::_;
using testing::Invoke;
using testing::Return;
using ModuleMocks::WriteText;

namespace {

using InjectFn = void (*)(IFormManager*, IPrintManager*);

void* OpenAndInject(const std::filesystem::path& path, IFormManager* forms, IPrintManager* print)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    if (handle == nullptr)
        return nullptr;
    auto inject = reinterpret_cast<InjectFn>(dlsym(handle, "HostStubInject"));
    EXPECT_NE(inject, nullptr);
    if (inject != nullptr)
        inject(forms, print);
    return handle;
}

}  // namespace

StubModule::StubModule(std::string moduleName, std::vector<std::string>* eventList)
    : name(std::move(moduleName)), events(eventList)
{
    const bool federal = name == "FEDERAL";
    auto record = [this](const std::string& what) { events->push_back(name + " " + what); };
    auto nameOf = [](IFormManager* other) {
        char text[64] = {};
        if (other != nullptr)
            other->GetModuleName(text, sizeof text);
        return std::string(text);
    };
    ON_CALL(forms, Initialize()).WillByDefault(Return(1));
    ON_CALL(forms, Activate()).WillByDefault(Invoke([record] {
        record("Activate");
        return 1;
    }));
    ON_CALL(forms, GetModuleName(_, _)).WillByDefault(Invoke([this](char* b, std::uint32_t n) {
        return WriteText(name, b, n);
    }));
    ON_CALL(forms, GetModuleId(_, _)).WillByDefault(Invoke([](char* b, std::uint32_t n) {
        return WriteText("12/01/2016 1.0", b, n);
    }));
    ON_CALL(forms, IsFederal()).WillByDefault(Return(federal ? 1 : 0));
    ON_CALL(forms, IsStateModule()).WillByDefault(Return(federal ? 0 : 1));
    ON_CALL(forms, AttachState(_)).WillByDefault(Invoke([record, nameOf](IFormManager* state) {
        record("AttachState " + nameOf(state));
    }));
    ON_CALL(forms, DetachState(_)).WillByDefault(Invoke([record, nameOf](IFormManager* state) {
        record("DetachState " + nameOf(state));
    }));
    ON_CALL(forms, Reset()).WillByDefault(Invoke([record] { record("Reset"); }));
    ON_CALL(forms, RecalculateAll()).WillByDefault(Invoke([record] { record("RecalculateAll"); }));
    ON_CALL(forms, Release()).WillByDefault(Invoke([record] { record("Release"); }));
    ON_CALL(print, Initialize()).WillByDefault(Return(1));
    ON_CALL(print, Release()).WillByDefault(Invoke([record] { record("PrintRelease"); }));
}

void HostStubTest::SetUp()
{
    folder = TestSupport::MakeTempDir("program");
    platform::SetProgramDirectory(folder.string());
}

void HostStubTest::TearDown()
{
    host.reset();
    for (void* handle : handles)
        dlclose(handle);
    handles.clear();
    platform::SetProgramDirectory("");
}

StubModule& HostStubTest::Stage(const std::string& name, int returnType, Variant variant, bool withDataFile,
                                bool withPrintLibrary)
{
    const std::string prefix = Tax::ModulePrefix(returnType);
    const char* library = variant == Variant::NoFormExport    ? HOST_STUB_NOFORM
                          : variant == Variant::NoPrintExport ? HOST_STUB_NOPRINT
                                                              : HOST_STUB_FULL;
    const bool federal = name == "FEDERAL";
    stubs.push_back(std::make_unique<StubModule>(name, &events));
    StubModule& stub = *stubs.back();
    namespace fs = std::filesystem;

    const fs::path calcPath = folder / (prefix + (federal ? "FED" : name) + "RULE.so");
    fs::copy_file(library, calcPath, fs::copy_options::overwrite_existing);
    if (withDataFile)
        fs::copy_file(fs::path(HOST_TEST_DATA) / "module10.dat", folder / (prefix + name + ".DAT"),
                      fs::copy_options::overwrite_existing);
    IFormManager* forms = variant == Variant::NullFormManager ? nullptr : &stub.forms;
    IPrintManager* print = variant == Variant::NullPrintManager ? nullptr : &stub.print;
    if (federal && withPrintLibrary) {
        const fs::path pagesPath = folder / (prefix + "FEDPAGES.so");
        fs::copy_file(variant == Variant::NoPrintExport ? HOST_STUB_NOPRINT : HOST_STUB_FULL, pagesPath,
                      fs::copy_options::overwrite_existing);
        handles.push_back(OpenAndInject(calcPath, forms, nullptr));
        handles.push_back(OpenAndInject(pagesPath, nullptr, print));
    } else {
        handles.push_back(OpenAndInject(calcPath, forms, print));
    }
    return stub;
}

void HostStubTest::Install(const std::vector<std::string>& codes, const std::string& typeText)
{
    std::ofstream file(folder / (typeText + "PrepModuleInfo16.ini"));
    file << "[PrepModules]\n";
    for (const std::string& code : codes)
        file << code << "=1\n";
}

std::string HostStubTest::Folder() const
{
    return folder.string() + "/";
}

std::vector<std::string> HostStubTest::EventsWith(const std::string& part) const
{
    std::vector<std::string> out;
    for (const std::string& event : events)
        if (event.find(part) != std::string::npos)
            out.push_back(event);
    return out;
}

}  // namespace HostTest
