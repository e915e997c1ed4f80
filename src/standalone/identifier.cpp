/*
 * Decides which characters may start or continue an identifier and which are emoji, and brings
 * UTF-8 text to Unicode's NFC form. The character tests settle ASCII by comparison and look up the
 * rest by binary search in sorted range tables. Normalizing first runs a quick scan that lets text
 * already in NFC be copied as it is. Other text is decoded to code points, fully decomposed, has
 * its combining marks sorted, is composed and then encoded again; each of these steps relies on
 * the one before.
 */
#include "standalone/identifier.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "standalone/utf8.hpp"

namespace corresponds::standalone {
// A namespace of its own keeps these names apart from other sources' in a
// unity build.
namespace identifier_data {
namespace {

// Both ends are inclusive, as range_holding compares them.
struct CodePointRange {
    char32_t first, last;
};
struct ClassRange {
    char32_t first, last;
    uint8_t combining_class;
};
// A slice of kDecompositionPool: `length` code points from index `start`.
struct Decomposition {
    char32_t code;
    uint16_t start;
    uint8_t length;
};
struct Composition {
    char32_t first, second, composite;
};

#include "standalone/identifier_tables.inc"

// Hangul syllables are composed of jamo by arithmetic.
constexpr char32_t kSyllableBase = 0xAC00, kLeadBase = 0x1100, kVowelBase = 0x1161,
                   kTrailBase = 0x11A7;
// The 28 trails include "no trail" as number 0, which is why kTrailBase lies one before the first
// real trailing jamo, U+11A8.
constexpr char32_t kLeadCount = 19, kVowelCount = 21, kTrailCount = 28;
constexpr char32_t kSyllablesPerLead = kVowelCount * kTrailCount;
constexpr char32_t kSyllableCount = kLeadCount * kSyllablesPerLead;

// No character below U+0300 has a combining class or fails the quick check.
constexpr char32_t kFirstCombining = 0x300;

// The table must be sorted and free of overlaps. The search looks only at range ends, so a
// character in a gap lands on the range after it: with 10-20 and 30-40, 25 finds 30-40, and the
// check of `first` turns that into null.
template <typename Entry, size_t N>
const Entry* range_holding(const Entry (&table)[N], char32_t c) {
    // The first range that ends at or after `c`.
    const Entry* entry =
        std::lower_bound(std::begin(table), std::end(table), c,
                         [](const Entry& range, char32_t value) { return range.last < value; });
    return entry != std::end(table) && entry->first <= c ? entry : nullptr;
}

uint8_t combining_class(char32_t c) {
    if (c < kFirstCombining) return 0;
    const ClassRange* range = range_holding(kCombiningClasses, c);
    return range ? range->combining_class : 0;
}

// U+D55C has index 10588: lead 10588 / 588 = 18, vowel 4 / 28 = 0, trail 10588 % 28 = 4, giving
// U+1112 U+1161 U+11AB.
void append_decomposition(std::vector<char32_t>& out, char32_t c) {
    if (c >= kSyllableBase && c < kSyllableBase + kSyllableCount) {
        const char32_t index = c - kSyllableBase;
        out.push_back(kLeadBase + index / kSyllablesPerLead);
        out.push_back(kVowelBase + index % kSyllablesPerLead / kTrailCount);
        if (index % kTrailCount != 0) out.push_back(kTrailBase + index % kTrailCount);
        return;
    }
    const Decomposition* entry = std::lower_bound(
        std::begin(kDecompositions), std::end(kDecompositions), c,
        [](const Decomposition& item, char32_t value) { return item.code < value; });
    if (entry == std::end(kDecompositions) || entry->code != c) {
        out.push_back(c);
        return;
    }
    // The slice is appended without being looked up again, so the pool has to hold full
    // decompositions, not single steps.
    out.insert(out.end(), kDecompositionPool + entry->start,
               kDecompositionPool + entry->start + entry->length);
}

// The primary composite of the pair, or 0.
char32_t composite_of(char32_t first, char32_t second) {
    // Lead and vowel give a syllable without a trail: U+1112 U+1161 becomes 0xAC00 + (18 * 21 + 0)
    // * 28 = U+D558.
    if (first >= kLeadBase && first < kLeadBase + kLeadCount && second >= kVowelBase &&
        second < kVowelBase + kVowelCount) {
        return kSyllableBase +
               ((first - kLeadBase) * kVowelCount + (second - kVowelBase)) * kTrailCount;
    }
    // Only a syllable that has no trail yet, a multiple of 28 from the base, can take one. The
    // strict comparison keeps out kTrailBase itself, which stands for no trail.
    if (first >= kSyllableBase && first < kSyllableBase + kSyllableCount &&
        (first - kSyllableBase) % kTrailCount == 0 && second > kTrailBase &&
        second < kTrailBase + kTrailCount) {
        return first + (second - kTrailBase);
    }
    // The comparison must match the table's order, by first character and then by second.
    const Composition* entry = std::lower_bound(
        std::begin(kCompositions), std::end(kCompositions), std::pair{first, second},
        [](const Composition& item, std::pair<char32_t, char32_t> pair) {
            return item.first != pair.first ? item.first < pair.first : item.second < pair.second;
        });
    if (entry == std::end(kCompositions) || entry->first != first || entry->second != second)
        return 0;
    return entry->composite;
}

// Sorts each run of characters with a nonzero combining class by class,
// keeping the order of equal classes.
void order_canonically(std::vector<char32_t>& text) {
    // Characters of class 0 are never moved and bound each run, so marks stay with the character
    // they follow.
    for (auto run = text.begin(); run != text.end();) {
        if (combining_class(*run) == 0) {
            ++run;
            continue;
        }
        const auto end =
            std::find_if(run, text.end(), [](char32_t c) { return combining_class(c) == 0; });
        if (end - run > 1) {
            std::stable_sort(run, end, [](char32_t a, char32_t b) {
                return combining_class(a) < combining_class(b);
            });
        }
        run = end;
    }
}

// Composes each starter with the characters after it that it is not blocked
// from, in place.
void compose(std::vector<char32_t>& text) {
    if (text.empty()) return;
    size_t starter = 0;
    // The class of the last character kept after the starter; 0 right after
    // it, above every class when there is no starter yet.
    int last_class = combining_class(text[0]) == 0 ? 0 : 256;
    size_t kept = 1;
    for (size_t i = 1; i < text.size(); ++i) {
        const char32_t c = text[i];
        const int c_class = combining_class(c);
        // Right after the starter anything may combine, even another starter, as jamo do. Past a
        // kept mark only a higher class may: an equal one is blocked, and so is class 0.
        const bool reachable = last_class == 0 || last_class < c_class;
        const char32_t composite = reachable ? composite_of(text[starter], c) : 0;
        if (composite != 0) {
            text[starter] = composite;
            // A character absorbed into the starter leaves last_class alone, so it blocks nothing
            // after it. In e, U+0323, U+0302 the first mark gives U+1EB9 and the second then
            // U+1EC7.
            continue;
        }
        if (c_class == 0) starter = kept;
        last_class = c_class;
        // `kept` never passes `i`, so writing here cannot overwrite a character still to be read.
        text[kept++] = c;
    }
    text.resize(kept);
}

}  // namespace
}  // namespace identifier_data

using namespace identifier_data;

// `_` is not a start here though is_xid_continue accepts it; a caller that allows a leading
// underscore must test for it.
bool is_xid_start(char32_t c) {
    if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    return range_holding(kXidStart, c) != nullptr;
}

bool is_xid_continue(char32_t c) {
    if (c < 0x80) {
        return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
               c == U'_';
    }
    return range_holding(kXidContinue, c) != nullptr;
}

// Unicode counts the digits, `#` and `*` as emoji too; the lower bound leaves them out.
bool is_emoji(char32_t c) { return c >= 0x80 && range_holding(kEmoji, c) != nullptr; }

// True means the text can be kept unchanged. False only means that it needs the full pass, which
// may still return the same text.
bool is_quick_nfc(std::string_view utf8) {
    size_t offset = 0;
    while (offset < utf8.size() && static_cast<unsigned char>(utf8[offset]) < 0x80) ++offset;
    uint8_t last_class = 0;
    while (offset < utf8.size()) {
        const Utf8Char decoded = decode_utf8(utf8, offset);
        offset += decoded.length;
        if (!decoded.valid) return false;
        if (decoded.value < kFirstCombining) {
            last_class = 0;
            continue;
        }
        if (range_holding(kNotQuickNfc, decoded.value)) return false;
        const uint8_t c_class = combining_class(decoded.value);
        // Marks must not fall in class within a run: 220 then 230 passes, 230 then 220 needs
        // sorting. Class 0 starts a new run.
        if (c_class != 0 && last_class > c_class) return false;
        last_class = c_class;
    }
    return true;
}

std::string to_nfc(std::string_view utf8) {
    if (is_quick_nfc(utf8)) return std::string(utf8);
    std::vector<char32_t> text;
    text.reserve(utf8.size());
    for (size_t offset = 0; offset < utf8.size();) {
        const Utf8Char decoded = decode_utf8(utf8, offset);
        offset += decoded.length;
        append_decomposition(text, decoded.value);
    }
    // Sorting must come before composing, since compose judges blocking by the last kept class
    // alone.
    order_canonically(text);
    compose(text);
    std::string out;
    out.reserve(utf8.size());
    for (const char32_t c : text) append_utf8(out, c);
    return out;
}

}  // namespace corresponds::standalone
