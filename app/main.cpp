// tervala: the G/T calculator in its desktop window.
#include "calculator/calculator.h"
#include "host/desktop.h"

int main() {
    tervala::calculator calculator;
    return tervala::run_desktop_program(calculator);
}
