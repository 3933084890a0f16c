#include "lib.hpp"

// The program takes no command line.
int main() { return app_lib::run(); }
