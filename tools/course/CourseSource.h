#pragma once
// The readable source of the course files: one JSON document per layout that serves one or more
// map numbers, each map free to replace whole lists (music, check points, triggers, ...) and to
// add objects to named rails. data/courses/README.md describes the keys. Rails refer to models
// by their id, to other rails by label or index; a run of rails may be repeated; a rail without
// links continues the lanes of the rail before it.
#include <string>
#include <string_view>
#include <vector>

#include "CourseFile.h"

namespace course {

struct Compiled {
    Course course;
    std::vector<std::string> railLabels;  // one per rail, "" for a rail without a label
    std::vector<float> jointSpacing;      // per model, for PlaceRails
};

// The map numbers the source serves, ascending.
std::vector<int> SourceMaps(std::string_view json);

// The course of `map`. Throws FormatError naming the place of the first problem (an unknown
// key, a missing model or rail, a map the source does not serve, a text cp932 cannot hold).
// The result is not validated: run Validate on it.
Compiled CompileSource(std::string_view json, int map);
Compiled CompileSourceFile(const std::string& path, int map);

// The index of the rail with `label`; -1 when none has it.
int FindRail(const Compiled& compiled, const std::string& label);

}  // namespace course
