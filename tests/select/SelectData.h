#pragma once
// The selection scene's files, made small for the tests and the benchmark and written below
// <root>/Vant_Data: the menu, story, course and character-selection anime files with every
// anime and pattern the menus play (each pattern that has to lead on leads on, every other
// one repeats itself), the preview model, the background and pad pictures, a font, the voice
// table with its voices, and a formation file.
#include <string>
#include <vector>

#include "AnimeSource.h"
#include "VoiceTableWriter.h"

// Characters 0..9 with two voices each (0 borrows 1's); voice numbers 10 × c + j.
voicetable::Table DefaultVoiceTable();

struct SelectDataOptions {
    voicetable::Table voices = DefaultVoiceTable();
    // Voice numbers whose sound file is left out.
    std::vector<int> missingVoices;
    // Frames of every voice.
    int voiceFrames = 6;
};

void WriteSelectData(const std::string& root, const SelectDataOptions& options = {});
