/*
 * Passes the arguments and standard streams on; RunCommandLine's result becomes the exit status.
 */
#include "app/Cli.h"

#include <iostream>

int main(int argc, char** argv) { return app::RunCommandLine(argc, argv, std::cout, std::cerr); }
