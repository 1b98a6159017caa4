/*
 * Turns a list of stored values into the text of a settings file and back. FormatKeyFile writes
 * the header line and then one "name = type:data" line per value; ParseKeyFile splits the text
 * into lines, checks the header and gives each remaining line that is neither blank nor a comment
 * to a LineParser. Both directions share the type-name table and one form of the data in memory:
 * numbers as little-endian bytes, strings with their terminating zero. Parsing is all or nothing,
 * since the first damaged line throws and no values are returned.
 */
#include "settings/KeyFile.h"

#include <algorithm>
#include <stdexcept>

#include "base/StringList.h"

namespace settings {

namespace {

const char kHeader[] = "quindle-settings 1";

struct TypeName {
    ValueType type;
    const char* name;
};
// Used in both directions, so a name changed here makes lines written with the old name fail as an
// unknown type.
const TypeName kTypeNames[] = {{ValueType::Dword, "dword"},
                               {ValueType::Qword, "qword"},
                               {ValueType::Binary, "binary"},
                               {ValueType::Sz, "sz"},
                               {ValueType::ExpandSz, "expand_sz"}};

const char* NameOf(ValueType type) {
    for (const TypeName& entry : kTypeNames) {
        if (entry.type == type) {
            return entry.name;
        }
    }
    // A type outside the table is labelled binary, which agrees with FormatData: its switch lets
    // such a type fall out to the hex form.
    return "binary";
}

// Plain ASCII ranges, so the answer does not depend on the locale. Blanks and '=' are not
// included, which is how the parser finds the end of a name.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

const char kHexDigits[] = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string QuotedString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        // Plain char may be signed; without the cast a byte such as 0xC3 would be negative and
        // index outside kHexDigits below.
        unsigned char code = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                quoted += "\\\\";
                break;
            case '"':
                quoted += "\\\"";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                if (code < 0x20 || code >= 0x7f) {
                    // Two digits are written even for small codes, because the parser takes
                    // exactly two; a digit that follows in the text is then not swallowed. Byte
                    // 0xC3 becomes \xc3.
                    quoted += "\\x";
                    quoted += kHexDigits[code >> 4];
                    quoted += kHexDigits[code & 0xf];
                } else {
                    quoted += c;
                }
        }
    }
    quoted += '"';
    return quoted;
}

std::string FormatData(const StoredValue& value) {
    switch (value.type) {
        case ValueType::Dword:
        case ValueType::Qword:
            // The byte count is not written; the type name restores it on reading, 4 bytes for
            // dword and 8 for qword.
            return std::to_string(LittleEndian(value.data));
        case ValueType::Sz:
        case ValueType::ExpandSz:
            if (value.data.empty()) {
                // No data at all is written as nothing after the colon, while data holding just
                // the zero byte is written as "". StringData keeps the two apart.
                return "";
            }
            // The terminating zero byte is implied by the file form.
            return QuotedString(value.data.substr(0, value.data.size() - 1));
        case ValueType::Binary:
            break;
    }
    std::string hex;
    for (char c : value.data) {
        unsigned char code = static_cast<unsigned char>(c);
        hex += kHexDigits[code >> 4];
        hex += kHexDigits[code & 0xf];
    }
    return hex;
}

// One line of a key file being parsed; every failure names the file and the line.
class LineParser {
  public:
    // Keeps references to the line and the file name, so both must outlive the parser.
    // ParseKeyFile passes a temporary line, which lives until the end of the statement that also
    // calls Parse.
    LineParser(const std::string& line, const std::string& fileName, int lineNumber)
        : line_(line), fileName_(fileName), lineNumber_(lineNumber) {}

