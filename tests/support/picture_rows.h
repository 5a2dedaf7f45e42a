// The worked picture rows: the calculator's pictures with the items it prints through them, and
// fields with no integer part.
#pragma once

namespace tervala::test {

// Item kinds of the worked rows: i integer, s single, d double.
enum class kind { i, s, d };

struct picture_row {
    const char* picture;
    kind type;
    const char* item; // the decimal the item is nearest to
    const char* expected;
};

// The calculator's pictures with the items it prints through them.
inline const picture_row calculator_rows[] = {
    {"##", kind::i, "7", " 7"},
    {"##", kind::i, "45", "45"},
    {"##", kind::i, "100", "%100"},
    {"##", kind::i, "-3", "-3"},
    {"##", kind::i, "-10", "%-10"},
    {"###", kind::i, "0", "  0"},
    {"###", kind::i, "90", " 90"},
    {"###", kind::i, "-1", " -1"},
    {"###", kind::i, "-90", "-90"},
    {"###", kind::i, "1000", "%1000"},
    {"#.###", kind::d, "0", "0.000"},
    {"#.###", kind::d, "0.5", "0.500"},
    {"#.###", kind::d, "1.2345", "1.234"},
    {"#.###", kind::d, "0.99951", "1.000"},
    {"#.###", kind::d, "9.9996", "%10.000"},
    {"#.###", kind::d, "-0.25", "-.250"},
    {"#.###", kind::d, "-1.5", "%-1.500"},
    {"+#.##", kind::d, "0", "+0.00"},
    {"+#.##", kind::d, "0.005", "+0.01"},
    {"+#.##", kind::d, "1.5", "+1.50"},
    {"+#.##", kind::d, "-0.004", "-0.00"},
    {"+#.##", kind::d, "-1.5", "-1.50"},
    {"+#.##", kind::d, "9.996", "%+10.00"},
    {"+##.##", kind::s, "0", "+ 0.00"},
    {"+##.##", kind::s, "5.5", "+ 5.50"},
    {"+##.##", kind::s, "-5.5", "- 5.50"},
    {"+##.##", kind::s, "12.345", "+12.35"},
    {"+##.##", kind::s, "99.995", "%+100.00"},
    {"###.##", kind::d, "0.5", "  0.50"},
    {"###.##", kind::d, "12.345", " 12.35"},
    {"###.##", kind::d, "123.456", "123.46"},
    {"###.##", kind::d, "999.995", "%1000.00"},
    {"###.##", kind::d, "-12.5", "-12.50"},
    {"###.##", kind::d, "-123.45", "%-123.45"},
    {"+##.###", kind::d, "12.3456", "+12.346"},
    {"+##.###", kind::d, "-1.2345", "- 1.234"},
    {"+##.###", kind::d, "0.0005", "+ 0.001"},
    {"+##.###", kind::d, "-100", "%-100.000"},
    {"#,###,###.##", kind::d, "0", "        0.00"},
    {"#,###,###.##", kind::d, "290", "      290.00"},
    {"#,###,###.##", kind::d, "1234.5", "    1,234.50"},
    {"#,###,###.##", kind::s, "65341", "   65,341.00"},
    {"#,###,###.##", kind::d, "1234567.891", "1,234,567.89"},
    {"#,###,###.##", kind::d, "-1234.5", "   -1,234.50"},
    {"#,###,###.##", kind::d, "-0.004", "       -0.00"},
    {"#,###,###.##", kind::d, "9999999.996", "%10,000,000.00"},
};

// Fields with no position before the point.
inline const picture_row fraction_only_rows[] = {
    {".##", kind::d, "0.5", ".50"},
    {".##", kind::d, "-0.5", "%-.50"},
    {".##", kind::d, "0.996", "%1.00"},
};

} // namespace tervala::test
