#include "tools/datpack/MeshText.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

struct Token {
    std::string text;
    int line;
};

std::vector<Token> Tokenise(const std::string& text) {
    std::vector<Token> tokens;
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n') {
                ++i;
            }
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else {
            const size_t start = i;
            while (i < text.size() && std::string(" \t\r\n#").find(text[i]) == std::string::npos) {
                ++i;
            }
            tokens.push_back({text.substr(start, i - start), line});
        }
    }
    return tokens;
}

class TokenStream {
  public:
    explicit TokenStream(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    const Token& Next(const char* what) {
        if (next_ >= tokens_.size()) {
            const int line = tokens_.empty() ? 1 : tokens_.back().line;
            Fail(line, std::string("the text ends where ") + what + " should follow");
        }
        return tokens_[next_++];
    }

    long Integer(const char* what, long low, long high) {
        const Token& token = Next(what);
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(token.text.c_str(), &end, 10);
        if (*end != '\0' || errno != 0 || value < low || value > high) {
            Fail(token.line, "\"" + token.text + "\" is not a valid " + what);
        }
        return value;
    }

    float Number(const char* what) {
        const Token& token = Next(what);
        char* end = nullptr;
        errno = 0;
        const float value = std::strtof(token.text.c_str(), &end);
        if (*end != '\0' || errno != 0) {
            Fail(token.line, "\"" + token.text + "\" is not a valid " + what);
        }
        return value;
    }

    void ExpectEnd() {
        if (next_ < tokens_.size()) {
            Fail(tokens_[next_].line,
                 "unexpected \"" + tokens_[next_].text + "\" after the last face");
        }
    }

    [[noreturn]] static void Fail(int line, const std::string& why) {
        throw std::runtime_error("Mesh text line " + std::to_string(line) + ": " + why);
    }

  private:
    std::vector<Token> tokens_;
    size_t next_ = 0;
};

}  // namespace

MeshData ParseOffText(const std::string& text) {
    TokenStream in(Tokenise(text));
    const Token& header = in.Next("the OFF header");
    if (header.text != "OFF") {
        TokenStream::Fail(header.line, "the first word must be OFF");
    }
    // The container's counts are 32-bit and each record takes 12 bytes.
    const long maxCount = std::numeric_limits<int32_t>::max() / 12;
    const long vertexCount = in.Integer("vertex count", 0, maxCount);
    const long faceCount = in.Integer("face count", 0, maxCount);
    in.Integer("edge count", 0, std::numeric_limits<int32_t>::max());

    MeshData mesh;
    for (long i = 0; i < vertexCount; ++i) {
        const float x = in.Number("vertex coordinate");
        const float y = in.Number("vertex coordinate");
        const float z = in.Number("vertex coordinate");
        mesh.vertices.emplace_back(x, y, z);
    }
    for (long i = 0; i < faceCount; ++i) {
        in.Integer("face size (only triangles, 3)", 3, 3);
        std::array<int32_t, 3> face{};
        for (int32_t& index : face) {
            index = static_cast<int32_t>(in.Integer("vertex index", 0, vertexCount - 1));
        }
        mesh.faces.push_back(face);
    }
    in.ExpectEnd();
    return mesh;
}
