// Inside the project model: each section's keys as one table of fields, so
// that a key's name, its record field, the buffer each reader gives it and the
// way the builder writes it are stated once and shared by load and save.
// The row order of a table is the order in which the builder writes the keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/profile.h"
#include "common/project.h"
#include "common/text.h"

namespace kv::project::fields {

// How save writes a key.
enum class Write : std::uint8_t {
    Text,          // the value as it stands
    Flag,          // "1" when the value is "1", else "0"
    AppInfoField,  // cut to the general information page's 60-character field
    SimNao,        // "SIM" when the value is "SIM", else "NAO"
    Fixed,         // always the row's fixed text
    Never,         // not written by the section's save
    TextIfSet,     // the value as it stands, but an empty value only over one the file holds
                   // (a key added later: projects that never set it keep their bytes)
};

// Every engine carries these tables: a row is 16 bytes, its buffer sizes
// one byte each. Every buffer of the format is below 256 characters; the
// byte 0 stands for the whole value (std::string::npos), as no reader has an
// empty buffer.
template <class Rec>
struct Field {
    const char* key;           // the key, or the prefix of a numbered key (prefix + index)
    std::string Rec::*member;  // nullptr: a key only written, with `fixed`
    const char* fixed;         // Write::Fixed: the text; nullptr writes ""
    std::uint8_t builderSize;  // buffer of the builder and the package build
    std::uint8_t engineSize;   // buffer of the setup engines and the update client
    Write write;
};

// Not constexpr: a table row with a buffer that fits in no byte stops the
// table's compile-time initialisation, and so the build.
std::uint8_t bufferTooLargeForAFieldTable();
constexpr std::uint8_t bufferSize(std::size_t n) {
    if (n == std::string::npos) return 0;
    return n > 0 && n <= 255 ? static_cast<std::uint8_t>(n) : bufferTooLargeForAFieldTable();
}

template <class Rec>
constexpr Field<Rec> text(const char* key, std::string Rec::*member, std::size_t builderSize = kValueSize,
                          std::size_t engineSize = kValueSize, Write write = Write::Text) {
    return {key, member, nullptr, bufferSize(builderSize), bufferSize(engineSize), write};
}
template <class Rec>
constexpr Field<Rec> fixed(const char* key, const char* value) {
    return {key, nullptr, value, 0, 0, Write::Fixed};
}

inline std::size_t bufferOf(std::uint8_t builderSize, std::uint8_t engineSize, Reader r) {
    const std::uint8_t size = r == Reader::Builder ? builderSize : engineSize;
    return size == 0 ? std::string::npos : size;
}

template <class Rec>
std::string written(const Field<Rec>& f, const Rec& rec) {
    switch (f.write) {
        case Write::Text:
        case Write::TextIfSet: return rec.*f.member;
        case Write::Flag: return flagText(isOn(rec.*f.member));
        case Write::AppInfoField: return str::cutToBuffer(rec.*f.member, kAppInfoFieldSize);
        case Write::SimNao: return rec.*f.member == "SIM" ? "SIM" : "NAO";
        case Write::Fixed:
        case Write::Never: break;
    }
    return f.fixed ? f.fixed : "";
}

// Single-value sections.
template <class Rec, std::size_t N>
void load(const profile::Document& d, const char* section, const Field<Rec> (&table)[N], Rec& rec, Reader r) {
    for (const auto& f : table)
        if (f.member) rec.*f.member = d.get(section, f.key, bufferOf(f.builderSize, f.engineSize, r));
}

template <class Rec, std::size_t N>
void save(profile::Document& d, const char* section, const Field<Rec> (&table)[N], const Rec& rec) {
    for (const auto& f : table) {
        if (f.write == Write::Never) continue;
        const std::string value = written(f, rec);
        if (f.write == Write::TextIfSet && value.empty() && d.get(section, f.key).empty()) continue;
        d.set(section, f.key, value);
    }
}

// List sections: TOTAL and the keys <prefix><i> from 0.
inline std::string numbered(const char* prefix, std::size_t i) { return prefix + str::decimal(i); }

// TOTAL as a count of entries to read: no less than 0, no more than `cap`.
inline int readTotal(const profile::Document& d, const char* section, int cap) {
    long n = number(d.get(section, kTotal, kValueSize));
    if (n < 0) return 0;
    return n > cap ? cap : static_cast<int>(n);
}

inline void writeTotal(profile::Document& d, const char* section, std::size_t n) {
    d.set(section, kTotal, str::decimal(n));
}

// Reads exactly TOTAL entries (at most `cap`).
template <class Rec, std::size_t N>
void loadList(const profile::Document& d, const char* section, const Field<Rec> (&table)[N], int cap, Reader r,
              std::vector<Rec>& out) {
    out.assign(static_cast<std::size_t>(readTotal(d, section, cap)), Rec());
    for (std::size_t i = 0; i < out.size(); ++i)
        for (const auto& f : table)
            if (f.member)
                out[i].*f.member = d.get(section, numbered(f.key, i), bufferOf(f.builderSize, f.engineSize, r));
}

// The entries' keys, entry by entry in table order; TOTAL is the caller's.
template <class Rec, std::size_t N>
void saveEntries(profile::Document& d, const char* section, const Field<Rec> (&table)[N],
                 const std::vector<Rec>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (const auto& f : table)
            if (f.write != Write::Never) d.set(section, numbered(f.key, i), written(f, entries[i]));
}

}  // namespace kv::project::fields
