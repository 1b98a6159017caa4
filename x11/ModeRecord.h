#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace x11 {

// What a saver run needs to give the desktop its display mode back: the display controller's
// whole configuration and the screen size from before the run's first switch, and the mode the
// run switched to with the server's time of that switch. Ids and times are the X server's own.
struct ModeRecord {
    uint64_t crtc = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint64_t originalMode = 0;
    uint32_t rotation = 0;
    std::vector<uint64_t> outputs;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t screenWidthMm = 0;
    int32_t screenHeightMm = 0;
    uint64_t setMode = 0;
    // The server's time stamp of the last configuration change right after the run's switch:
    // while the server still reports it, nothing has set the display since, so the mode shown
    // is the saver's own. 0 when not known: the switch is under way, or the record was written
    // by a version that did not keep it.
    uint64_t setTime = 0;
};

bool operator==(const ModeRecord& a, const ModeRecord& b);

// One line of text and back; nullopt for text that is not a whole record. A record of the first
// version, without the time, reads with `setTime` 0.
std::string FormatModeRecord(const ModeRecord& record);
std::optional<ModeRecord> ParseModeRecord(const std::string& text);

// The record's file for this run's X display in the private runtime folder; empty, with the
// reason in `why`, when there is no private folder.
std::string ModeRecordPath(std::string& why);

// Replaces the file at once (temporary file, flush, rename), so a reader finds the old record or
// the new one, never half of one. False, with the system's reason in `why`, when it could not be
// written.
bool WriteModeRecord(const std::string& path, const ModeRecord& record, std::string& why);

// The record in the file; nullopt when there is none or it is damaged.
std::optional<ModeRecord> ReadModeRecord(const std::string& path);

}  // namespace x11
