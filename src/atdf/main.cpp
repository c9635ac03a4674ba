/*
 * Passes the arguments after the program name to the converter, whose result becomes the exit
 * code.
 */
#include "atdf/converter.h"

#include <iostream>

int main(int argc, char* argv[])
{
    return kestrane::atdf::runConverter(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
