#pragma once
// The cut-in files "%03d.fvt" and the readable list they are written from.
//
// List (UTF-8), one cut-in per line, '#' starts a comment:
//   unchecked                  the list may break the rules below (for test fixtures)
//   cutin id=12 face=3 kind=0 voice=120 text="やあ<BR>元気？" reading="やあ げんき"
// id names the file; face (FACE%03d.bmp) and voice (VO%04d.wav) default to -1 (none), kind to
// 0; text, in the message window's format with its tags, defaults to none; reading is the kana
// the voice speaks (kept for the voice generator, not written to the file); length=N writes
// that text length instead of the text's own (a fixture for the reader).
//
// Unless `unchecked`, the writer refuses a negative or repeated id, a text over 2047 bytes
// (what the window keeps), a malformed <WAIT or <FC# tag and the tags <NAME> and <TAGE>, which
// stop the window.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace comic {

struct CutIn {
    std::int32_t id = 0;
    std::int16_t face = -1;
    std::uint8_t kind = 0;
    std::int16_t voice = -1;
    std::string text;     // cp932
    std::string reading;  // UTF-8
    std::optional<std::int16_t> length;  // written instead of the text's length
};

struct CutInList {
    bool unchecked = false;
    std::vector<CutIn> cutIns;
};

// Throws SourceError.
CutInList ParseCutIns(std::string_view source);
// Every rule the list breaks; empty when it is fine.
std::vector<std::string> CheckCutIns(const CutInList& list);
// The file name of a cut-in: "%03d.fvt".
std::string FvtFileName(std::int32_t id);
// The bytes of one file; throws FormatError for a text over 32767 bytes.
std::vector<std::uint8_t> EncodeFvt(const CutIn& cutIn);
// One file back into a cut-in with the given id; throws FormatError for a wrong signature, a
// cut file, bytes after the text or text bytes the list cannot give back.
CutIn DecodeFvt(std::int32_t id, const std::vector<std::uint8_t>& bytes);
// The list's source; `unchecked` exactly when the checks refuse it.
std::string FormatCutIns(const CutInList& list);

// Source to files (name, bytes) in list order: parse, check (unless unchecked), encode.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> WriteCutIns(std::string_view source);

}  // namespace comic
