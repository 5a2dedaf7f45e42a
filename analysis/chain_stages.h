// The stages of a receiving chain in order from the antenna, as one list that every output walks
// to name them: the noise formula of analysis/system_noise.h adds them in this order.
#pragma once

#include <string_view>
#include <vector>

#include "analysis/system_noise.h"

namespace tervala {

enum class chain_stage { feed, lna, line, receiver };

// The stages `chain` has, in order from the antenna.
std::vector<chain_stage> stages_of(const receiving_chain& chain);

// Every stage, in order from the antenna.
inline constexpr chain_stage all_stages[] = {chain_stage::feed, chain_stage::lna, chain_stage::line,
                                             chain_stage::receiver};

// A stage's name in running text: "feed", "LNA", "line", "receiver".
std::string_view stage_name(chain_stage stage);

} // namespace tervala
