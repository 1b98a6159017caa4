#pragma once

#include <ostream>
#include <string>

// Loads a container with the program's own reader and prints one line per entry: index,
// name, kind and, for images, the decoded size. Throws what the reader throws.
void ListDatFile(const std::string& path, std::ostream& out);
