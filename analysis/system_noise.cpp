// The Friis cascade of LNA, line and receiver, referred to the antenna terminals.
#include "analysis/system_noise.h"

#include <cmath>

#include "analysis/portable_math.h"

namespace tervala {

double ratio_of_db(double db) {
    return portable::pow(10.0, db / 10);
}

// A 3 dB figure gives 290 · (10^0.3 - 1) ≈ 288.6 K; 0 dB gives a noiseless stage.
double noise_temperature_of_figure(double noise_figure_db) {
    return noise_figure_reference_k * (ratio_of_db(noise_figure_db) - 1);
}

// An absent stage keeps chain_noise's defaults, loss and gain 1 and temperature 0, so its terms
// drop out of every sum below.
chain_noise noise_of_chain(const receiving_chain& chain) {
    chain_noise n;
    if (chain.has_feed) {
        n.feed_loss = ratio_of_db(chain.feed_loss_db);
        // A loss L at physical temperature T adds (L - 1) T: 1 dB at 290 K adds about 75.1 K.
        n.t_feed = (n.feed_loss - 1) * chain.feed_temperature_k;
    }
    if (chain.has_lna) {
        n.t_lna = noise_temperature_of_figure(chain.lna_noise_figure_db);
        n.lna_gain = ratio_of_db(chain.lna_gain_db);
    }
    if (chain.has_line) {
        n.line_loss = ratio_of_db(chain.line_loss_db);
        n.t_line = (n.line_loss - 1) * chain.line_temperature_k;
    }
    if (chain.has_receiver)
        n.t_receiver = noise_temperature_of_figure(chain.receiver_noise_figure_db);
    n.t_behind = n.t_lna + n.t_line / n.lna_gain + n.t_receiver * n.line_loss / n.lna_gain;
    // The feed comes first, so everything behind it is multiplied by its loss before its own noise
    // is added.
    if (chain.has_feed) n.t_behind = n.t_feed + n.feed_loss * n.t_behind;
    return n;
}

system_values system_noise(double t_total, const chain_noise& noise, float max_gain_db) {
    system_values v;
    // Without a feed loss the sum runs in the cascade's order; with one, behind it.
    if (noise.feed_loss == 1 && noise.t_feed == 0)
        v.t_sys = t_total + noise.t_lna + noise.t_line / noise.lna_gain +
                  noise.t_receiver * noise.line_loss / noise.lna_gain;
    else
        v.t_sys = t_total + noise.t_feed +
                  noise.feed_loss * (noise.t_lna + noise.t_line / noise.lna_gain +
                                     noise.t_receiver * noise.line_loss / noise.lna_gain);
    // The negated test also catches NaN, and log10 needs a positive T_sys.
    if (!(v.t_sys > 0) || !std::isfinite(v.t_sys)) {
        v.log_failed = true;
        return v;
    }
    v.g_over_t_sys = static_cast<double>(max_gain_db) - 10 * portable::log10(v.t_sys);
    return v;
}

} // namespace tervala
