#pragma once
// Any course as JSON in the source's own form: every model, rail, start, station, camera path,
// trigger and check point spelled out with its index, rails with their labels when known. A
// dump compiles back (as map 0) into the same course.
#include <string>
#include <vector>

#include "CourseFile.h"
#include "CourseGeometry.h"

namespace course {

// `labels` may be empty (a course read from a file carries none). With `frames` (one per rail,
// from PlaceRails) each rail's comment tells where it starts and where it heads.
std::string DumpJson(const Course& course, const std::vector<std::string>& labels,
                     const std::vector<RailFrame>* frames = nullptr);

}  // namespace course
