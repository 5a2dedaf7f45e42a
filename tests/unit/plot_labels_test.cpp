// Legend labels of the plots: the shortest tails of the names, in whole path components, that
// tell the tables apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/render/svg_plot.h"

using namespace tervala;

// Each row gives the names of the tables plotted together and the labels expected for them, in the
// same order.
TEST(plot_labels, shortest_distinct_tails_of_the_names) {
    struct row {
        std::vector<std::string> names, labels;
    };
    // For example, x/same/t.txt and y/same/t.txt agree in their last two components and need
    // three, while y/other/t.txt is told apart by two. A name with no further components, like
    // t.txt, is kept whole, and a duplicate name stays as the file name alone. Empty components
    // between slashes are kept, but leading slashes are dropped.
    const row rows[] = {
        {{"dish.txt"}, {"dish.txt"}},
        {{"/data/run/a.txt", "/data/run/b.txt"}, {"a.txt", "b.txt"}},
        {{"/data/run1/yagi.out", "/data/run2/yagi.out"}, {"run1/yagi.out", "run2/yagi.out"}},
        {{"x/same/t.txt", "y/same/t.txt", "y/other/t.txt"},
         {"x/same/t.txt", "y/same/t.txt", "other/t.txt"}},
        {{"t.txt", "sub/t.txt"}, {"t.txt", "sub/t.txt"}},
        {{"hor.txt", "hor.txt"}, {"hor.txt", "hor.txt"}}, // the same file twice
        {{"//x//a.txt", "/y/a.txt"}, {"x//a.txt", "y/a.txt"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.names.front());
        // Only the names are set. The pointers stay valid because reports is never resized after
        // this.
        std::vector<result_set> reports(r.names.size());
        std::vector<const result_set*> pointers;
        for (std::size_t k = 0; k < reports.size(); ++k) {
            reports[k].name = r.names[k];
            pointers.push_back(&reports[k]);
        }
        EXPECT_EQ(plot_labels(pointers), r.labels);
    }
}

TEST(plot_labels, a_frequency_of_a_sweep_follows_the_name) {
    std::vector<result_set> reports(2);
    // Both reports share one name, and being sweeps, each label gets its frequency after the
    // shortest tail, written as 144 rather than with a decimal part.
    reports[0].name = reports[1].name = "runs/sweep.out";
    reports[0].swept = reports[1].swept = true;
    reports[0].frequency_mhz = 144;
    reports[1].frequency_mhz = 146.5;
    EXPECT_EQ(plot_labels({&reports[0], &reports[1]}),
              (std::vector<std::string>{"sweep.out, 144 MHz", "sweep.out, 146.5 MHz"}));
}
