/*
 * Keeps settings keys as text files and edits them in memory. KeyFilePath turns a key into a path
 * below the root; OpenKey or OpenKeyReadOnly parses that file into values_, which the reads and
 * writes then work on. A write changes values_ and notes the name in pending_; Commit formats the
 * whole list and replaces the file. Writes need a successful OpenKey first, and both opens begin
 * with CloseKey, so commit before opening another key.
 */
#include "settings/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "base/StringList.h"
#include "system/ErrorWithCause.h"
#include "system/FileReplacement.h"
#include "system/RegularFile.h"

namespace settings {

namespace {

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

// Commit replaces the file through a temporary one beside it, so the folder must allow new
// entries, whatever the file's own mode says.
bool FolderAcceptsNewFiles(const std::string& folder) {
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

// Creates the folder and every missing folder above it.
bool MakeFolders(const std::string& folder) {
    // The search starts at 1 so that a leading slash gives no empty prefix: "/a/b" makes "/a",
    // then "/a/b" once no slash is left.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string prefix = folder.substr(0, slash);
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    // EEXIST also comes back when a plain file has the name, so the end result is checked.
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Asks the open descriptor, not the path, so the file checked is the one then read even if the
// path changes meanwhile.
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
        // Checked after each chunk, so memory stays within the limit plus one buffer; a file of
        // exactly 1 MiB passes.
        if (text.size() > kMaxFileSize) {
            throw std::runtime_error("Settings file '" + path + "' is larger than 1 MiB");
        }
    }
}

}  // namespace

std::string SettingsRootFolder() {
    const char* folder = std::getenv("QUINDLE_SETTINGS_DIR");
    if (folder != nullptr && folder[0] != '\0') {
        return folder;
    }
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, whereas QUINDLE_SETTINGS_DIR above is taken as it
    // stands.
    if (config != nullptr && config[0] == '/') {
        return std::string(config) + "/quindle";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') {
        throw std::runtime_error("No folder for the settings: set HOME or QUINDLE_SETTINGS_DIR");
    }
    return std::string(home) + "/.config/quindle";
}

// Walks the key one backslash at a time: root "/r" with key "A\B" grows to "/r/A", then returns
// "/r/A/B.conf".
std::string KeyFilePath(const std::string& root, const std::string& key) {
    std::string path = root;
    size_t start = 0;
    while (true) {
        size_t end = key.find('\\', start);
        std::string component = key.substr(start, end == std::string::npos ? end : end - start);
        // The explicit length 2 keeps the zero byte in the search set; a zero byte in a key would
        // cut the path short at c_str(). A trailing backslash leaves an empty last component and
        // is refused too.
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

SettingsStore::SettingsStore(std::string rootFolder) : root_(std::move(rootFolder)) {}

bool SettingsStore::KeyExists(const std::string& key) const {
    // Links are resolved first because the folder that must accept new files is the target's,
    // where OpenKey would write.
    const std::string path = sys::FollowFileLinks(KeyFilePath(root_, key));
    sys::FileDescriptor file(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    return file.get() >= 0 && IsRegularFile(file.get()) &&
           FolderAcceptsNewFiles(sys::FolderOf(path));
}

void SettingsStore::CheckKeyFileKind(const std::string& key) const {
    const std::string path = KeyFilePath(root_, key);
    struct stat info;
    // stat follows links, so a link to a regular file passes; a failed stat of whatever cause
    // returns quietly.
    if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
        return;
    }
    const std::string target = sys::FollowFileLinks(path);
    const std::string kind = sys::KindOfFile(info.st_mode);
    throw std::runtime_error("Settings file '" + path + "' is " +
                             (target == path ? kind : "a link to " + target + ", " + kind) +
                             ", not a regular file");
}

bool SettingsStore::OpenKeyReadOnly(const std::string& key) {
    CloseKey();
    const std::string path = KeyFilePath(root_, key);
    // O_NONBLOCK keeps the open from waiting for a writer when a FIFO stands here; the check below
    // then turns it away.
    sys::FileDescriptor file(open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0 || !IsRegularFile(file.get())) {
        return false;
    }
    // If this throws, the store stays closed: CloseKey has run and path_ is set only afterwards.
    values_ = ParseKeyFile(ReadKeyFile(file.get(), path), path);
    path_ = path;
    return true;
}

bool SettingsStore::OpenKey(const std::string& key, bool canCreate) {
    CloseKey();
    // A key file that is a link (as dotfile managers make) is replaced at its target.
    const std::string path = sys::FollowFileLinks(KeyFilePath(root_, key));
    const std::string folder = sys::FolderOf(path);
    if (canCreate && !MakeFolders(folder)) {
        notWritableBecause_ = "cannot create the folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    std::vector<StoredValue> values;
    sys::FileDescriptor file(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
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
        // Only ENOENT with canCreate avoids this branch; `values` then stays empty and the new key
        // starts without values.
        notWritableBecause_ = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!FolderAcceptsNewFiles(folder)) {
        notWritableBecause_ = "cannot create files in " + folder + ": " + std::strerror(errno);
        return false;
    }
    // Members are set only after the last check, so a failed open leaves nothing behind but its
    // reason.
    values_ = std::move(values);
    path_ = path;
    writable_ = true;
    return true;
}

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
    // Size is tested before type: an 8-byte qword fails here as "Failed to get data", while 4
    // bytes of binary reach the type error below.
    if (value == values_.end() || value->data.size() > 4) {
        throw FailedToGet(name);
    }
    if (value->type != ValueType::Dword) {
        throw InvalidType(name);
    }
    // Going through uint32_t keeps the bit pattern, so bytes FF FF FF FF read as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(value->data)));
}

std::string SettingsStore::ReadString(const std::string& name) const {
    auto value = Find(name);
    // Tested before the type, so even a binary value of size 0 reads as "".
    if (value == values_.end() || value->data.empty()) {
        return "";
    }
    if (!IsStringType(value->type)) {
        throw InvalidType(name);
    }
    return value->data.substr(0, value->data.find('\0'));
}

std::optional<StoredValue> SettingsStore::Value(const std::string& name) const {
    auto value = Find(name);
    if (value == values_.end()) {
        return std::nullopt;
    }
    return *value;
}

void SettingsStore::WriteInteger(const std::string& name, int32_t value) {
    WriteValue({name, ValueType::Dword, LittleEndianBytes(static_cast<uint32_t>(value), 4)});
}

// The zero byte counts as data: "ab" is stored as 3 bytes, and an empty text as 1 byte, not as
// size 0.
void SettingsStore::WriteString(const std::string& name, const std::string& text) {
    WriteValue({name, ValueType::Sz, text + '\0'});
}

void SettingsStore::WriteValue(const StoredValue& value) {
    const bool sizeFits = (value.type != ValueType::Dword || value.data.size() == 4) &&
                          (value.type != ValueType::Qword || value.data.size() == 8);
    // Only a failed OpenKey leaves a reason; with no key open, or one opened read-only, the plain
    // error below is thrown.
    if (!writable_ && !notWritableBecause_.empty()) {
        throw sys::ErrorWithCause(FailedToSet(value.name).what(), notWritableBecause_);
    }
    if (!writable_ || !IsValidName(value.name) || !sizeFits) {
        throw FailedToSet(value.name);
    }
    StoredValue stored = value;
    // Adds the terminator only where it is missing, so text from WriteString does not get a second
    // one; empty data keeps size 0.
    if (IsStringType(stored.type) && !stored.data.empty() && stored.data.back() != '\0') {
        stored.data += '\0';
    }
    auto existing = Find(value.name);
    // A match keeps its place in the list but takes the new spelling, type and data: writing
    // "speed" over "Speed" renames it.
    if (existing != values_.end()) {
        *existing = std::move(stored);
    } else {
        values_.push_back(std::move(stored));
    }
    pending_.push_back(value.name);
}

void SettingsStore::Commit() {
    // Without a write there is nothing to save, so a key just created by OpenKey gets no file yet.
    if (pending_.empty()) {
        return;
    }
    std::string why;
    if (!sys::ReplaceFile(path_, FormatKeyFile(values_), why)) {
        throw sys::ErrorWithCause(FailedToSet(pending_.front()).what(),
                                  "cannot write " + path_ + ": " + why);
    }
    // Reached only on success; after a failure the names stay pending and a later Commit tries
    // again.
    pending_.clear();
}

}  // namespace settings
