#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "math/Vector3.h"

// A triangle mesh as the data container stores it.
struct MeshData {
    std::vector<Vector3> vertices;
    std::vector<std::array<int32_t, 3>> faces;  // vertex indices
};

// Where mesh text comes from, a piece at a time: fills `buffer` with up to `capacity` bytes and
// returns how many, 0 at the end of the text.
using TextSource = std::function<size_t(char* buffer, size_t capacity)>;

// What is wrong with a mesh text: "Mesh text line N: why".
class MeshTextError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the common OFF text format, triangles only, as the text arrives, so that a large mesh
// is never held as text:
//   OFF
//   V F E          (E, the edge count, is ignored)
//   x y z          (V lines)
//   3 a b c        (F lines, indices from 0)
// Whitespace and line breaks are free; "#" starts a comment. The constructor reads the header;
// then exactly vertexCount() vertices, faceCount() faces and the end are read in that order.
// Every step throws MeshTextError with the line number.
class OffReader {
  public:
    explicit OffReader(TextSource source);

    int32_t vertexCount() const { return vertexCount_; }
    int32_t faceCount() const { return faceCount_; }

    Vector3 NextVertex();
    std::array<int32_t, 3> NextFace();
    void ExpectEnd();

  private:
    bool NextToken();
    const std::string& Next(const char* what);
    long Integer(const char* what, long low, long high);
    float Number(const char* what);
    bool Fill();
    [[noreturn]] static void Fail(int line, const std::string& why);

    TextSource source_;
    std::vector<char> chunk_;
    size_t used_ = 0;  // bytes of chunk_ that hold text
    size_t at_ = 0;    // the next byte to look at
    int line_ = 1;
    std::string token_;
    int tokenLine_ = 1;  // the line of the last token read
    int32_t vertexCount_ = 0;
    int32_t faceCount_ = 0;
};

// The whole text at once, into memory.
MeshData ParseOffText(const std::string& text);
MeshData ParseOffText(const TextSource& source);

// Hands the container's payload of the mesh to `sink` in pieces as the text is read: vertex
// count, face count, vertices and faces, exactly as MeshEntry lays them out.
void StreamMeshPayload(OffReader& mesh, const std::function<void(const uint8_t*, size_t)>& sink);
