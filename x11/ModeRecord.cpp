/*
 * Turns a mode record into one line of space-separated text and back, and keeps that line in a
 * file. Writing goes through the formatter and reading through the parser, so the two must agree
 * on field order. Damaged text gives nullopt, not a partly filled record.
 */
#include "x11/ModeRecord.h"

#include <sstream>

#include "system/FileReplacement.h"
#include "system/RegularFile.h"
#include "system/RuntimeFolder.h"

namespace x11 {

namespace {

const char kMagic[] = "quindle-display-mode-2";
// The first version's records have no time after the set mode.
const char kFirstMagic[] = "quindle-display-mode-1";

}  // namespace

bool operator==(const ModeRecord& a, const ModeRecord& b) {
    // Comparing the text covers every field the formatter writes, so records that differ only in
    // `setTime` or in the order of outputs are unequal.
    return FormatModeRecord(a) == FormatModeRecord(b);
}

std::string FormatModeRecord(const ModeRecord& r) {
    std::ostringstream text;
    text << kMagic << ' ' << r.crtc << ' ' << r.x << ' ' << r.y << ' ' << r.originalMode << ' '
         << r.rotation << ' ' << r.screenWidth << ' ' << r.screenHeight << ' ' << r.screenWidthMm
         << ' ' << r.screenHeightMm << ' ' << r.setMode << ' ' << r.setTime << ' '
         << r.outputs.size();
    for (uint64_t output : r.outputs) {
        text << ' ' << output;
    }
    text << " end\n";
    return text.str();
}

std::optional<ModeRecord> ParseModeRecord(const std::string& text) {
    std::istringstream in(text);
    std::string magic;
    ModeRecord r;
    size_t outputCount = 0;
    in >> magic >> r.crtc >> r.x >> r.y >> r.originalMode >> r.rotation >> r.screenWidth >>
        r.screenHeight >> r.screenWidthMm >> r.screenHeightMm >> r.setMode;
    // In a first-version record the output count comes right after the set mode; reading a time
    // there would swallow the count.
    if (magic == kMagic) {
        in >> r.setTime;
    } else if (magic != kFirstMagic) {
        return std::nullopt;
    }
    in >> outputCount;
    // A controller drives a handful of outputs; a bigger count is damage.
    if (!in || outputCount > 64) {
        return std::nullopt;
    }
    r.outputs.resize(outputCount);
    for (uint64_t& output : r.outputs) {
        in >> output;
    }
    std::string end;
    in >> end;
    // The closing word shows that the last number is whole: a line cut from "123 end" to "12"
    // fails here. A failed read anywhere above also ends here, since the stream stays failed.
    if (!in || end != "end") {
        return std::nullopt;
    }
    return r;
}

std::string ModeRecordPath(std::string& why) {
    const std::string folder = sys::PrivateRuntimeFolder(why);
    if (folder.empty()) {
        return "";
    }
    return folder + "/display-mode@" + sys::DisplayFileKey() + ".record";
}

bool WriteModeRecord(const std::string& path, const ModeRecord& record, std::string& why) {
    return sys::ReplaceFile(path, FormatModeRecord(record), why);
}

std::optional<ModeRecord> ReadModeRecord(const std::string& path) {
    try {
        const std::vector<uint8_t> bytes = sys::ReadRegularFile(path, 4096);
        return ParseModeRecord(std::string(bytes.begin(), bytes.end()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace x11