    // Moves pos_ once from left to right, each helper starting where the previous one stopped, so
    // an object can parse only once. "Width = dword:0x10" gives the name Width and the bytes 10 00
    // 00 00.
    StoredValue Parse() {
        StoredValue value;
        while (pos_ < line_.size() && IsNameChar(line_[pos_])) {
            value.name += line_[pos_++];
        }
        SkipSpaces();
        if (value.name.empty() || !Take('=')) {
            Fail("expected 'name = type:data'");
        }
        if (value.name.size() > 255) {
            Fail("the value name is longer than 255 characters");
        }
        SkipSpaces();
        std::string typeName;
        while (pos_ < line_.size() && line_[pos_] != ':' && line_[pos_] != ' ' &&
               line_[pos_] != '\t') {
            typeName += line_[pos_++];
        }
        // The type name ended at a colon or a blank, so "dword :5" fails here. No blanks are
        // skipped after the colon either: "dword: 5" fails in Number.
        if (!Take(':')) {
            Fail("expected 'name = type:data'");
        }
        value.type = TypeFromName(typeName);
        switch (value.type) {
            case ValueType::Dword:
                value.data = LittleEndianBytes(Number(UINT32_MAX), 4);
                break;
            case ValueType::Qword:
                value.data = LittleEndianBytes(Number(UINT64_MAX), 8);
                break;
            case ValueType::Binary:
                value.data = HexBytes();
                break;
            case ValueType::Sz:
            case ValueType::ExpandSz:
                value.data = StringData();
                break;
        }
        SkipSpaces();
        // The data helpers stop at the first character they cannot use without judging it; this
        // check rejects what they left, such as the "ab" of "dword:12ab".
        if (pos_ != line_.size()) {
            Fail("unexpected text after the data");
        }
        return value;
    }

  private:
    [[noreturn]] void Fail(const std::string& reason) const {
        throw std::runtime_error("Damaged settings file '" + fileName_ + "', line " +
                                 std::to_string(lineNumber_) + ": " + reason);
    }

    void SkipSpaces() {
        while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) {
            ++pos_;
        }
    }

    bool Take(char c) {
        if (pos_ < line_.size() && line_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    ValueType TypeFromName(const std::string& typeName) const {
        for (const TypeName& entry : kTypeNames) {
            if (typeName == entry.name) {
                return entry.type;
            }
        }
        Fail("unknown value type '" + typeName + "'");
    }

    uint64_t Number(uint64_t max) {
        // compare would throw for a position past the end, but pos_ never exceeds the line's size;
        // at the very end it compares an empty piece and finds no prefix.
        const bool hex = line_.compare(pos_, 2, "0x") == 0 || line_.compare(pos_, 2, "0X") == 0;
        const uint64_t base = hex ? 16 : 10;
        if (hex) {
            pos_ += 2;
        }
        uint64_t value = 0;
        size_t digits = 0;
        for (; pos_ < line_.size(); ++pos_, ++digits) {
            int digit = HexValue(line_[pos_]);
            if (digit < 0 || static_cast<uint64_t>(digit) >= base) {
                break;
            }
            // Tested before multiplying, so value itself cannot overflow. For a dword, 429496729
            // followed by 5 passes, as (4294967295 - 5) / 10 is 429496729; followed by 6 the limit
            // is 429496728 and the number is refused.
            if (value > (max - static_cast<uint64_t>(digit)) / base) {
                Fail("the number does not fit its type");
            }
            value = value * base + static_cast<uint64_t>(digit);
        }
        if (digits == 0) {
            Fail("expected a number");
        }
        return value;
    }

    std::string HexBytes() {
        std::string data;
        while (pos_ + 1 < line_.size() && HexValue(line_[pos_]) >= 0 &&
               HexValue(line_[pos_ + 1]) >= 0) {
            data += static_cast<char>(HexValue(line_[pos_]) * 16 + HexValue(line_[pos_ + 1]));
            pos_ += 2;
        }
        // A hex digit left over here has no partner: "abc" gives the byte ab and then fails on c.
        // Empty data is accepted.
        if (pos_ < line_.size() && HexValue(line_[pos_]) >= 0) {
            Fail("binary data needs two hex digits per byte");
        }
        return data;
    }

    std::string StringData() {
        if (pos_ == line_.size()) {
            return "";  // a string value of size 0
        }
        if (!Take('"')) {
            Fail("expected a string in double quotes");
        }
        std::string text;
        while (true) {
            if (pos_ == line_.size()) {
                Fail("the string has no closing quote");
            }
            // Bytes the writer would have escaped are taken as they stand, so UTF-8 text typed by
            // hand is accepted too.
            char c = line_[pos_++];
            if (c == '"') {
                break;
            }
            if (c != '\\') {
                text += c;
                continue;
            }
            if (pos_ == line_.size()) {
                Fail("the string has no closing quote");
            }
            char escape = line_[pos_++];
            switch (escape) {
                case '\\':
                case '"':
                    text += escape;
                    break;
                case 'n':
                    text += '\n';
                    break;
                case 'r':
                    text += '\r';
                    break;
                case 't':
                    text += '\t';
                    break;
                case 'x': {
                    // Both positions are checked against the end before they are read, and pos_
                    // moves only once both digits are good. "\x41" gives 4 * 16 + 1 = 65.
                    int high = pos_ < line_.size() ? HexValue(line_[pos_]) : -1;
                    int low = pos_ + 1 < line_.size() ? HexValue(line_[pos_ + 1]) : -1;
                    if (high < 0 || low < 0) {
                        Fail("\\x needs two hex digits");
                    }
                    text += static_cast<char>(high * 16 + low);
                    pos_ += 2;
                    break;
                }
                default:
                    Fail(std::string("unknown escape '\\") + escape + "'");
            }
        }
        // Puts back the zero byte that FormatData left out. It has to be a char: the literal "\0"
        // would append nothing.
        return text + '\0';
    }

    const std::string& line_;
    const std::string& fileName_;
    int lineNumber_;
    size_t pos_ = 0;
};

}  // namespace

