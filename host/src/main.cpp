/*
 * Hands control to orvi::run and exits with status 0 once it returns.
 */
#include "app/run.h"

int main() { orvi::run(); }
