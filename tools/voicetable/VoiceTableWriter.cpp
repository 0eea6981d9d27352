/*
 * Writes a voice table as bytes and checks its references. Encode lays the table out in passes
 * over all characters: first voices or a borrowed index, then the decide lists, then a full square
 * of pair lists. A reader has to follow the same order, since the lists carry just their length
 * and no label. Encode throws for what the layout cannot hold; Validate gathers values that fit
 * but point nowhere.
 */
#include "VoiceTableWriter.h"

namespace voicetable {

namespace {

// Appends to a vector it does not own, which must outlive it. The `what` argument is used solely
// in error messages.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : m_Out(out) {}

    void Count(std::size_t n, const std::string& what) {
        if (n > std::size_t(kMaxCount)) {
            throw FormatError(what + ": " + std::to_string(n) + " does not fit a count byte");
        }
        m_Out.push_back(std::uint8_t(n));
    }

    // Low byte first: 300 is 0x012C and becomes 2C 01, and -2 becomes FE FF.
    void S16(int v, const std::string& what) {
        if (v < -0x8000 || v > 0x7FFF) {
            throw FormatError(what + ": " + std::to_string(v) + " does not fit 16 bits");
        }
        m_Out.push_back(std::uint8_t(v));
        m_Out.push_back(std::uint8_t(unsigned(v) >> 8));
    }

    void List(const std::vector<int>& values, const std::string& what) {
        Count(values.size(), what);
        for (int v : values) {
            S16(v, what);
        }
    }

private:
    std::vector<std::uint8_t>& m_Out;
};

std::string Who(std::size_t i) { return "character " + std::to_string(i); }

// The remainder keeps the sign of the value: 205 gives 5 and -1 gives -1.
int VoiceIndex(int value) { return value % 100; }  // truncating, as the game takes it

}  // namespace

std::vector<std::uint8_t> Encode(const Table& table) {
    std::vector<std::uint8_t> out(kSignature, kSignature + kSignatureSize);
    ByteWriter w(out);
    const std::size_t n = table.characters.size();
    w.Count(n, "characters");
    for (std::size_t i = 0; i < n; ++i) {
        const Character& c = table.characters[i];
        if (c.borrows >= 0) {
            if (!c.voices.empty()) throw FormatError(Who(i) + ": a borrowing character has no voices of its own");
            w.S16(c.borrows, Who(i) + " borrows");
            // A borrower gets no voice list, not even an empty one; the index takes its place.
            continue;
        }
        // The -1 sits where a borrower has its index, which tells a reader that a voice list
        // follows.
        w.S16(-1, Who(i));
        w.List(c.voices, Who(i) + " voices");
    }
    for (std::size_t i = 0; i < n; ++i) {
        w.List(table.characters[i].decide, Who(i) + " decide");
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Character& c = table.characters[i];
        // The loop below stops at n, so surplus lists would otherwise vanish without a word.
        if (c.pairs.size() > n) throw FormatError(Who(i) + ": more pair lists than characters");
        for (std::size_t j = 0; j < n; ++j) {
            static const std::vector<int> kEmpty;
            // Missing lists are written as a zero count, so the square is always complete: three
            // characters give nine lists, and the position alone tells whose pair it is.
            w.List(j < c.pairs.size() ? c.pairs[j] : kEmpty, Who(i) + " pair " + std::to_string(j));
        }
    }
    return out;
}

std::vector<std::string> Validate(const Table& table) {
    std::vector<std::string> errors;
    const std::size_t n = table.characters.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Character& c = table.characters[i];
        for (int number : c.voices) {
            if (number < 0 || number > kMaxVoiceNumber) {
                errors.push_back(Who(i) + ": voice number " + std::to_string(number) + " is not 0 to 9999");
            }
        }
        if (c.borrows >= 0) {
            // Tested first because the next condition indexes the table with this number. That
            // condition also catches a character that borrows from itself.
            if (std::size_t(c.borrows) >= n) {
                errors.push_back(Who(i) + ": borrows from a character that does not exist");
            } else if (table.characters[std::size_t(c.borrows)].borrows >= 0) {
                errors.push_back(Who(i) + ": borrows from a character that borrows as well (references go one level only)");
            }
            continue;  // its own lists are never used
        }
        const int voices = int(c.voices.size());
        for (int v : c.decide) {
            // With two voices, 101 gives index 1 and passes, while 102 gives 2 and is reported. A
            // negative index is an error here, unlike in the pair lists below, where it stands for
            // no voice.
            if (VoiceIndex(v) < 0 || VoiceIndex(v) >= voices) {
                errors.push_back(Who(i) + ": decide value " + std::to_string(v) + " names no voice");
            }
        }
        for (std::size_t j = 0; j < c.pairs.size(); ++j) {
            for (int v : c.pairs[j]) {
                if (VoiceIndex(v) >= voices) {
                    errors.push_back(Who(i) + ": pair " + std::to_string(j) + " value " + std::to_string(v) +
                                     " names no voice");
                }
            }
        }
    }
    return errors;
}

}  // namespace voicetable
