// datpack: writes a data container from files, or lists one.
//   datpack OUT.dat NAME=FILE ...   images (.bmp names) from JPEG files, meshes (.off names)
//                                   from OFF text; other entries carry nothing: NAME alone
//   datpack --list FILE.dat

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/DatFile.h"
#include "assets/JpegDecoder.h"
#include "assets/PayloadKind.h"
#include "platform/ErrorWithCause.h"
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

DatEntry EntryFromArgument(const std::string& argument) {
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
    switch (PayloadKindOf(name)) {
        case PayloadKind::Image: {
            if (!hasFile) {
                throw std::runtime_error("Image entry " + name + " needs =FILE");
            }
            const std::vector<uint8_t> jpeg = ReadFileBytes(file);
            // Decoding it now catches a wrong file here rather than in the saver.
            try {
                DecodeJpeg(jpeg.data(), jpeg.size());
            } catch (const std::exception& e) {
                throw std::runtime_error(file + " is not a usable JPEG file (" +
                                         platform::MessageWithCause(e) + ")");
            }
            return ImageEntry(name, jpeg);
        }
        case PayloadKind::Mesh: {
            if (!hasFile) {
                throw std::runtime_error("Mesh entry " + name + " needs =FILE");
            }
            const std::vector<uint8_t> bytes = ReadFileBytes(file);
            try {
                const MeshData mesh = ParseOffText(std::string(bytes.begin(), bytes.end()));
                return MeshEntry(name, mesh.vertices, mesh.faces);
            } catch (const std::exception& e) {
                throw std::runtime_error(file + ": " + e.what());
            }
        }
        case PayloadKind::Sound:
        case PayloadKind::None:
            break;
    }
    if (hasFile && !file.empty()) {
        throw std::runtime_error("Entry " + name + " carries no payload; drop \"=" + file + "\"");
    }
    return EmptyEntry(name);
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
        std::vector<DatEntry> entries;
        for (size_t i = 1; i < args.size(); ++i) {
            entries.push_back(EntryFromArgument(args[i]));
        }
        WriteDatFile(args[0], entries);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "datpack: " << platform::MessageWithCause(e) << "\n";
        return 1;
    }
}
