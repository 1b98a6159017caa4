#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/KeyFile.h"

namespace settings {

// The settings store: keys such as "SOFTWARE\morvanta\Ondrelle" below one root, each holding
// named, typed values. A key is one human-readable text file under the root folder; the key's
// path components become folders and its last component the file name with ".conf" added.

// The root folder: $QUINDLE_SETTINGS_DIR when set, else $XDG_CONFIG_HOME/quindle, else
// ~/.config/quindle.
std::string SettingsRootFolder();

// The file of a key below the root. Throws when a component of the key is empty, "." or "..", or
// holds a '/', so a key can never name a file outside the root.
std::string KeyFilePath(const std::string& root, const std::string& key);

// An accessor on the store, in the manner of a registry accessor: it tests keys, opens one key at
// a time, and reads and writes its values. Value names compare without regard to case.
//
// Writes are collected and reach the file only with Commit, which replaces the whole file at once
// (temporary file, flush to disk, rename), so a reader or a crash sees either the old or the new
// content. Values of the key that this program does not know stay in the file.
class SettingsStore {
  public:
    explicit SettingsStore(std::string rootFolder = SettingsRootFolder());

    const std::string& RootFolder() const { return root_; }

    // True when the key's file is there and could be changed: the file opens for reading and
    // writing and its folder accepts a new file. A key that may only be read counts as absent.
    bool KeyExists(const std::string& key) const;

    // Throws "Settings file '<path>' is a FIFO, not a regular file" (a device, a folder, or for
    // a link "is a link to <target>, a device, ...") when something other than a regular file
    // stands in the key's place: it cannot be read through, any more than a damaged file can.
    // A missing file is no fault: the key is simply absent.
    void CheckKeyFileKind(const std::string& key) const;

    // Opens the key for reading. False when its file is missing or cannot be opened; throws a
    // message naming the file when it cannot be read through or is damaged.
    bool OpenKeyReadOnly(const std::string& key);

    // Opens the key for reading and writing; with `canCreate` a missing key is created (its
    // folders at once, its file at the first Commit). False when the key cannot be changed,
    // including a damaged file, which is never overwritten.
    bool OpenKey(const std::string& key, bool canCreate);

    // Closes the key; writes not yet committed are dropped.
    void CloseKey();

    // A 32-bit value of type dword. Throws "Failed to get data for '<name>'" when the value is
    // missing or its data is larger than 4 bytes, "Invalid data type for '<name>'" when it is not
    // a dword.
    int32_t ReadInteger(const std::string& name) const;

    // A value of type sz or expand_sz, up to its first zero byte. A missing value or one of size 0
    // reads as ""; another type throws "Invalid data type for '<name>'".
    std::string ReadString(const std::string& name) const;

    // The value as stored, if the open key has it.
    std::optional<StoredValue> Value(const std::string& name) const;

    // Each throws "Failed to set data for '<name>'" when no key is open for writing or the name
    // cannot be stored (it must be letters, digits, '_', '-' or '.').
    void WriteInteger(const std::string& name, int32_t value);           // dword
    void WriteString(const std::string& name, const std::string& text);  // sz with its zero byte
    void WriteValue(const StoredValue& value);

    // Writes the collected values to the key's file at once. When that fails, nothing of them
    // reached the file, and the message is "Failed to set data for '<name>'" with the first of
    // them, the first value the store failed to keep.
    void Commit();

  private:
    std::vector<StoredValue>::iterator Find(const std::string& name);
    std::vector<StoredValue>::const_iterator Find(const std::string& name) const;

    std::string root_;
    std::string path_;  // the open key's file; empty when no key is open
    bool writable_ = false;
    std::vector<StoredValue> values_;
    std::vector<std::string> pending_;  // names written since the last Commit, in order
    std::string notWritableBecause_;    // why the last OpenKey failed, for the writes' errors
};

}  // namespace settings
