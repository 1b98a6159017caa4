#include "wayland/EglConfig.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace wayland {

namespace {

// Lower is better; compared field by field in order of importance.
using Rank = std::tuple<int, int, int, int, int, int>;

// Exactly 8 bits first, then more (closest first), then fewer (closest first).
std::pair<int, int> ChannelCloseness(const EglConfigTraits& c) {
    const int widest = std::max(c.red, std::max(c.green, c.blue));
    const int narrowest = std::min(c.red, std::min(c.green, c.blue));
    if (narrowest >= 8) {
        return {0, widest - 8};
    }
    return {1, 8 - narrowest};
}

Rank RankOf(const EglConfigTraits& c) {
    const auto channels = ChannelCloseness(c);
    return Rank{c.alpha > 0 ? 1 : 0, channels.first, channels.second,
                c.samples,           -c.depth,       c.stencil};
}

}  // namespace

int ChooseEglConfig(const std::vector<EglConfigTraits>& configs) {
    int best = -1;
    Rank bestRank{};
    for (size_t i = 0; i < configs.size(); ++i) {
        const Rank rank = RankOf(configs[i]);
        if (best < 0 || rank < bestRank) {
            best = static_cast<int>(i);
            bestRank = rank;
        }
    }
    return best;
}

}  // namespace wayland
