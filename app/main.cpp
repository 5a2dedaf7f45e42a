#include "calculator/calculator_main.h"
#include "host/runtime_startup.h"

int main(int argc, char** argv) {
    return tervala::runtime_startup(argc, argv, &tervala::calculator_main);
}
