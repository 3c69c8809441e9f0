// The build settings page's rules, apart from its window: what each media
// type does to the size and compress boxes, and which preview picture a
// setup style shows.
#pragma once

#include <string>
#include <vector>

namespace kv::pages {

struct MediaRow {
    const char* name;      // the list item and the value stored in BUILD 1
    bool sizeEnabled;      // the size box can be edited
    const char* sizeText;  // put into the size box when the type is chosen
    bool compressEnabled;
    bool compressChecked;  // the compress box's tick when the type is chosen
};

constexpr int kMediaTypes = 5;
// In list order: "Single Image", "Package", "CD-ROM", "DVD", "Custom".
extern const MediaRow kMediaRows[kMediaTypes];

// The row of a stored media type; "Package" for an empty or unknown one.
int mediaIndex(const std::string& mediaType);

constexpr int kStyles = 4;
extern const char* const kStyleNames[kStyles];

// The preview picture of a style: 287 for the two Windows 2000 styles (and
// any text that is not one of the four), 288 for the compact style, 289
// for "Silent Install".
int stylePicture(const std::string& style);

// The welcome designer's projects in `installFolder` (its "<name>.wel"
// files), by name without ".wel", sorted: the choices of "Include
// Glimwright"'s welcome project.
std::vector<std::string> welcomeProjects(const std::string& installFolder);

}  // namespace kv::pages
