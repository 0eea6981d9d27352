#pragma once
// The "voice" step: a line of kana spoken by espeak-ng's Japanese voice into a WAVE file the
// game's Wave plug-in plays (mono, 16-bit PCM at espeak-ng's own rate), the same bytes on every
// build.
//
// Who speaks comes from the speaker table (data/voices/speakers.json):
//   { "speakers": { "haruka": {"name": "ハルカ", "face": 0, "variant": "f3", "pitch": 62,
//                              "speed": 165}, ... } }
// "pitch" is espeak-ng's -p (0 .. 99), "speed" its -s (words a minute, 80 .. 450), "variant" an
// espeak-ng voice variant added to "ja" (-v ja+f3; none: plain -v ja), "face" the face picture
// (FACE%03d.bmp) a cut-in shows for this speaker (-1 or absent: none).
//
// A manifest entry says what is spoken, in one of three ways:
//   {"make": "voice", "speaker": "haruka", "text": "まけません！"}
//   {"make": "voice", "source": "comic/001.cutins.txt", "voice": 3}
//       the reading of the cut-in with voice=3 in a cut-in list (tools/comic/CutInList.h); the
//       speaker is the one whose "face" the cut-in shows, unless the entry names a "speaker"
//   {"make": "voice", "source": "voices/select.txt", "voice": 12}
//       the line with id=12 of a voice list, one line a voice ('#' starts a comment):
//         voice id=12 speaker=haruka reading="よろしく おねがいします！"
// Optional keys: "speakers" (another speaker table, relative to data/), "peak" (the loudest
// sample as a share of full scale, default 0.7; effects stay below 0.75 so that the mixer's
// limiter leaves them alone).
//
// espeak-ng's Japanese voice reads kana only: a kanji comes out as "Chinese letter", and a small
// kana or long-vowel mark with no kana before it as "Japanese letter". So a text may hold only
// hiragana, katakana, the long-vowel mark and small kana after a kana, the marks 、。！？…「」
// and spaces; anything else is refused before espeak-ng runs.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Types.h"
#include "Manifest.h"

namespace DataGen {

struct Speaker {
    std::string id;       // the key in the table
    std::string name;     // for people reading the table
    int face = -1;        // FACE%03d.bmp of this speaker's cut-ins; -1 none
    std::string variant;  // espeak-ng voice variant, "" for the plain voice
    int pitch = 50;       // espeak-ng -p
    int speed = 175;      // espeak-ng -s
};

using SpeakerTable = std::map<std::string, Speaker>;

// Parses a speaker table; throws std::runtime_error naming the speaker and key at fault.
SpeakerTable ParseSpeakers(std::string_view json);

// What a voice says and who says it.
struct VoiceLine {
    std::string speaker;  // a key of the speaker table; "" when the source does not say
    int face = -1;        // the cut-in's face (cut-in lists only)
    std::string reading;  // UTF-8 kana
};

// The line `voice` of a cut-in list or voice list source (told apart by their statements);
// throws std::runtime_error when the source has no such line or gives it two readings.
VoiceLine FindVoiceLine(std::string_view source, int voice);

// Throws std::runtime_error, naming the first character espeak-ng's Japanese voice would not
// read as kana, when the text holds one; also for an empty text.
void CheckSpeakableKana(std::string_view text);

// The WAVE file of `kana` spoken by `speaker`, its loudest sample at `peak` of full scale.
// Throws std::runtime_error for a text CheckSpeakableKana refuses, when espeak-ng cannot be run
// or complains, or when it gives no sound.
std::vector<u8> SpeakKana(const Speaker& speaker, std::string_view kana, f32 peak);

// The step itself.
std::vector<u8> MakeVoice(const Entry& entry);

}  // namespace DataGen
