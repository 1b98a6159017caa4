// datpack: writes a data container from files, or lists one.
//   datpack OUT.dat NAME=FILE ...   images (.bmp names) from JPEG files, meshes (.off names)
//                                   from OFF text; other entries carry nothing: NAME alone
//   datpack --list FILE.dat
// The container is written as the inputs are read, so a mesh is never held whole, neither as
// text nor as its payload.

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/DatFile.h"
#include "assets/PayloadKind.h"
#include "base/StringList.h"
#include "jpeg/JpegDecoder.h"
#include "system/ErrorWithCause.h"
#include "system/RegularFile.h"
#include "tools/datpack/DatListing.h"
#include "tools/datpack/DatWriter.h"
#include "tools/datpack/MeshText.h"

namespace {

int Usage() {
    std::cerr << "usage: datpack OUT.dat NAME[=FILE] ...\n"
                 "       datpack --list FILE.dat\n"
                 "  NAME.bmp=FILE   a JPEG file\n"
                 "  NAME.off=FILE   a triangle mesh in OFF text\n"
                 "  NAME            any other entry, which carries nothing\n";
    return 2;
}

struct EntrySource {
    std::string name;
    PayloadKind kind;
    std::string file;
};

// Checks an argument without reading its file, so that a plain mistake is refused before the
// output is touched.
EntrySource SourceFromArgument(const std::string& argument) {
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const bool hasFile = equals != std::string::npos;
    const std::string file = hasFile ? argument.substr(equals + 1) : std::string();
    if (name.empty()) {
        throw std::runtime_error("Empty entry name in \"" + argument + "\"");
    }
    if (name.size() > 64) {
        throw std::runtime_error("Entry name longer than 64 bytes: " + name);
    }
    const PayloadKind kind = PayloadKindOf(name);
    switch (kind) {
        case PayloadKind::Image:
            if (!hasFile) {
                throw std::runtime_error("Image entry " + name + " needs =FILE");
            }
            break;
        case PayloadKind::Mesh:
            if (!hasFile) {
                throw std::runtime_error("Mesh entry " + name + " needs =FILE");
            }
            break;
        case PayloadKind::Sound:
        case PayloadKind::None:
            if (hasFile && !file.empty()) {
                throw std::runtime_error("Entry " + name + " carries no payload; drop \"=" + file +
                                         "\"");
            }
            break;
    }
    return {name, kind, file};
}

// Look-up by name, which ignores case, finds the first of equal names: a second one could
// never be reached.
void RefuseSecondName(const StringList& names, const std::string& name) {
    const int first = IndexOfNoCase(names, name);
    if (first >= 0) {
        throw std::runtime_error("Entry " + name + " has the name of entry " +
                                 std::to_string(first) + ", " + names[size_t(first)] +
                                 " (case does not count); look-up by name would never find it");
    }
}

void WriteImage(const std::string& file, DatFileWriter& out) {
    const std::vector<uint8_t> jpeg = ReadFileBytes(file);
    // Decoding it now catches a wrong file here rather than in the saver, and damage that the
    // saver would show as a grey stripe (a stream cut off inside its scan data) too.
    try {
        DecodeJpeg(jpeg.data(), jpeg.size(), JpegDamage::Refused);
    } catch (const std::exception& e) {
        throw std::runtime_error(file + " is not a usable JPEG file (" + sys::MessageWithCause(e) +
                                 ")");
    }
    std::vector<uint8_t> length;
    AppendInt32(length, static_cast<int32_t>(jpeg.size()));
    out.Write(length.data(), length.size());
    out.Write(jpeg.data(), jpeg.size());
}

void WriteMesh(const std::string& file, DatFileWriter& out) {
    sys::RegularFileReader text(file, kMaxInputBytes);
    try {
        OffReader mesh([&](char* buffer, size_t capacity) { return text.Read(buffer, capacity); });
        StreamMeshPayload(mesh, [&](const uint8_t* bytes, size_t size) { out.Write(bytes, size); });
    } catch (const MeshTextError& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 2 && args[0] == "--list") {
            ListDatFile(args[1], std::cout);
            return 0;
        }
        if (args.empty() || args[0].rfind("--", 0) == 0) {
            return Usage();
        }
        if (args.size() - 1 > size_t(DatFile::kMaxEntries)) {
            throw std::runtime_error("A container holds at most " +
                                     std::to_string(DatFile::kMaxEntries) + " entries");
        }
        std::vector<EntrySource> sources;
        StringList names;
        for (size_t i = 1; i < args.size(); ++i) {
            sources.push_back(SourceFromArgument(args[i]));
            RefuseSecondName(names, sources.back().name);
            names.push_back(sources.back().name);
        }
        DatFileWriter out(args[0], names);
        for (const EntrySource& source : sources) {
            if (source.kind == PayloadKind::Image) {
                WriteImage(source.file, out);
            } else if (source.kind == PayloadKind::Mesh) {
                WriteMesh(source.file, out);
            }
        }
        out.Commit();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "datpack: " << sys::MessageWithCause(e) << "\n";
        return 1;
    }
}
