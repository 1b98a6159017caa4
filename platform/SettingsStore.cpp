/*
 * Keeps named, typed values in text files, one file per key, below a root folder. Opening a key
 * reads and parses its file into memory; reads and writes then work on that copy, and Commit
 * formats the whole copy and replaces the file in one step. Writing needs a successful OpenKey
 * first, and closing or opening a key drops changes that were not committed. Values are held as
 * raw bytes, little-endian for numbers and zero-terminated for strings, and the formatter and the
 * line parser must stay exact opposites of each other.
 */
#include "platform/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/ErrorWithCause.h"
#include "platform/RegularFile.h"
#include "platform/StringList.h"

namespace platform {

namespace {

// FormatKeyFile writes this line first, and ParseKeyFile accepts nothing but blank lines and
// comments before it.
const char kHeader[] = "quindle-settings 1";
const char kFileSuffix[] = ".conf";
// Far beyond any real key; a bigger file is not ours and is not read into memory.
constexpr size_t kMaxFileSize = 1 << 20;

std::runtime_error FailedToGet(const std::string& name) {
    return std::runtime_error("Failed to get data for '" + name + "'");
}

std::runtime_error InvalidType(const std::string& name) {
    return std::runtime_error("Invalid data type for '" + name + "'");
}

std::runtime_error FailedToSet(const std::string& name) {
    return std::runtime_error("Failed to set data for '" + name + "'");
}

// ---- The text form --------------------------------------------------------------------------

struct TypeName {
    ValueType type;
    const char* name;
};
// Used in both directions, by NameOf for writing and by TypeFromName for reading, so a type added
// here also needs a case in FormatData and in LineParser::Parse.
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
    // A type without an entry is written as binary, which matches the hex digits that FormatData
    // falls back to.
    return "binary";
}

bool IsStringType(ValueType type) {
    return type == ValueType::Sz || type == ValueType::ExpandSz;
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// WriteValue checks names with this before they reach a file. The parser ends a name at the first
// other character and has the same limit of 255, so a name that passes here can be read back.
bool IsValidName(const std::string& name) {
    return !name.empty() && name.size() <= 255 && std::all_of(name.begin(), name.end(), IsNameChar);
}

uint64_t LittleEndian(const std::string& data) {
    uint64_t value = 0;
    // Goes from the last byte to the first, so the last one ends up highest: the bytes 34 12 (hex)
    // give 0x1234. Empty data gives 0.
    for (size_t i = data.size(); i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(data[i]);
    }
    return value;
}

// The reverse of LittleEndian: 258 in 4 bytes becomes 02 01 00 00.
std::string LittleEndianBytes(uint64_t value, size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        data[i] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
    return data;
}

const char kHexDigits[] = "0123456789abcdef";

// Gives -1 for anything that is not a hex digit. Number relies on this for decimal digits too and
// compares the result with its base.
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
        // char may be signed; without the cast, bytes from 0x80 up would be negative and give
        // wrong indexes into kHexDigits.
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
                // Escaping control characters and all bytes from 0x7f up keeps each value on one
                // line and the file in plain ASCII; the UTF-8 bytes of "é" are written as
                // \xc3\xa9. The parser takes exactly two digits after \x, so a digit that follows
                // in the text stays separate.
                if (code < 0x20 || code >= 0x7f) {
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
            return std::to_string(LittleEndian(value.data));
        case ValueType::Sz:
        case ValueType::ExpandSz:
            // A string of size 0, without even a terminator, is written as nothing after the
            // colon, while an empty string with its terminator becomes "". StringData keeps the
            // two apart in the same way.
            if (value.data.empty()) {
                return "";
            }
            // The terminating zero byte is implied by the file form.
            return QuotedString(value.data.substr(0, value.data.size() - 1));
        case ValueType::Binary:
            break;
    }
    // Two lowercase digits per byte without separators, as HexBytes expects them.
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
    LineParser(const std::string& line, const std::string& fileName, int lineNumber)
        : line_(line), fileName_(fileName), lineNumber_(lineNumber) {}

    // Consumes the line from left to right through pos_. Spaces are allowed around '=' and after
    // the data, but not around the colon: "a = dword:5" is accepted, "a = dword : 5" and "a =
    // dword: 5" are not.
    StoredValue Parse() {
        StoredValue value;
        // A name ends at the first character outside the allowed set; if that is neither a space,
        // a tab nor '=', the check for '=' below fails.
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
        if (!Take(':')) {
            Fail("expected 'name = type:data'");
        }
        value.type = TypeFromName(typeName);
        switch (value.type) {
            case ValueType::Dword:
                // The limit handed to Number guarantees that the value fits the 4 bytes, so
                // nothing is cut off.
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
        // Number and HexBytes stop at the first character they cannot use; this turns leftovers
        // such as the "x" in "dword:5x" into an error.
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
        // Fail does not return, so no value is needed after it.
        Fail("unknown value type '" + typeName + "'");
    }

    uint64_t Number(uint64_t max) {
        // The base must be known before the digits are read, because "0x10" is 16 while "10" is
        // ten.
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
            // Tests before multiplying, so the arithmetic cannot overflow even for 64 bits. With
            // the 32-bit limit 4294967295 and 429496729 read so far, a digit 5 passes, since
            // (4294967295 - 5) / 10 is 429496729, while a digit 6 lowers the quotient to 429496728
            // and fails.
            if (value > (max - static_cast<uint64_t>(digit)) / base) {
                Fail("the number does not fit its type");
            }
            value = value * base + static_cast<uint64_t>(digit);
        }
        // Catches an empty number and also a bare "0x".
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
        // A hex digit left over after the pairs means an odd count, as in "abc"; any other
        // character is left for Parse to judge.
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
        // Ends at the first quote that is not escaped; a line that runs out earlier is an error,
        // also directly after a backslash.
        while (true) {
            if (pos_ == line_.size()) {
                Fail("the string has no closing quote");
            }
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
                    // The bounds are checked for each digit, so a line that ends inside the escape
                    // gives -1 and the error below.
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
        // Puts back the terminating zero that FormatData left out, so parsed strings have the same
        // form as those stored by WriteValue.
        return text + '\0';
    }

    const std::string& line_;
    const std::string& fileName_;
    int lineNumber_;
    size_t pos_ = 0;
};

// ---- Files ----------------------------------------------------------------------------------

std::string FolderOf(const std::string& path) {
    // Returns the folder without a trailing slash, "/c" for "/c/App.conf". The path must contain a
    // slash, which KeyFilePath ensures by joining each component with one.
    return path.substr(0, path.rfind('/'));
}

// Saving creates a temporary file beside the old one, so a writable key file is not enough: the
// folder itself needs write and search permission.
bool FolderAcceptsNewFiles(const std::string& folder) {
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

// Creates the folder and every missing folder above it.
bool MakeFolders(const std::string& folder) {
    // Starts behind a leading slash and makes one prefix per round: "/a/b" tries "/a" and then,
    // when no slash is left, the whole path.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string prefix = folder.substr(0, slash);
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat info;
    // mkdir also reports EEXIST for something that is not a folder, so the final path is checked
    // once more.
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes now, so that a failing close can be seen.
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

  private:
    int fd_;
};

// Asks the open descriptor rather than the path, so the answer holds for the file that is read
// next.
bool IsRegularFile(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// The whole content of an open key file; throws with the file's name when it cannot be read.
std::string ReadKeyFile(int fd, const std::string& path) {
    std::string text;
    char buffer[8192];
    while (true) {
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throw std::runtime_error("Cannot read settings file '" + path +
                                     "': " + std::strerror(errno));
        }
        if (count == 0) {
            return text;
        }
        text.append(buffer, static_cast<size_t>(count));
        // Checked after each block, so memory use stays within one block of the limit even if the
        // file keeps growing.
        if (text.size() > kMaxFileSize) {
            throw std::runtime_error("Settings file '" + path + "' is larger than 1 MiB");
        }
    }
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, for instance when the disk is nearly full; the
        // next round continues behind it or gets the error.
        ssize_t count = write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        done += static_cast<size_t>(count);
    }
    return true;
}

// Replaces the file at `path` by `text` so that, whenever the process or the machine stops, the
// file holds either all of the old or all of the new text: the new text goes to a temporary file
// in the same folder, is flushed to disk and then renamed over the old file.
bool ReplaceFile(const std::string& path, const std::string& text, std::string& why) {
    const std::string folder = FolderOf(path);
    // The name starts with a dot and carries the process id: "/c/App.conf" in process 42 gives
    // "/c/.App.conf.42.0.tmp". It must lie in the same folder because rename works only within one
    // file system.
    const std::string temporaryStem =
        folder + "/." + path.substr(folder.size() + 1) + "." + std::to_string(getpid()) + ".";
    std::string temporary;
    int fd = -1;
    // A file left behind by a killed save of an earlier process with the same id is skipped.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryStem + std::to_string(attempt) + ".tmp";
        // O_EXCL makes the open fail on a name that is already there, so a leftover or a link is
        // never written through. EEXIST leads to the next number; other errors end the search.
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            why = std::strerror(errno);
            return false;
        }
    }
    if (fd < 0) {
        why = "no free name for a temporary file";
        return false;
    }
    FileDescriptor file(fd);
    struct stat old;
    // The new file takes over the permission bits of the old one, since the rename would otherwise
    // swap them for the defaults. Without an old file stat fails and the mode from open stays.
    // fsync must come before the rename, or a crash could leave the new name on a file whose data
    // never reached the disk.
    bool written = (stat(path.c_str(), &old) != 0 || fchmod(fd, old.st_mode & 07777) == 0) &&
                   WriteAll(fd, text) && fsync(fd) == 0;
    // Close stands first so that it runs even when writing failed; a failing close counts as a
    // failed write.
    written = file.Close() && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself is durable only once the folder is flushed.
    FileDescriptor folderFile(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // EINVAL is accepted because some file systems do not support fsync on a folder.
    if (folderFile.get() < 0 || (fsync(folderFile.get()) != 0 && errno != EINVAL)) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

// The first usable setting wins. QUINDLE_SETTINGS_DIR is taken as it is, even when relative,
// whereas XDG_CONFIG_HOME counts only as an absolute path.
std::string SettingsRootFolder() {
    const char* folder = std::getenv("QUINDLE_SETTINGS_DIR");
    if (folder != nullptr && folder[0] != '\0') {
        return folder;
    }
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return std::string(config) + "/quindle";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        // Without HOME the folder comes from the user database, which may have no entry for this
        // user either.
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') {
        throw std::runtime_error("No folder for the settings: set HOME or QUINDLE_SETTINGS_DIR");
    }
    return std::string(home) + "/.config/quindle";
}

// Backslashes separate the levels of a key, and the last level names the file: root "/r" and key
// "App\Window" give "/r/App/Window.conf".
std::string KeyFilePath(const std::string& root, const std::string& key) {
    std::string path = root;
    size_t start = 0;
    while (true) {
        size_t end = key.find('\\', start);
        std::string component = key.substr(start, end == std::string::npos ? end : end - start);
        // An empty component comes from a leading, trailing or doubled backslash. Refusing "..",
        // slashes and zero bytes keeps a key from naming a path above the root. The explicit
        // length 2 is needed because the literal itself contains a zero byte.
        if (component.empty() || component == "." || component == ".." ||
            component.find_first_of(std::string("/\0", 2)) != std::string::npos) {
            throw std::runtime_error("Invalid settings key '" + key + "'");
        }
        path += "/" + component;
        if (end == std::string::npos) {
            return path + kFileSuffix;
        }
        start = end + 1;
    }
}

// Rebuilds the whole file from the values in their stored order, so comments and blank lines that
// someone added by hand do not survive a save.
std::string FormatKeyFile(const std::vector<StoredValue>& values) {
    std::string text = std::string(kHeader) + "\n";
    for (const StoredValue& value : values) {
        text += value.name + " = " + NameOf(value.type) + ":" + FormatData(value) + "\n";
    }
    return text;
}

// Throws on the first damaged line instead of skipping it, because a later save writes only the
// parsed values and would drop what was skipped. An empty text is damaged too, as it has no
// header.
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
        // For a last line without a newline this lies one past the end of the text, which ends the
        // loop.
        start = end + 1;
        // Counted before blank lines and comments are skipped, so messages give the number an
        // editor shows.
        ++lineNumber;
        // Accepts files saved with CRLF line ends.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        if (!headerSeen) {
            // Blanks on both sides are cut off before the comparison; the rest must match exactly.
            if (line.substr(first, line.find_last_not_of(" \t") + 1 - first) != kHeader) {
                throw std::runtime_error("Damaged settings file '" + fileName + "', line " +
                                         std::to_string(lineNumber) + ": expected '" + kHeader +
                                         "'");
            }
            headerSeen = true;
            continue;
        }
        // The temporary line lives until the end of this statement, long enough for the references
        // in the parser. Leading blanks are cut because Parse starts directly with the name.
        StoredValue value = LineParser(line.substr(first), fileName, lineNumber).Parse();
        for (const StoredValue& earlier : values) {
            // Names are compared as in Find, which returns the first match; a second entry could
            // never be read or changed.
            if (EqualsNoCase(earlier.name, value.name)) {
                throw std::runtime_error("Damaged settings file '" + fileName + "', line " +
                                         std::to_string(lineNumber) + ": value '" + value.name +
                                         "' is there twice");
            }
        }
        values.push_back(std::move(value));
    }
    if (!headerSeen) {
        throw std::runtime_error("Damaged settings file '" + fileName + "': the line '" + kHeader +
                                 "' is missing");
    }
    return values;
}

