#pragma once
// The readable source of the voice table, a JSON document with one object per character in
// character order:
//   { "characters": [
//       { "name": "...", "voices": [10, 11], "decide": [0], "pairs": { "1": [1] } },
//       { "name": "...", "borrows": 0, "decide": [1] } ] }
// "name" and a top-level "comment" are notes for the reader and not written. "voices" are the
// character's own select voice numbers (SEL%04d.wav); "borrows" uses another character's voices
// and lists instead. "decide" and the lists of "pairs" (keyed by the other player's character)
// hold values whose remainder by 100 names a select voice; a negative pair value means no pair
// voice. Every key may be left out; an unknown key is an error.
#include <string_view>

#include "VoiceTableWriter.h"

namespace voicetable {

// Throws FormatError naming the place of the first problem.
Table ParseJson(std::string_view utf8);

}  // namespace voicetable
