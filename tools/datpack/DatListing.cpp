/*
 * Loads the container once, then prints its entries in stored order. The kind is worked out from
 * the name alone, and only images are looked up again to show their size.
 */
#include "tools/datpack/DatListing.h"

#include <iomanip>

#include "assets/DatFile.h"
#include "assets/PayloadKind.h"

namespace {

const char* KindName(PayloadKind kind) {
    switch (kind) {
        case PayloadKind::Image:
            return "image";
        case PayloadKind::Sound:
            return "sound";
        case PayloadKind::Mesh:
            return "mesh";
        case PayloadKind::None:
            break;
    }
    return "none";
}

}  // namespace

void ListDatFile(const std::string& path, std::ostream& out) {
    const DatFile file(path);
    const StringList& names = file.names();
    out << path << ": " << names.size() << (names.size() == 1 ? " entry" : " entries") << "\n";
    for (size_t i = 0; i < names.size(); ++i) {
        const PayloadKind kind = PayloadKindOf(names[i]);
        // setw lasts for one output but left stays in force, so right is set again for the next
        // index.
        out << std::setw(3) << i << "  " << std::left << std::setw(24) << names[i] << std::right
            << " " << KindName(kind);
        if (kind == PayloadKind::Image) {
            // Look-up by name finds the first of equal names; a later one cannot be reached.
            const int first = IndexOfNoCase(names, names[i]);
            if (first != static_cast<int>(i)) {
                out << "  hidden by entry " << first;
            } else if (const Bitmap* bitmap = file.GetBitmap(names[i])) {
                out << "  " << bitmap->width << " x " << bitmap->height;
            }
        }
        out << "\n";
    }
}
