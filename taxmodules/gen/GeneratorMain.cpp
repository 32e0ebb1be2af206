// taxmodules_gen: build-time generator of the stand-in modules' files.
//
//   taxmodules_gen dat <catalogue.json> <out.DAT> [<scripts folder> <depfile> [<layout description.json>...]]
//   taxmodules_gen ini <type> <out.ini> <catalogue.json>...
//   taxmodules_gen resource <features.json | -> <out.cpp>
//
// Any fault is reported on standard error with the file it concerns, and the
// step fails (exit code 1) without touching the output.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "taxmodules/engine/CatalogJson.h"
#include "taxmodules/gen/DatWriter.h"
#include "taxmodules/gen/LayoutWriter.h"
#include "taxmodules/gen/MappingBlocks.h"
#include "taxmodules/gen/ModuleInfoWriter.h"
#include "taxmodules/gen/OutputFile.h"
#include "taxmodules/gen/ResourceWriter.h"
#include "taxmodules/gen/ScriptCompiler.h"
#include "taxmodules/gen/SiteMapData.h"

namespace {

using namespace TaxModulesGen;

int Fail(const std::string& file, const std::string& error)
{
    std::fprintf(stderr, "taxmodules_gen: %s: %s\n", file.c_str(), error.c_str());
    return 1;
}

bool ReadCatalogue(const std::string& path, Engine::Catalog& catalog, std::string& error)
{
    std::string text;
    return OutputFile::Read(path, text, error) && Engine::CatalogJson::Parse(text, catalog, error);
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: taxmodules_gen dat <catalogue.json> <out.DAT> [<scripts folder> <depfile> [<layout.json>...]]\n"
                 "       taxmodules_gen ini <type> <out.ini> [--edition=<code text>] <catalogue.json>...\n"
                 "       taxmodules_gen resource <features.json | -> <out.cpp>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return Usage();
    std::string error;
    if (args[0] == "dat" && (args.size() == 3 || args.size() >= 5)) {
        Engine::Catalog catalog;
        if (!ReadCatalogue(args[1], catalog, error))
            return Fail(args[1], error);
        DatWriter::Blobs blobs;
        std::vector<std::string> read;
        if (args.size() >= 5 && !ScriptCompiler::CompileFolder(args[3], catalog.module, blobs, read, error))
            return Fail(args[3], error);
        if (args.size() >= 5 && !SiteMapData::CompileFolder(args[3], catalog.module, blobs, read, error))
            return Fail(args[3], error);
        if (args.size() >= 5 && !MappingBlocks::CompileFolder(args[3], catalog.module, blobs, read, error))
            return Fail(args[3], error);
        const std::vector<std::string> layoutFiles(args.size() > 5 ? args.begin() + 5 : args.end(), args.end());
        DatWriter::Layouts layouts;
        if (!LayoutWriter::BuildAll(catalog, layoutFiles, layouts, error))
            return Fail(args[1], error);
        for (auto& [name, blob] : layouts) {
            if (!blobs.emplace(DatWriter::Key(name), std::move(blob)).second)
                return Fail(args[1], "the form layout " + name + " has the key " + DatWriter::Key(name) +
                                         " of an interview script or another layout");
        }
        if (!DatWriter::Write(catalog, args[2], error, blobs))
            return Fail(args[2], error);
        if (args.size() >= 5 && !ScriptCompiler::WriteDepfile(args[4], args[2], args[3], read, error))
            return Fail(args[4], error);
        return 0;
    }
    if (args[0] == "ini" && args.size() >= 4) {
        // An optional --edition=<code text> before the catalogues.
        constexpr std::string_view kEdition = "--edition=";
        std::size_t first = 3;
        std::string edition;
        if (args[3].rfind(kEdition, 0) == 0) {
            edition = args[3].substr(kEdition.size());
            first = 4;
        }
        std::vector<Engine::Catalog> modules;
        for (std::size_t i = first; i < args.size(); ++i) {
            Engine::Catalog catalog;
            if (!ReadCatalogue(args[i], catalog, error))
                return Fail(args[i], error);
            modules.push_back(std::move(catalog));
        }
        std::string text;
        if (!ModuleInfoWriter::Build(args[1], modules, text, error, edition) || !OutputFile::Write(args[2], text, error))
            return Fail(args[2], error);
        return 0;
    }
    if (args[0] == "resource" && args.size() == 3) {
        std::string source;
        if (!ResourceWriter::BuildSource(args[1], source, error))
            return Fail(args[1], error);
        if (!OutputFile::Write(args[2], source, error))
            return Fail(args[2], error);
        return 0;
    }
    return Usage();
}
