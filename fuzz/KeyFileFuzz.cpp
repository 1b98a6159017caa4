// Settings key files as they come from disk: any text parses or is refused with a message that
// names the file, and what parses is written back in a form that parses to the same values.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "settings/KeyFile.h"

namespace {

const char kFileName[] = "fuzz.conf";

// Order counts: the same entries in another order are unequal. Sizes are compared first so that
// b[i] stays in range.
bool SameValues(const std::vector<settings::StoredValue>& a,
                const std::vector<settings::StoredValue>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].data != b[i].data) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Parses the input, checks the accepted values, then formats and parses them again. Only
// std::runtime_error counts as a refusal; another exception type escapes and ends the run as a
// crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<settings::StoredValue> values;
    try {
        values = settings::ParseKeyFile(text, kFileName);
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        Check(message.rfind(std::string("Damaged settings file '") + kFileName + "'", 0) == 0,
              "a refusal names the file");
        Check(message.find('\n') == std::string::npos, "a refusal is one line");
        return 0;
    }
    for (const settings::StoredValue& value : values) {
        using settings::ValueType;
        // Each check is an implication: other types pass on the first half, while a dword of 3
        // bytes fails.
        Check(value.type != ValueType::Dword || value.data.size() == 4, "a dword has 4 bytes");
        Check(value.type != ValueType::Qword || value.data.size() == 8, "a qword has 8 bytes");
        // No bytes at all is accepted too; data ending in any byte but zero is not.
        Check(!(value.type == ValueType::Sz || value.type == ValueType::ExpandSz) ||
                  value.data.empty() || value.data.back() == '\0',
              "a string keeps its terminating zero byte");
    }

    const std::string written = settings::FormatKeyFile(values);
    std::vector<settings::StoredValue> reread;
    try {
        reread = settings::ParseKeyFile(written, kFileName);
    } catch (const std::runtime_error&) {
        // Unlike a refused input, a refusal here is a finding, and Check aborts, so reread is
        // compared only after a successful parse.
        Check(false, "a written key file parses");
    }
    Check(SameValues(values, reread), "a written key file holds the same values");
    // Compared with the first written text, not the input, which may be laid out differently.
    Check(settings::FormatKeyFile(reread) == written, "writing again gives the same text");
    return 0;
}
