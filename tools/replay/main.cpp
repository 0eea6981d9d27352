// vantreplay: a race replay file as text and back, through the game's own reader and writer.
//   vantreplay totext <Replay_*.dat> <out.txt>   ("-" writes to the standard output)
//   vantreplay todat <replay.txt> <Replay_*.dat>
// A .dat file is replaced only once the new one is completely written.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ReplayText.h"

namespace {

int Usage() {
    std::cerr << "usage: vantreplay totext <Replay.dat> <out.txt|->\n"
                 "       vantreplay todat <replay.txt> <Replay.dat>\n";
    // Status 2 marks a wrong command line; a conversion that was started and failed returns 1.
    return 2;
}

// Reads the whole file into memory, decodes it and formats it before the output is opened, so a
// replay that does not decode leaves an existing text file untouched.
int ToText(const std::string& in, const std::string& out) {
    std::ifstream file(in, std::ios::binary);
    if (!file) {
        std::cerr << "vantreplay: cannot read " << in << "\n";
        return 1;
    }
    const std::vector<u8> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    cReplayFile replay;
    const char* why = nullptr;
    if (!DecodeReplay(bytes.data(), bytes.size(), false, 0, &replay, &why)) {
        std::cerr << in << ": " << why << "\n";
        return 1;
    }
    const std::string text = replaytext::ToText(replay);
    // Messages go to the error stream, so the standard output carries nothing but the replay text.
    if (out == "-") {
        std::cout << text;
        return 0;
    }
    std::ofstream target(out, std::ios::binary | std::ios::trunc);
    target << text;
    // Closing flushes the buffer, so the test below also catches a write that fails at the very
    // end, such as on a full disk.
    target.close();
    if (!target) {
        std::cerr << "vantreplay: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}

// Parsing finishes before WriteReplayFile is called, so a mistake in the text never reaches the
// output path. An empty input file simply becomes empty text, which FromText refuses for its
// missing lines.
int ToDat(const std::string& in, const std::string& out) {
    std::ifstream file(in, std::ios::binary);
    if (!file) {
        std::cerr << "vantreplay: cannot read " << in << "\n";
        return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    try {
        const cReplayFile replay = replaytext::FromText(text.str());
        if (!WriteReplayFile(out.c_str(), replay.m_nTrainCount, replay.m_nFormation, replay.m_Events)) {
            std::cerr << "vantreplay: cannot write " << out << "\n";
            return 1;
        }
    } catch (const replaytext::FormatError& e) {
        std::cerr << in << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The program name, the command and two paths make four.
    if (argc != 4) {
        return Usage();
    }
    const std::string command = argv[1];
    if (command == "totext") {
        return ToText(argv[2], argv[3]);
    }
    if (command == "todat") {
        return ToDat(argv[2], argv[3]);
    }
    return Usage();
}
