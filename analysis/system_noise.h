// The receiving system behind the antenna: a feed loss, an LNA, a feed line and a receiver in
// cascade, their noise added to the antenna's by the Friis formula and referred to the antenna
// terminals.
#pragma once

namespace tervala {

// The reference temperature of noise figures: F dB stands for 290 (10^(F/10) - 1) K.
inline constexpr double noise_figure_reference_k = 290;
inline constexpr double default_line_temperature_k = 290;

// The stages in order from the antenna. A stage that is not there counts as a noiseless one of
// unit gain; a line without a temperature is at 290 K.
struct receiving_chain {
    bool has_feed = false; // a loss between the antenna and the LNA (waveguide, rotary joint)
    double feed_loss_db = 0;
    double feed_temperature_k = default_line_temperature_k;
    bool has_lna = false;
    double lna_noise_figure_db = 0;
    double lna_gain_db = 0;
    bool has_line = false;
    double line_loss_db = 0;
    double line_temperature_k = default_line_temperature_k;
    bool has_receiver = false;
    double receiver_noise_figure_db = 0;
};

// What each stage adds, in kelvin, and its gain as a ratio.
struct chain_noise {
    double feed_loss = 1;  // L_f = 10^(feed loss/10) >= 1
    double t_feed = 0;     // (L_f - 1) feed temperature
    double t_lna = 0;      // 290 (10^(NF_lna/10) - 1)
    double lna_gain = 1;   // G_lna = 10^(gain/10); 1 without an LNA
    double line_loss = 1;  // L = 10^(loss/10) >= 1
    double t_line = 0;     // (L - 1) line_temperature
    double t_receiver = 0; // 290 (10^(NF_rx/10) - 1)
    // All stages, at the antenna: T_feed + L_f (T_lna + T_line / G_lna + T_rx L / G_lna).
    double t_behind = 0;
};

double ratio_of_db(double db);
double noise_temperature_of_figure(double noise_figure_db);
chain_noise noise_of_chain(const receiving_chain& chain);

// One tilt with the receiving system: T_sys = T_total + T_feed + L_f (T_lna + T_line / G_lna +
// T_rx L / G_lna) and G/T_sys = max gain (dBi) - 10 log10(T_sys).
struct system_values {
    double t_sys = 0;
    double g_over_t_sys = 0;
    bool log_failed = false; // T_sys not positive (or not finite): no G/T_sys
};
system_values system_noise(double t_total, const chain_noise& noise, float max_gain_db);

} // namespace tervala
