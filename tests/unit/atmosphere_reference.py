#!/usr/bin/env python3
"""An independent line-by-line sky for the atmosphere tests, written from the recommendations
alone with numpy: ITU-R P.676-13 Annex 1 (lines, continuum), the mean annual global reference
atmosphere of ITU-R P.835-6 with its water vapour scaled to a given sea-level density, the
refractivity of ITU-R P.453-14, and the galactic line of ITU-R P.372 over the 2.725 K cosmic
background.

Its numerics differ on purpose from the product's: 6 000 shells of a smooth height grid (the
product follows the recommendation's 922 layers), the air averaged over each shell's two
boundaries (the product takes its middle), the ray's angles from Bouguer's invariant at the
boundaries, and the sums vectorised.

Prints one line per frequency and elevation: "f_mhz elevation_deg t_sky_k atmosphere_k", the
last the atmosphere's own share (the sky less the attenuated background)."""
import sys

import numpy as np

# P.676-13 Annex 1 Table 1: f0, a1..a6.
OXYGEN = np.array([
    [50.474214, 0.975, 9.651, 6.69, 0, 2.566, 6.85],
    [50.987745, 2.529, 8.653, 7.17, 0, 2.246, 6.8],
    [51.50336, 6.193, 7.709, 7.64, 0, 1.947, 6.729],
    [52.021429, 14.32, 6.819, 8.11, 0, 1.667, 6.64],
    [52.542418, 31.24, 5.983, 8.58, 0, 1.388, 6.526],
    [53.066934, 64.29, 5.201, 9.06, 0, 1.349, 6.206],
    [53.595775, 124.6, 4.474, 9.55, 0, 2.227, 5.085],
    [54.130025, 227.3, 3.8, 9.96, 0, 3.17, 3.75],
    [54.67118, 389.7, 3.182, 10.37, 0, 3.558, 2.654],
    [55.221384, 627.1, 2.618, 10.89, 0, 2.56, 2.952],
    [55.783815, 945.3, 2.109, 11.34, 0, -1.172, 6.135],
    [56.264774, 543.4, 0.014, 17.03, 0, 3.525, -0.978],
    [56.363399, 1331.8, 1.654, 11.89, 0, -2.378, 6.547],
    [56.968211, 1746.6, 1.255, 12.23, 0, -3.545, 6.451],
    [57.612486, 2120.1, 0.91, 12.62, 0, -5.416, 6.056],
    [58.323877, 2363.7, 0.621, 12.95, 0, -1.932, 0.436],
    [58.446588, 1442.1, 0.083, 14.91, 0, 6.768, -1.273],
    [59.164204, 2379.9, 0.387, 13.53, 0, -6.561, 2.309],
    [59.590983, 2090.7, 0.207, 14.08, 0, 6.957, -0.776],
    [60.306056, 2103.4, 0.207, 14.15, 0, -6.395, 0.699],
    [60.434778, 2438, 0.386, 13.39, 0, 6.342, -2.825],
    [61.150562, 2479.5, 0.621, 12.92, 0, 1.014, -0.584],
    [61.800158, 2275.9, 0.91, 12.63, 0, 5.014, -6.619],
    [62.41122, 1915.4, 1.255, 12.17, 0, 3.029, -6.759],
    [62.486253, 1503, 0.083, 15.13, 0, -4.499, 0.844],
    [62.997984, 1490.2, 1.654, 11.74, 0, 1.856, -6.675],
    [63.568526, 1078, 2.108, 11.34, 0, 0.658, -6.139],
    [64.127775, 728.7, 2.617, 10.88, 0, -3.036, -2.895],
    [64.67891, 461.3, 3.181, 10.38, 0, -3.968, -2.59],
    [65.224078, 274, 3.8, 9.96, 0, -3.528, -3.68],
    [65.764779, 153, 4.473, 9.55, 0, -2.548, -5.002],
    [66.302096, 80.4, 5.2, 9.06, 0, -1.66, -6.091],
    [66.836834, 39.8, 5.982, 8.58, 0, -1.68, -6.393],
    [67.369601, 18.56, 6.818, 8.11, 0, -1.956, -6.475],
    [67.900868, 8.172, 7.708, 7.64, 0, -2.216, -6.545],
    [68.431006, 3.397, 8.652, 7.17, 0, -2.492, -6.6],
    [68.960312, 1.334, 9.65, 6.69, 0, -2.773, -6.65],
    [118.750334, 940.3, 0.01, 16.64, 0, -0.439, 0.079],
    [368.498246, 67.4, 0.048, 16.4, 0, 0, 0],
    [424.76302, 637.7, 0.044, 16.4, 0, 0, 0],
    [487.249273, 237.4, 0.049, 16, 0, 0, 0],
    [715.392902, 98.1, 0.145, 16, 0, 0, 0],
    [773.83949, 572.3, 0.141, 16.2, 0, 0, 0],
    [834.145546, 183.1, 0.145, 14.7, 0, 0, 0],
])
# P.676-13 Annex 1 Table 2: f0, b1..b6.
WATER = np.array([
    [22.23508, 0.1079, 2.144, 26.38, 0.76, 5.087, 1],
    [67.80396, 0.0011, 8.732, 28.58, 0.69, 4.93, 0.82],
    [119.99594, 0.0007, 8.353, 29.48, 0.7, 4.78, 0.79],
    [183.310087, 2.273, 0.668, 29.06, 0.77, 5.022, 0.85],
    [321.22563, 0.047, 6.179, 24.04, 0.67, 4.398, 0.54],
    [325.152888, 1.514, 1.541, 28.23, 0.64, 4.893, 0.74],
    [336.227764, 0.001, 9.825, 26.93, 0.69, 4.74, 0.61],
    [380.197353, 11.67, 1.048, 28.11, 0.54, 5.063, 0.89],
    [390.134508, 0.0045, 7.347, 21.52, 0.63, 4.81, 0.55],
    [437.346667, 0.0632, 5.048, 18.45, 0.6, 4.23, 0.48],
    [439.150807, 0.9098, 3.595, 20.07, 0.63, 4.483, 0.52],
    [443.018343, 0.192, 5.048, 15.55, 0.6, 5.083, 0.5],
    [448.001085, 10.41, 1.405, 25.64, 0.66, 5.028, 0.67],
    [470.888999, 0.3254, 3.597, 21.34, 0.66, 4.506, 0.65],
    [474.689092, 1.26, 2.379, 23.2, 0.65, 4.804, 0.64],
    [488.490108, 0.2529, 2.852, 25.86, 0.69, 5.201, 0.72],
    [503.568532, 0.0372, 6.731, 16.12, 0.61, 3.98, 0.43],
    [504.482692, 0.0124, 6.731, 16.12, 0.61, 4.01, 0.45],
    [547.67644, 0.9785, 0.158, 26, 0.7, 4.5, 1],
    [552.02096, 0.184, 0.158, 26, 0.7, 4.5, 1],
    [556.935985, 497, 0.159, 30.86, 0.69, 4.552, 1],
    [620.700807, 5.015, 2.391, 24.38, 0.71, 4.856, 0.68],
    [645.766085, 0.0067, 8.633, 18, 0.6, 4, 0.5],
    [658.00528, 0.2732, 7.816, 32.1, 0.69, 4.14, 1],
    [752.033113, 243.4, 0.396, 30.86, 0.68, 4.352, 0.84],
    [841.051732, 0.0134, 8.177, 15.9, 0.33, 5.76, 0.45],
    [859.965698, 0.1325, 8.055, 30.6, 0.68, 4.09, 0.84],
    [899.303175, 0.0547, 7.914, 29.85, 0.68, 4.53, 0.9],
    [902.611085, 0.0386, 8.429, 28.65, 0.7, 5.1, 0.95],
    [906.205957, 0.1836, 5.11, 24.08, 0.7, 4.7, 0.53],
    [916.171582, 8.4, 1.441, 26.73, 0.7, 5.15, 0.78],
    [923.112692, 0.0079, 10.293, 29, 0.7, 5, 0.8],
    [970.315022, 9.009, 1.919, 25.5, 0.64, 4.94, 0.67],
    [987.926764, 134.6, 0.257, 29.85, 0.68, 4.55, 0.9],
    [1780, 17506, 0.952, 196.3, 2, 24.15, 5],
])

