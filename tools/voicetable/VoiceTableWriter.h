#pragma once
// The character voice table "char_sel_vo_tbl.bin" as the game reads it: the signature
// "VANT_VO_TBL_0100", the character count, then per character its reference and own voice
// numbers, per character its decide list, and per pair of characters a pair list; little-endian
// and packed, every count a byte and every number a signed 16-bit value.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace voicetable {

inline constexpr char kSignature[] = "VANT_VO_TBL_0100";
inline constexpr std::size_t kSignatureSize = 16;
inline constexpr int kMaxCount = 255;
inline constexpr int kMaxVoiceNumber = 9999;  // the sound is "SEL%04d.wav"

// One character. A value of a list names select voice (value % 100) of the character whose
// voices are used: the borrowed one's when `borrows` >= 0, else the character's own.
struct Character {
    int borrows = -1;                      // >= 0: uses that character's voices and lists
    std::vector<int> voices;               // own select voice numbers (only when not borrowing)
    std::vector<int> decide;               // lines of an ordinary decision
    std::vector<std::vector<int>> pairs;   // pairs[j]: lines when the other player chose j;
                                           // missing lists at the end are empty
};

struct Table {
    std::vector<Character> characters;
};

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file bytes. Throws FormatError only for what the format cannot hold (a count above 255,
// a number outside the signed 16-bit range, voices of a borrowing character, more pair lists
// than characters).
std::vector<std::uint8_t> Encode(const Table& table);

// The game's rules, which it would otherwise find only when a voice is chosen: a borrowed
// character exists and has voices of its own (references go one level only), voice numbers
// 0..9999, every decide value names a voice of the owner, every pair value is negative (no pair
// voice) or names one. Lists of borrowing characters are never used and only need to fit.
// Every breach as a message naming the character; empty = fine.
std::vector<std::string> Validate(const Table& table);

}  // namespace voicetable
