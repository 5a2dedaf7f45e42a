// The atmosphere along a line of sight, by elevation: what fraction of the sky's noise comes
// through, and what the air adds of its own. The model behind it is another part's; the sky
// integration asks only this, and tabulates it once per run against the sine of the elevation,
// so that no direction costs more than a table lookup.
#pragma once

#include <cstdint>
#include <vector>

namespace tervala::sky {

struct path_figures {
    double transmission = 1; // 0 .. 1
    double emission_k = 0;   // the air's own brightness temperature seen along the path
};

class atmosphere_path {
  public:
    virtual ~atmosphere_path() = default;
    // Along a path at `elevation_deg` (0 .. 90) from the site.
    virtual path_figures along(double elevation_deg) const = 0;
};

// No atmosphere: everything through, nothing added.
class no_atmosphere final : public atmosphere_path {
  public:
    path_figures along(double) const override { return {}; }
};

// The path's figures sampled at evenly spaced sines of the elevation from 0 to 1, linear
// between the samples.
class elevation_lookup {
  public:
    static constexpr int32_t samples = 4096;
    explicit elevation_lookup(const atmosphere_path& path);

    // At sine of elevation z (0 .. 1; below 0 the horizon's figures).
    path_figures at_sine(double z) const {
        double x = z <= 0 ? 0 : z >= 1 ? samples - 1.0 : z * (samples - 1);
        auto k = static_cast<std::size_t>(x);
        if (k >= samples - 1) return {transmission_[samples - 1], emission_[samples - 1]};
        double f = x - static_cast<double>(k);
        return {transmission_[k] + f * (transmission_[k + 1] - transmission_[k]),
                emission_[k] + f * (emission_[k + 1] - emission_[k])};
    }
    bool transparent() const { return transparent_; }

  private:
    std::vector<double> transmission_, emission_;
    bool transparent_ = true; // transmission 1 and no emission everywhere
};

} // namespace tervala::sky
