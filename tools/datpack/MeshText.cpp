/*
 * Reads OFF text through a fixed-size chunk: the source fills it, NextToken cuts words out of it,
 * and Integer and Number check each word as they convert it. The reader does not count the records
 * taken, so callers loop over both counts, vertices first, and then call ExpectEnd. ParseOffText
 * collects the mesh in memory, while StreamMeshPayload passes on payload bytes as it reads.
 */
#include "tools/datpack/MeshText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "tools/datpack/DatWriter.h"

namespace {

// Large enough that a read costs little per byte, small enough to be nothing beside the mesh.
constexpr size_t kChunkSize = 64 * 1024;

bool Separates(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#';
}

}  // namespace

OffReader::OffReader(TextSource source) : source_(std::move(source)), chunk_(kChunkSize) {
    const std::string& header = Next("the OFF header");
    if (header != "OFF") {
        Fail(tokenLine_, "the first word must be OFF");
    }
    // The container's counts are 32-bit and each record takes 12 bytes.
    const long maxCount = std::numeric_limits<int32_t>::max() / 12;
    // The cap is 178956970, so the cast loses nothing.
    vertexCount_ = int32_t(Integer("vertex count", 0, maxCount));
    faceCount_ = int32_t(Integer("face count", 0, maxCount));
    Integer("edge count", 0, std::numeric_limits<int32_t>::max());
}

// Asks the source for more only when the chunk is used up. At the end of the text used_ and at_
// are both 0, which NextToken takes as the end.
bool OffReader::Fill() {
    if (at_ < used_) {
        return true;
    }
    used_ = source_(chunk_.data(), chunk_.size());
    at_ = 0;
    return used_ > 0;
}

// The next word into token_, skipping blanks and comments, across pieces of the text.
bool OffReader::NextToken() {
    bool inComment = false;
    while (Fill()) {
        const char c = chunk_[at_];
        // Newlines are counted only here. The word loop below stops in front of one, so tokenLine_
        // is the line the word stands on.
        if (c == '\n') {
            ++line_;
            inComment = false;
        } else if (!inComment && c == '#') {
            inComment = true;
        } else if (!inComment && !Separates(c)) {
            break;
        }
        ++at_;
    }
    if (at_ >= used_) {
        return false;
    }
    token_.clear();
    tokenLine_ = line_;
    // A word can straddle two chunks: "12" at the end of one and "5" at the start of the next join
    // to "125". Only a stop before used_ means that a separator was found.
    while (Fill()) {
        const char* start = chunk_.data() + at_;
        const char* end =
            std::find_if(start, static_cast<const char*>(chunk_.data() + used_), Separates);
        token_.append(start, end);
        at_ += size_t(end - start);
        if (at_ < used_) {
            break;
        }
    }
    return true;
}

// The reference is to token_, so the next read overwrites it.
const std::string& OffReader::Next(const char* what) {
    if (!NextToken()) {
        Fail(tokenLine_, std::string("the text ends where ") + what + " should follow");
    }
    return token_;
}

long OffReader::Integer(const char* what, long low, long high) {
    const std::string& token = Next(what);
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an older error would look like a bad
    // number.
    errno = 0;
    const long value = std::strtol(token.c_str(), &end, 10);
    // A leftover such as ".5" in "3.5" leaves end short of the terminator and is refused.
    if (*end != '\0' || errno != 0 || value < low || value > high) {
        Fail(tokenLine_, "\"" + token + "\" is not a valid " + what);
    }
    return value;
}

float OffReader::Number(const char* what) {
    const std::string& token = Next(what);
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(token.c_str(), &end);
    if (*end != '\0' || errno != 0) {
        Fail(tokenLine_, "\"" + token + "\" is not a valid " + what);
    }
    return value;
}

Vector3 OffReader::NextVertex() {
    // Separate statements fix the order; as constructor arguments the three reads could run in any
    // order.
    const float x = Number("vertex coordinate");
    const float y = Number("vertex coordinate");
    const float z = Number("vertex coordinate");
    return Vector3(x, y, z);
}

std::array<int32_t, 3> OffReader::NextFace() {
    Integer("face size (only triangles, 3)", 3, 3);
    std::array<int32_t, 3> face{};
    for (int32_t& index : face) {
        // With no vertices the upper bound is -1, so every index is refused.
        index = int32_t(Integer("vertex index", 0, long(vertexCount_) - 1));
    }
    return face;
}

void OffReader::ExpectEnd() {
    if (NextToken()) {
        Fail(tokenLine_, "unexpected \"" + token_ + "\" after the last face");
    }
}

void OffReader::Fail(int line, const std::string& why) {
    throw MeshTextError("Mesh text line " + std::to_string(line) + ": " + why);
}

MeshData ParseOffText(const TextSource& source) {
    OffReader in(source);
    MeshData mesh;
    for (int32_t i = 0; i < in.vertexCount(); ++i) {
        mesh.vertices.push_back(in.NextVertex());
    }
    for (int32_t i = 0; i < in.faceCount(); ++i) {
        mesh.faces.push_back(in.NextFace());
    }
    in.ExpectEnd();
    return mesh;
}

MeshData ParseOffText(const std::string& text) {
    size_t at = 0;
    // A text of 70000 bytes arrives as 65536, then 4464, then 0, which marks the end.
    return ParseOffText([&](char* buffer, size_t capacity) {
        const size_t count = std::min(capacity, text.size() - at);
        std::memcpy(buffer, text.data() + at, count);
        at += count;
        return count;
    });
}

void StreamMeshPayload(OffReader& mesh, const std::function<void(const uint8_t*, size_t)>& sink) {
    std::vector<uint8_t> bytes;
    // A flush follows any record that reaches kChunkSize, so the buffer overshoots by less than
    // one 12-byte record and does not reallocate.
    bytes.reserve(kChunkSize + 12);
    auto flushFull = [&]() {
        if (bytes.size() >= kChunkSize) {
            sink(bytes.data(), bytes.size());
            bytes.clear();
        }
    };
    AppendInt32(bytes, mesh.vertexCount());
    AppendInt32(bytes, mesh.faceCount());
    for (int32_t i = 0; i < mesh.vertexCount(); ++i) {
        const Vector3 v = mesh.NextVertex();
        AppendFloat(bytes, v.x);
        AppendFloat(bytes, v.y);
        AppendFloat(bytes, v.z);
        flushFull();
    }
    for (int32_t i = 0; i < mesh.faceCount(); ++i) {
        for (int32_t index : mesh.NextFace()) {
            AppendInt32(bytes, index);
        }
        flushFull();
    }
    // Trailing text throws before the last piece is sent, but earlier pieces may already have
    // reached the sink.
    mesh.ExpectEnd();
    // This piece is empty if the last record has just caused a flush.
    sink(bytes.data(), bytes.size());
}
