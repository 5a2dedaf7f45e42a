// The receiving chain's stages in order.
#include "analysis/chain_stages.h"

namespace tervala {

// The stages are walked in all_stages order and only those the chain flags are kept. A chain with
// only an LNA and a receiver gives {lna, receiver}.
std::vector<chain_stage> stages_of(const receiving_chain& chain) {
    std::vector<chain_stage> stages;
    for (const chain_stage stage : all_stages) {
        // Any stage other than feed, lna or line is tested against has_receiver.
        const bool given = stage == chain_stage::feed   ? chain.has_feed
                           : stage == chain_stage::lna  ? chain.has_lna
                           : stage == chain_stage::line ? chain.has_line
                                                        : chain.has_receiver;
        if (given) stages.push_back(stage);
    }
    return stages;
}

std::string_view stage_name(chain_stage stage) {
    switch (stage) {
    case chain_stage::feed:
        return "feed";
    case chain_stage::lna:
        return "LNA";
    case chain_stage::line:
        return "line";
    case chain_stage::receiver:
        // The receiver case breaks out to the final return, so an enum value outside the four
        // listed cases is named "receiver" too.
        break;
    }
    return "receiver";
}

} // namespace tervala