H_OVER_K_PER_GHZ = 6.62607015e-34 / 1.380649e-23 * 1e9


def noise_temperature(t, f_ghz):
    x = H_OVER_K_PER_GHZ * f_ghz
    return x / np.expm1(x / t)


def global_atmosphere(h, rho0):
    """P.835-6 § 1 at geometric heights h (km): T (K), total P (hPa), rho (g/m^3)."""
    hp = 6356.766 * h / (6356.766 + h)
    t = np.select(
        [hp <= 11, hp <= 20, hp <= 32, hp <= 47, hp <= 51, hp <= 71, hp <= 84.852, h <= 91],
        [288.15 - 6.5 * hp, 216.65 + 0 * hp, 216.65 + (hp - 20), 228.65 + 2.8 * (hp - 32),
         270.65 + 0 * hp, 270.65 - 2.8 * (hp - 51), 214.65 - 2 * (hp - 71), 186.8673 + 0 * hp],
        263.1905 - 76.3232 * np.sqrt(np.clip(1 - ((h - 91) / 19.9429) ** 2, 0, None)))
    with np.errstate(all="ignore"):
        p = np.select(
            [hp <= 11, hp <= 20, hp <= 32, hp <= 47, hp <= 51, hp <= 71, hp <= 84.852],
            [1013.25 * (288.15 / (288.15 - 6.5 * hp)) ** (-34.1632 / 6.5),
             226.3226 * np.exp(-34.1632 * (hp - 11) / 216.65),
             54.74980 * (216.65 / (216.65 + (hp - 20))) ** 34.1632,
             8.680422 * (228.65 / (228.65 + 2.8 * (hp - 32))) ** (34.1632 / 2.8),
             1.109106 * np.exp(-34.1632 * (hp - 47) / 270.65),
             0.6694167 * (270.65 / (270.65 - 2.8 * (hp - 51))) ** (-34.1632 / 2.8),
             0.03956649 * (214.65 / (214.65 - 2 * (hp - 71))) ** (-34.1632 / 2)],
            np.exp(95.571899 - 4.011801 * h + 6.424731e-2 * h ** 2 - 4.789660e-4 * h ** 3
                   + 1.340543e-6 * h ** 4))
    rho = rho0 * np.exp(-h / 2)
    # Above where the mixing ratio would fall under 2e-6, it stays there.
    e = np.maximum(rho * t / 216.7, 2e-6 * p)
    return t, p, e


