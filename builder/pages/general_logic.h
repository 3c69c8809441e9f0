// The general information page's rules, apart from its window: how the
// default destination follows the application name and the company while
// they are typed, when a destination is acceptable, and which of the
// package's files the executable list offers.
#pragma once

#include <string>

namespace kv::pages {

// Typing the application name: "<Program Files>\" + the page's own company
// text + "\" + the name.
std::string destinationForName(const std::string& pageCompany, const std::string& name);

// Typing the company: the part between the first and the second backslash
// becomes `company`; the parts around it stay. A destination with fewer
// than two backslashes keeps all its text and gets the company as its
// second part, followed by a backslash, so the next keystroke finds the
// two backslashes again instead of appending once more:
//     "<Program Files>"        -> "<Program Files>\<company>\"
//     "<Program Files>\"       -> "<Program Files>\<company>\"
//     "<Program Files>\App"    -> "<Program Files>\<company>\App"
std::string destinationForCompany(const std::string& destination, const std::string& company);

// A destination must name a directory specifier: it holds both '<' and '>'.
bool hasDirectorySpecifier(const std::string& destination);

// The executable list offers a package file whose name contains "exe" or
// "EXE" anywhere.
bool offeredAsExecutable(const std::string& fileName);

}  // namespace kv::pages
