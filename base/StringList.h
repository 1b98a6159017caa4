#pragma once

#include <string>
#include <vector>

// An ordered list of 8-bit strings; look-ups compare whole strings without regard to case.
using StringList = std::vector<std::string>;

bool EqualsNoCase(const std::string& a, const std::string& b);
int IndexOfNoCase(const StringList& list, const std::string& name);  // -1 when absent
std::string LowerCase(std::string text);