SettingsStore::SettingsStore(std::string rootFolder) : root_(std::move(rootFolder)) {}

// Tells whether the key could be opened for saving, not merely whether its file exists: the file
// must be regular and open for reading and writing, and its folder must accept new files. The
// content is not looked at, so OpenKey can still fail on a damaged file.
bool SettingsStore::KeyExists(const std::string& key) const {
    const std::string path = FollowFileLinks(KeyFilePath(root_, key));
    FileDescriptor file(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    return file.get() >= 0 && IsRegularFile(file.get()) && FolderAcceptsNewFiles(FolderOf(path));
}

// Returns false when the file cannot be opened or is not regular, but lets the exception for a
// damaged file through. The store stays not writable with no reason recorded, so WriteValue then
// throws without a cause.
bool SettingsStore::OpenKeyReadOnly(const std::string& key) {
    CloseKey();
    const std::string path = KeyFilePath(root_, key);
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    // O_NONBLOCK above lets the open of a FIFO return, and this check refuses it before anything
    // is read.
    if (file.get() < 0 || !IsRegularFile(file.get())) {
        return false;
    }
    values_ = ParseKeyFile(ReadKeyFile(file.get(), path), path);
    path_ = path;
    return true;
}

// Each failure returns false and leaves the reason in notWritableBecause_, which a later
// WriteValue reports as the cause of its error.
bool SettingsStore::OpenKey(const std::string& key, bool canCreate) {
    CloseKey();
    // A key file that is a link (as dotfile managers make) is replaced at its target.
    const std::string path = FollowFileLinks(KeyFilePath(root_, key));
    const std::string folder = FolderOf(path);
    if (canCreate && !MakeFolders(folder)) {
        notWritableBecause_ = "cannot create the folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    // Parsed into a local list so that the members change only after every check has passed; a
    // failure leaves the store closed and empty.
    std::vector<StoredValue> values;
    // Opened for writing although it is only read here: a write-protected file is thereby refused
    // now and not at the first save. A missing file is fine when canCreate is set; the key then
    // starts empty and Commit creates the file.
    FileDescriptor file(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() >= 0) {
        if (!IsRegularFile(file.get())) {
            notWritableBecause_ = path + " is not a regular file";
            return false;
        }
        try {
            values = ParseKeyFile(ReadKeyFile(file.get(), path), path);
        } catch (const std::runtime_error& error) {
            notWritableBecause_ = error.what();
            return false;  // a file we cannot read through is left as it is
        }
    } else if (errno != ENOENT || !canCreate) {
        notWritableBecause_ = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // Checked last, because Commit needs a new file in this folder even when the key file itself
    // is writable.
    if (!FolderAcceptsNewFiles(folder)) {
        notWritableBecause_ = "cannot create files in " + folder + ": " + std::strerror(errno);
        return false;
    }
    values_ = std::move(values);
    path_ = path;
    writable_ = true;
    return true;
}

// Pending changes are dropped, not saved. The open methods call this first, so a failed open never
// leaves the previous key's values readable.
void SettingsStore::CloseKey() {
    path_.clear();
    notWritableBecause_.clear();
    writable_ = false;
    values_.clear();
    pending_.clear();
}

std::vector<StoredValue>::iterator SettingsStore::Find(const std::string& name) {
    return std::find_if(values_.begin(), values_.end(),
                        [&](const StoredValue& value) { return EqualsNoCase(value.name, name); });
}

std::vector<StoredValue>::const_iterator SettingsStore::Find(const std::string& name) const {
    return std::find_if(values_.begin(), values_.end(),
                        [&](const StoredValue& value) { return EqualsNoCase(value.name, name); });
}

int32_t SettingsStore::ReadInteger(const std::string& name) const {
    auto value = Find(name);
    // The size is tested before the type: a qword, with its 8 bytes, reports a failed read, while
    // a binary value of 3 bytes gets past this and reports a wrong type.
    if (value == values_.end() || value->data.size() > 4) {
        throw FailedToGet(name);
    }
    if (value->type != ValueType::Dword) {
        throw InvalidType(name);
    }
    // Goes through the unsigned type so that negative numbers return: -1 is stored as 4294967295
    // and comes back as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(value->data)));
}

std::string SettingsStore::ReadString(const std::string& name) const {
    auto value = Find(name);
    // A missing value and one without data both read as an empty string, whatever the type, since
    // this comes before the type check.
    if (value == values_.end() || value->data.empty()) {
        return "";
    }
    if (!IsStringType(value->type)) {
        throw InvalidType(name);
    }
    // Cuts at the first zero byte, so an embedded zero ends the string early; Value returns the
    // full data.
    return value->data.substr(0, value->data.find('\0'));
}

std::optional<StoredValue> SettingsStore::Value(const std::string& name) const {
    auto value = Find(name);
    if (value == values_.end()) {
        return std::nullopt;
    }
    return *value;
}

// The file holds the unsigned form, so -1 appears there as dword:4294967295.
void SettingsStore::WriteInteger(const std::string& name, int32_t value) {
    WriteValue({name, ValueType::Dword, LittleEndianBytes(static_cast<uint32_t>(value), 4)});
}

void SettingsStore::WriteString(const std::string& name, const std::string& text) {
    WriteValue({name, ValueType::Sz, text + '\0'});
}

// Changes only the copy in memory; Commit brings it to disk. All checks come before the first
// change, so a refused value leaves the store as it was.
void SettingsStore::WriteValue(const StoredValue& value) {
    // Numbers must have their exact width, because the parser always rebuilds 4 or 8 bytes and
    // other sizes would not come back the same.
    const bool sizeFits = (value.type != ValueType::Dword || value.data.size() == 4) &&
                          (value.type != ValueType::Qword || value.data.size() == 8);
    if (!writable_ && !notWritableBecause_.empty()) {
        throw ErrorWithCause(FailedToSet(value.name).what(), notWritableBecause_);
    }
    if (!writable_ || !IsValidName(value.name) || !sizeFits) {
        throw FailedToSet(value.name);
    }
    StoredValue stored = value;
    // FormatData drops the last byte of a string unseen, so a missing terminator must be added
    // here or the last character would be lost. Data of size 0 stays as it is.
    if (IsStringType(stored.type) && !stored.data.empty() && stored.data.back() != '\0') {
        stored.data += '\0';
    }
    auto existing = Find(value.name);
    // An existing value keeps its place in the file but takes the new spelling of the name.
    if (existing != values_.end()) {
        *existing = std::move(stored);
    } else {
        values_.push_back(std::move(stored));
    }
    pending_.push_back(value.name);
}

// Does nothing without pending changes, so an unchanged file is not rewritten. Otherwise all
// values are written, not just the changed ones, since the file is replaced as a whole.
void SettingsStore::Commit() {
    if (pending_.empty()) {
        return;
    }
    std::string why;
    if (!ReplaceFile(path_, FormatKeyFile(values_), why)) {
        // The names in pending_ were not tried one by one; the first stands for the whole failed
        // save.
        throw ErrorWithCause(FailedToSet(pending_.front()).what(),
                             "cannot write " + path_ + ": " + why);
    }
    // Cleared only after success, so a failed save can be tried again with another Commit.
    pending_.clear();
}

}  // namespace platform
