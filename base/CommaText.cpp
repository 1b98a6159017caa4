/*
 * Turns a list of lines into one comma-separated string and back. The writer quotes a line when a
 * blank, comma or quote in it could mislead the reader. Both directions share one test for blanks,
 * so they agree on where an unquoted item ends.
 */
#include "base/CommaText.h"

namespace {

// Codes 1 to 32: the control characters and the space.
bool IsBlank(char c) {
    unsigned char code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

bool NeedsQuotes(const std::string& line) {
    for (char c : line) {
        if (IsBlank(c) || c == '"' || c == ',') {
            return true;
        }
    }
    return false;
}

std::string Quoted(const std::string& line) {
    std::string quoted = "\"";
    for (char c : line) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

}  // namespace

std::string ToCommaText(const StringList& lines) {
    // Joined plainly, a single empty line would give an empty string, which reads back as no
    // lines.
    if (lines.size() == 1 && lines[0].empty()) {
        return "\"\"";
    }
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += NeedsQuotes(lines[i]) ? Quoted(lines[i]) : lines[i];
    }
    return text;
}

StringList FromCommaText(const std::string& fullText) {
    // Like the zero-terminated string it stands for, the text ends at its first zero byte.
    const std::string text = fullText.substr(0, fullText.find('\0'));
    const size_t end = text.size();
    auto skipBlanks = [&](size_t p) {
        while (p < end && IsBlank(text[p])) {
            ++p;
        }
        return p;
    };

    StringList lines;
    size_t p = skipBlanks(0);
    while (p < end) {
        std::string item;
        if (text[p] == '"') {
            ++p;
            while (p < end) {
                if (text[p] == '"') {
                    // A doubled quote stands for one, so "a""b" yields a"b; a lone quote closes
                    // the item. Without a closing quote the item runs to the end.
                    if (p + 1 < end && text[p + 1] == '"') {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            while (p < end && !IsBlank(text[p]) && text[p] != ',') {
                item += text[p++];
            }
        }
        lines.push_back(item);
        p = skipBlanks(p);
        // Takes at most one comma: in a,,b the second remains and gives an empty item. Consuming
        // it here keeps the loop advancing.
        if (p < end && text[p] == ',') {
            p = skipBlanks(p + 1);
        }
    }
    return lines;
}
