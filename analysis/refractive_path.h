// The layered atmosphere of ITU-R P.676-13 Annex 1 § 2.2 and the refracted rays through it:
// each layer's air and refractive index (ITU-R P.453-14), and each ray's length in each layer.
// Pure.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "analysis/gas_attenuation.h"
#include "analysis/standard_atmosphere.h"

namespace tervala {

// The top of the layered atmosphere, km above mean sea level (P.676-13 Annex 1 § 2.2.1).
inline constexpr double atmosphere_top_km = 100;
// The earth's radius of the ray geometry, km (P.676-13 Annex 1 § 2.2.1).
inline constexpr double earth_radius_km = 6371;

// The refractivity N = 77.6 p / T + 72 e / T + 3.75e5 e / T^2 (ITU-R P.453-14 eqs. 1, 2; p the
// dry-air and e the water-vapour pressure, hPa).
double refractivity(const air_state& air);

struct atmosphere_layer {
    double bottom_km = 0;    // above mean sea level
    double thickness_km = 0; // delta_i
    air_state air;           // at the layer's middle
    double refractive_index = 1;
};

// The layers from `site_height_km` up to 100 km, of thickness delta_i = 0.0001 exp((i - 1) / 100)
// km, i = 1, 2, ... (P.676-13 Annex 1 § 2.2.1): about 10 cm at the ground, 1 km at the top. The
// last layer ends at 100 km.
std::vector<atmosphere_layer> atmosphere_layers(const standard_atmosphere& air,
                                                double site_height_km);

// Every ray's path length in every layer, for the elevations asked (degrees, 0 to 90, at the
// site), traced once: the path length a_n through layer n and the angles alpha_n, beta_n of § 2.2.1
// (Snell's law in spherical layers, which is Bouguer's invariant n r sin(beta) along the ray).
class ray_paths {
  public:
    ray_paths(std::span<const atmosphere_layer> layers, std::span<const double> elevations_deg);
    std::size_t elevations() const { return elevation_deg_.size(); }
    std::size_t layers() const { return layers_; }
    double elevation_deg(std::size_t e) const { return elevation_deg_[e]; }
    // a_n for each layer n from the site up, km.
    std::span<const double> lengths_km(std::size_t e) const {
        return {length_km_.data() + e * layers_, layers_};
    }

  private:
    std::vector<double> elevation_deg_;
    std::size_t layers_ = 0;
    std::vector<double> length_km_; // elevation after elevation
};

} // namespace tervala
