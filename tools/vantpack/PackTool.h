#pragma once
// The vantpack commands: build a pack from a folder, list one, extract one.
#include <iosfwd>
#include <string>
#include <vector>

namespace VantPack {

// Runs one command line (without the program name); returns the exit code: 0 done,
// 1 failed, 2 bad usage. The password is taken from --password-file, else the environment
// variable VANT_PACK_PASSWORD, else the built-in default; it is never printed.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace VantPack
