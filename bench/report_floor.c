/* The floor for tervala-report: the least work one table needs, in plain C and double precision.
 * It reads the file whole, cuts the gain from columns 26-35 of every data line, forms the cell
 * weights sin(theta) 10^(g/10) (pi/180)^2 and the trapezoidal sky and earth sums of the 19 tilts,
 * and prints them. measure_floor.py times tervala-report against it on the same table.
 *
 *   report_floor TABLE */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { thetas = 181, phis = 361, header_lines = 9, block_lines = 3 };

static double weight[phis][thetas];
static double column[phis];

/* The next line of text[*at..size): its start, its length in *length. */
static const char* next_line(const char* text, size_t size, size_t* at, size_t* length) {
    if (*at >= size) return NULL;
    const char* start = text + *at;
    const char* end = memchr(start, '\n', size - *at);
    size_t n = end ? (size_t)(end - start) : size - *at;
    *at += n + (end ? 1 : 0);
    if (n > 0 && start[n - 1] == '\r') --n;
    *length = n;
    return start;
}

/* Trapezoidal sum of the weights over phi0..phi1 x theta0..theta1, ends with half weight. */
static double region(int phi0, int phi1, int theta0, int theta1) {
    for (int phi = phi0; phi <= phi1; ++phi) {
        const double* w = weight[phi];
        double s = (w[theta0] + w[theta1]) / 2;
        for (int theta = theta0 + 1; theta < theta1; ++theta)
            s += w[theta];
        column[phi] = s;
    }
    double s = (column[phi0] + column[phi1]) / 2;
    for (int phi = phi0 + 1; phi < phi1; ++phi)
        s += column[phi];
    return s;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: report_floor TABLE\n");
        return 2;
    }
    FILE* f = fopen(argv[1], "rb");
    if (!f) {
        perror(argv[1]);
        return 3;
    }
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    char* text = malloc(size > 0 ? (size_t)size : 1);
    if (!text || fread(text, 1, (size_t)size, f) != (size_t)size) {
        fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 3;
    }
    fclose(f);

    const double pi = 3.141592653589793;
    const double square_degree = (pi / 180) * (pi / 180);
    size_t at = 0, length = 0;
    for (int k = 0; k < header_lines; ++k)
        if (!next_line(text, (size_t)size, &at, &length)) return 4;
    for (int theta = thetas - 1; theta >= 0; --theta) {
        for (int k = 0; k < block_lines; ++k)
            if (!next_line(text, (size_t)size, &at, &length)) return 4;
        double s = sin(theta * pi / 180);
        for (int phi = 0; phi < phis; ++phi) {
            const char* line = next_line(text, (size_t)size, &at, &length);
            if (!line) return 4;
            char field[11] = {0};
            if (length > 25) memcpy(field, line + 25, length - 25 < 10 ? length - 25 : 10);
            for (char* c = field; *c; ++c)
                if (*c == ',') *c = '.';
            double g = strtod(field, NULL);
            weight[phi][theta] = s * pow(10, g / 10) * square_degree;
        }
    }
    for (int alpha = 0; alpha <= 90; alpha += 5) {
        double sky = region(0, 90, 0, alpha + 90) + region(270, 360, 0, alpha + 90) +
                     region(90, 270, 0, 90 - alpha);
        double earth = region(0, 90, alpha + 90, 180) + region(270, 360, alpha + 90, 180) +
                       region(90, 270, 90 - alpha, 180);
        printf("%2d %.17g %.17g\n", alpha, sky, earth);
    }
    free(text);
    return 0;
}
