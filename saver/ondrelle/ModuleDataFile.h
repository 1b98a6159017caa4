#pragma once

#include <memory>
#include <string>

#include "assets/DatFile.h"

// Loads the module's data file, a relative name resolved in the current folder, when it exists.
// A missing file gives null, or throws "Can't find <fileName>" when the module needs it. Load
// errors of an existing file pass through unchanged.
std::unique_ptr<DatFile> OpenModuleDataFile(const std::string& fileName, bool needed);