def specific_attenuation_np_km(f, t, p_total, e):
    """gamma_o + gamma_w (P.676-13 Annex 1 eqs. 1-9), in nepers per km, for arrays of air."""
    p = p_total - e
    th = 300 / t
    th_, p_, e_ = th[:, None], p[:, None], e[:, None]

    def shape(f0, width, delta):
        return f / f0 * ((width - delta * (f0 - f)) / ((f0 - f) ** 2 + width ** 2)
                         + (width - delta * (f0 + f)) / ((f0 + f) ** 2 + width ** 2))

    f0, a1, a2, a3, a4, a5, a6 = OXYGEN.T
    s = a1 * 1e-7 * p_ * th_ ** 3 * np.exp(a2 * (1 - th_))
    w = a3 * 1e-4 * (p_ * th_ ** (0.8 - a4) + 1.1 * e_ * th_)
    w = np.sqrt(w ** 2 + 2.25e-6)
    d = (a5 + a6 * th_) * 1e-4 * (p_ + e_) * th_ ** 0.8
    n_oxygen = (s * shape(f0, w, d)).sum(axis=1)
    dw = 5.6e-4 * (p + e) * th ** 0.8
    n_dry = f * p * th ** 2 * (6.14e-5 / (dw * (1 + (f / dw) ** 2))
                                + 1.4e-12 * p * th ** 1.5 / (1 + 1.9e-5 * f ** 1.5))
    f0, b1, b2, b3, b4, b5, b6 = WATER.T
    s = b1 * 1e-1 * e_ * th_ ** 3.5 * np.exp(b2 * (1 - th_))
    w = b3 * 1e-4 * (p_ * th_ ** b4 + b5 * e_ * th_ ** b6)
    w = 0.535 * w + np.sqrt(0.217 * w ** 2 + 2.1316e-12 * f0 ** 2 / th_)
    n_water = (s * shape(f0, w, 0.0)).sum(axis=1)
    db_km = 0.1820 * f * (n_oxygen + n_dry + n_water)
    return db_km * np.log(10) / 10


def sky(f_mhz, elevations, rho0=7.5):
    f = f_mhz / 1000
    # Shell boundaries: 1 cm at the ground, widening smoothly to about 60 m at 100 km.
    x = np.linspace(0, 1, 6001)
    edges = 100 * (np.expm1(9 * x) / np.expm1(9))
    t_e, p_e, e_e = global_atmosphere(edges, rho0)
    n_e = 1 + 1e-6 * (77.6 * (p_e - e_e) / t_e + 72 * e_e / t_e + 3.75e5 * e_e / t_e ** 2)
    t = (t_e[1:] + t_e[:-1]) / 2
    p = np.sqrt(p_e[1:] * p_e[:-1])
    e = (e_e[1:] + e_e[:-1]) / 2
    n = (n_e[1:] + n_e[:-1]) / 2
    k = specific_attenuation_np_km(f, t, p, e)
    emit = noise_temperature(t, f)
    background = noise_temperature(2.725, f) + 290 * 10 ** ((52 - 23 * np.log10(f_mhz)) / 10)
    r = 6371 + edges
    out = []
    for el in elevations:
        invariant = n_e[0] * r[0] * np.cos(np.radians(el))
        # The ray's chord through each shell between its boundary radii, the angle at the
        # lower boundary from the invariant with the shell's mean index.
        sin_b = np.minimum(invariant / (n * r[:-1]), 1)
        cos_b = np.sqrt(1 - sin_b ** 2)
        r0 = r[:-1]
        dr = r[1:] - r0
        chord = np.sqrt((r0 * cos_b) ** 2 + 2 * r0 * dr + dr ** 2) - r0 * cos_b
        tau = chord * k
        before = np.concatenate(([0], np.cumsum(tau)[:-1]))
        atmosphere = float(np.sum(emit * -np.expm1(-tau) * np.exp(-before)))
        through = float(np.exp(-np.sum(tau)))
        out.append((el, atmosphere + background * through, atmosphere))
    return out


def main():
    frequencies = [float(a) for a in sys.argv[1].split(",")]
    elevations = [float(a) for a in sys.argv[2].split(",")]
    for f in frequencies:
        for el, t_sky, atmosphere in sky(f, elevations):
            print(f"{f:g} {el:g} {t_sky:.6f} {atmosphere:.6f}")


if __name__ == "__main__":
    main()
