// The receiving system behind the antenna: noise figures as temperatures and the Friis cascade
// referred to the antenna terminals, against figures worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/system_noise.h"

using namespace tervala;

TEST(system_noise, cascades_of_lna_line_and_receiver) {
    struct row {
        const char* what;
        receiving_chain chain;
        double t_behind; // K, worked out from 290 (10^(F/10) - 1) and the cascade by hand
    };
    receiving_chain none;
    receiving_chain lna_only;
    lna_only.has_lna = true;
    lna_only.lna_noise_figure_db = 0.5;
    lna_only.lna_gain_db = 20;
    receiving_chain full = lna_only;
    full.lna_noise_figure_db = 1;
    full.has_line = true;
    full.line_loss_db = 2;
    full.has_receiver = true;
    full.receiver_noise_figure_db = 6;
    receiving_chain cold_line; // no LNA: the receiver is seen through the whole loss
    cold_line.has_line = true;
    cold_line.line_loss_db = 3;
    cold_line.line_temperature_k = 50;
    cold_line.has_receiver = true;
    cold_line.receiver_noise_figure_db = 10;
    const row rows[] = {
        {"nothing behind the antenna", none, 0},
        {"an LNA alone", lna_only, 35.385351747569366},
        {"LNA, 2 dB line at 290 K, 6 dB receiver", full,
         75.08836942030851 + 169.61902581372294 / 100 + 864.510794605142 * std::pow(10, 0.2) / 100},
        {"3 dB line at 50 K, 10 dB receiver", cold_line,
         49.76311574844397 + 2610.0 * std::pow(10, 0.3)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const chain_noise n = noise_of_chain(r.chain);
        EXPECT_NEAR(n.t_behind, r.t_behind, 1e-9 * (1 + r.t_behind));
        const system_values v = system_noise(100, n, 12.5f);
        EXPECT_FALSE(v.log_failed);
        EXPECT_NEAR(v.t_sys, 100 + r.t_behind, 1e-9 * (100 + r.t_behind));
        EXPECT_NEAR(v.g_over_t_sys, 12.5 - 10 * std::log10(100 + r.t_behind), 1e-12);
    }
    // 3.0103 dB is twice the power: one reference temperature.
    EXPECT_NEAR(noise_temperature_of_figure(3.0103), 290.0000057907503, 1e-9);
    EXPECT_EQ(noise_temperature_of_figure(0), 0);
}

TEST(system_noise, a_temperature_that_is_not_positive_has_no_figure_of_merit) {
    const chain_noise none = noise_of_chain({});
    EXPECT_TRUE(system_noise(0, none, 10).log_failed);
    EXPECT_TRUE(system_noise(INFINITY, none, 10).log_failed);
    EXPECT_FALSE(system_noise(1e-3, none, 10).log_failed);
}
