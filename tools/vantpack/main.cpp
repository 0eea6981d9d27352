// vantpack build <folder> <pack> [--password-file F] [--compress]
// vantpack list <pack> [--password-file F]
// vantpack extract <pack> <outdir> [--password-file F]
#include <iostream>

#include "PackTool.h"

int main(int argc, char** argv) {
    return VantPack::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
