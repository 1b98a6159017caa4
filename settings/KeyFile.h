#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace settings {

// The text of one settings key: pure functions, no files.
//
// The file starts with the line "quindle-settings 1"; then one value per line,
// `name = type:data`, where the type is one of dword, qword, binary, sz or expand_sz. Integers are
// decimal or 0x-prefixed hex, binary data is hex digits, strings are in double quotes with
// \\, \", \n, \r, \t and \xHH escapes (an empty data part, `sz:`, is a string of size 0). Blank
// lines and lines starting with '#' are skipped; they are not kept when the key is saved.

enum class ValueType { Dword, Qword, Binary, Sz, ExpandSz };

// One value as it is stored: integers little-endian, strings with their terminating zero byte.
struct StoredValue {
    std::string name;
    ValueType type = ValueType::Binary;
    std::string data;
};

// Value names are letters, digits, '_', '-' and '.', at most 255 of them.
bool IsValidName(const std::string& name);
bool IsStringType(ValueType type);

// Integer data as it is stored: little-endian bytes.
uint64_t LittleEndian(const std::string& data);
std::string LittleEndianBytes(uint64_t value, size_t size);

// The text form of a key and back. Parsing throws a one-line message naming `fileName` and the
// line when the text is not a well-formed key file.
std::string FormatKeyFile(const std::vector<StoredValue>& values);
std::vector<StoredValue> ParseKeyFile(const std::string& text, const std::string& fileName);

}  // namespace settings