bool IsStringType(ValueType type) {
    return type == ValueType::Sz || type == ValueType::ExpandSz;
}

// The same limits Parse applies to the names it reads. FormatKeyFile writes names unchecked, so
// only names that pass here are sure to be readable again.
bool IsValidName(const std::string& name) {
    return !name.empty() && name.size() <= 255 && std::all_of(name.begin(), name.end(), IsNameChar);
}

// Starts at the last, most significant byte: 10 27 00 00 gives 0x2710, or 10000. Empty data gives
// 0, and of more than eight bytes only the first eight count.
uint64_t LittleEndian(const std::string& data) {
    uint64_t value = 0;
    for (size_t i = data.size(); i-- > 0;) {
        // Without the cast a byte of 0x80 or more could be sign-extended and set all the higher
        // bits.
        value = (value << 8) | static_cast<unsigned char>(data[i]);
    }
    return value;
}

// size must be at most 8, since shifting a 64-bit value by 64 or more is undefined. Bytes of value
// beyond size are dropped; the parser's limits on its numbers prevent that.
std::string LittleEndianBytes(uint64_t value, size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        data[i] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
    return data;
}

std::string FormatKeyFile(const std::vector<StoredValue>& values) {
    std::string text = std::string(kHeader) + "\n";
    for (const StoredValue& value : values) {
        text += value.name + " = " + NameOf(value.type) + ":" + FormatData(value) + "\n";
    }
    return text;
}

std::vector<StoredValue> ParseKeyFile(const std::string& text, const std::string& fileName) {
    std::vector<StoredValue> values;
    bool headerSeen = false;
    int lineNumber = 0;
    // Editors may put a UTF-8 byte-order mark before the first line.
    const size_t textStart = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (size_t start = textStart; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        // After a last line without a newline this lies past the end of the text, which ends the
        // loop.
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // what an editor shows.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        size_t first = line.find_first_not_of(" \t");
        // Comes before the header check, so comments may stand above the header. A '#' later in a
        // line starts no comment.
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        if (!headerSeen) {
            if (line.substr(first, line.find_last_not_of(" \t") + 1 - first) != kHeader) {
                throw std::runtime_error("Damaged settings file '" + fileName + "', line " +
                                         std::to_string(lineNumber) + ": expected '" + kHeader +
                                         "'");
            }
            headerSeen = true;
            continue;
        }
        StoredValue value = LineParser(line.substr(first), fileName, lineNumber).Parse();
        // A second value of the same name stops the parse instead of replacing the first. Each new
        // value is compared with all earlier ones, so the work grows with the square of their
        // number.
        for (const StoredValue& earlier : values) {
            if (EqualsNoCase(earlier.name, value.name)) {
                throw std::runtime_error("Damaged settings file '" + fileName + "', line " +
                                         std::to_string(lineNumber) + ": value '" + value.name +
                                         "' is there twice");
            }
        }
        values.push_back(std::move(value));
    }
    // Reached by a text that is empty or holds only blank lines and comments, so there is no line
    // to name.
    if (!headerSeen) {
        throw std::runtime_error("Damaged settings file '" + fileName + "': the line '" + kHeader +
                                 "' is missing");
    }
    return values;
}

}  // namespace settings
