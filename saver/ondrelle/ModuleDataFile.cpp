/*
 * Loads a module's data file, deciding whether a missing one is an error.
 */
#include "saver/ondrelle/ModuleDataFile.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

std::unique_ptr<DatFile> OpenModuleDataFile(const std::string& fileName, bool needed) {
    std::error_code error;
    // The error_code overload does not throw, so a failed lookup counts as missing.
    if (std::filesystem::is_regular_file(fileName, error)) {
        return std::make_unique<DatFile>(fileName);
    }
    if (needed) {
        throw std::runtime_error("Can't find " + fileName);
    }
    return nullptr;
}
