// Elementary functions that give the same bits on every platform: the C libraries' own differ
// in the last digit (glibc's from MinGW's), and the batch tool's CSV and JSON must be byte for
// byte alike on Linux and Windows. Each is evaluated in double-double arithmetic from IEEE
// operations alone and rounded once at the end, from within about 2^-75 of the exact value: the
// result is the correctly rounded one except for arguments whose value lies that close to a point
// halfway between two doubles, and for results below the normal range (a unit off at most).
// Special arguments (zeros, infinities, NaN, out of domain) give what the C functions give.
#pragma once

namespace tervala::portable {

double exp(double x);
double expm1(double x);
double log(double x);
double log10(double x);
double pow(double x, double y);
// Accurate for |x| up to 2^20 (the angles here are below 8); larger arguments lose digits.
double sin(double x);
double cos(double x);
double asin(double x);
double atan2(double y, double x);

} // namespace tervala::portable
