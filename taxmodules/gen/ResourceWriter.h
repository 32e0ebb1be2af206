#pragma once

#include <string>

namespace TaxModulesGen {

// The C++ source that carries a federal library's feature-switch document
// (Engine::kFeatureDocument and its size). The document must be JSON; an empty
// path or "-" gives the empty document "{}".
class ResourceWriter {
public:
    static bool BuildSource(const std::string& documentPath, std::string& source, std::string& error);
    // document as a C++ string literal body (every byte outside a safe set as
    // a three-digit octal escape).
    static std::string Literal(const std::string& document);
};

}  // namespace TaxModulesGen
