#include <cstdio>

// Replaced by the runtime start-up once the host lands.
int main() {
    std::fputs("tervala: the program host is not built yet\n", stderr);
    return 1;
}
