/*
 * Works on attributes as ranges of token records: it recognises `corresponds` under its plain
 * paths or a scope's other names, finds it inside nested `cfg_attr`s, and rewrites an item with
 * those `cfg_attr`s opened. The range between an attribute's brackets is its meta item, and a
 * record's `end` is the index after its whole tree, which is how the loops step over groups.
 * cfg_attrs_holding marks which `cfg_attr`s lead to the attribute, and expand_cfg_attrs opens just
 * those, copying the other attributes and the rest of the item to the tape. Nested `cfg_attr`s are
 * walked with explicit stacks rather than recursion. Nothing is kept between calls: the tape and
 * the list of predicates belong to the caller and are appended to.
 */
#include "standalone/attributes.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "standalone/item_scan.hpp"
#include "standalone/view.hpp"

namespace corresponds::standalone {

namespace {

// `::` as rustc's parser reads it: a joint `:` and a `:`.
bool is_path_separator(const TokenBuffer& buffer, uint32_t index, uint32_t end) {
    TokenTree first(buffer, index);
    return index + 1 < end && first.is_punct(':') && first.as_punct().spacing() == Spacing::Joint &&
           TokenTree(buffer, index + 1).is_punct(':');
}

std::pair<char, char> delimiter_chars(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Parenthesis: return {'(', ')'};
        case Delimiter::Bracket: return {'[', ']'};
        case Delimiter::Brace: return {'{', '}'};
        default: return {'\0', '\0'};
    }
}

// Spaces `+`, `=`, `->`, `,` and `;` and leaves other ASCII punctuation tight; a character outside
// ASCII is dropped. An arrow takes two calls: the joint `-` writes ` -`, then `>` sees that `-` at
// the end of the text and writes `> `, so `a->b` becomes `a -> b`.
void append_compact_punct(std::string& out, const Punct& punct) {
    const char32_t ch = punct.as_char();
    const bool joint = punct.spacing() == Spacing::Joint;
    if (ch == '+' || ch == '=' || (ch == '-' && joint)) {
        out.push_back(' ');
        out.push_back(static_cast<char>(ch));
        if (ch != '-') out.push_back(' ');
    } else if (ch == '>' && !out.empty() && out.back() == '-') {
        out.append("> ");
    } else if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
        if (ch == ',' || ch == ';') out.push_back(' ');
    }
}

// Appends the records [begin, end) to the tape, their group ends and texts
// moved to the tape's.
void copy_records(const TokenBuffer& buffer, uint32_t begin, uint32_t end, Tape& tape) {
    const uint32_t shift = static_cast<uint32_t>(tape.records.size());
    for (uint32_t index = begin; index < end; ++index) {
        cr_token record = buffer.at(index);
        // A group's end is an index into the source, so it moves by the same distance as its
        // record. With begin 10 and 4 records already on the tape, a group at 12 ending at 15
        // lands at 6 and ends at 9.
        record.end = record.end - begin + shift;
        const std::string_view text = view(buffer.text(record));
        record.text_offset = static_cast<uint32_t>(tape.text.size());
        tape.text.append(text);
        tape.records.push_back(record);
    }
}

// An inner attribute `#![…]` does not match, as its `!` stands between the `#` and the brackets.
bool is_outer_attribute(const TokenBuffer& buffer, uint32_t at, uint32_t end) {
    return at + 1 < end && TokenTree(buffer, at).is_punct('#') && TokenTree(buffer, at + 1).is_group(Delimiter::Bracket);
}

RecordRange contents(const TokenBuffer& buffer, uint32_t group) { return {group + 1, buffer.at(group).end}; }

}  // namespace

// Where the path that names the attribute ends in the meta item: after
// `corresponds`, `corresponds::corresponds` or `::corresponds::corresponds`,
// or after one of `names` (a path of identifiers without a leading `::`).
std::optional<uint32_t> attribute_path_end(const TokenBuffer& buffer, RecordRange meta, const AttributeNames* names) {
    const uint32_t end = meta.end;
    uint32_t index = meta.begin;
    const bool leading = is_path_separator(buffer, index, end);
    if (leading) index += 2;
    auto name = [&](uint32_t at) { return at < end && TokenTree(buffer, at).is_ident("corresponds"); };
    if (name(index)) {
        ++index;
        // The index is already past the first `corresponds`; the separator takes two records and
        // the second name one, hence 3.
        if (is_path_separator(buffer, index, end) && name(index + 2)) return index + 3;
        // A plain `corresponds` ends here even when more path follows, as in `corresponds::other`;
        // corresponds_meta then refuses it, because neither `=` nor a group comes next.
        // `::corresponds` alone names the crate, not the attribute, and falls through to the
        // refusal below.
        if (!leading) return index;
    }
    if (leading || !names || names->empty()) return std::nullopt;
    std::string path;
    // Grows the path one identifier at a time and stops at the first prefix among the names. For
    // `c::corresponds(…)`, `c` is looked up and missed, then `c::corresponds` is found, and the
    // index returned is that of the group.
    for (index = meta.begin; index < end && TokenTree(buffer, index).is_ident();) {
        path.append(view(TokenTree(buffer, index).as_ident().text()));
        ++index;
        if (names_hold(names, path)) return index;
        if (!is_path_separator(buffer, index, end)) break;
        path.append("::");
        index += 2;
    }
    return std::nullopt;
}

// Three forms are accepted: the bare path, with an empty range; `= value`, with the range after
// the `=` and the flag true; and one delimited group that ends the meta item, with the group's
// contents as the range. Anything after that group makes it no match.
std::optional<CorrespondsArgument> corresponds_meta(const TokenBuffer& buffer, RecordRange meta,
                                                    const AttributeNames* names) {
    const uint32_t end = meta.end;
    const std::optional<uint32_t> after = attribute_path_end(buffer, meta, names);
    if (!after) return std::nullopt;
    const uint32_t index = *after;
    if (index == end) return CorrespondsArgument{index, index, false};
    TokenTree arguments(buffer, index);
    if (arguments.is_punct('=')) return CorrespondsArgument{index + 1, end, true};
    if (!arguments.is_visible_group() || arguments.next_index() != end) return std::nullopt;
    return CorrespondsArgument{index + 1, end, false};
}

std::vector<RecordRange> meta_items(const TokenBuffer& buffer, RecordRange list) {
    std::vector<RecordRange> items;
    uint32_t start = list.begin;
    // The step goes by `end`, so commas inside a group never split an item. The pass at list.end
    // closes the last item. In `a, b(c, d),` the items are `a` and `b(c, d)`: the trailing comma
    // leaves start equal to the end, and empty items are dropped.
    for (uint32_t index = list.begin; index <= list.end; index = index < list.end ? buffer.at(index).end : index + 1) {
        if (index == list.end || TokenTree(buffer, index).is_punct(',')) {
            if (index > start) items.push_back({start, index});
            start = index + 1;
        }
    }
    return items;
}

// The group must end the meta item and hold at least the predicate, its first item. A `cfg_attr`
// with a predicate and no attributes is still accepted, with an empty list.
std::optional<CfgAttr> cfg_attr_of(const TokenBuffer& buffer, RecordRange meta) {
    if (meta.begin + 1 >= meta.end || !TokenTree(buffer, meta.begin).is_ident("cfg_attr")) return std::nullopt;
    TokenTree group(buffer, meta.begin + 1);
    if (!group.is_group(Delimiter::Parenthesis) || group.next_index() != meta.end) return std::nullopt;
    std::vector<RecordRange> items = meta_items(buffer, contents(buffer, meta.begin + 1));
    if (items.empty()) return std::nullopt;
    CfgAttr cfg_attr{items.front(), {}};
    cfg_attr.attributes.assign(items.begin() + 1, items.end());
    return cfg_attr;
}

// The result holds the index of each such `cfg_attr`'s first record, which callers compare with
// the `begin` of a range. When `meta` is not a `cfg_attr` the set is empty, even if `meta` is the
// attribute itself.
std::unordered_set<uint32_t> cfg_attrs_holding(const TokenBuffer& buffer, RecordRange meta,
                                               const AttributeNames* names) {
    // In post-order without recursion, whatever the nesting: a cfg_attr holds
    // the attribute when one of its own attributes is it or holds it.
    struct Frame {
        uint32_t begin;
        std::vector<RecordRange> attributes;
        size_t next = 0;
        bool holds = false;
    };
    std::unordered_set<uint32_t> holding;
    std::vector<Frame> stack;
    auto open = [&](RecordRange cfg_attr) {
        if (std::optional<CfgAttr> parts = cfg_attr_of(buffer, cfg_attr)) {
            stack.push_back(Frame{cfg_attr.begin, std::move(parts->attributes)});
        }
    };
    open(meta);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.attributes.size()) {
            const bool holds = top.holds;
            const uint32_t begin = top.begin;
            stack.pop_back();
            if (!holds) continue;
            holding.insert(begin);
            if (!stack.empty()) stack.back().holds = true;
            continue;
        }
        // Copied, and `next` advanced, before open() may push a frame: the push can reallocate the
        // stack and leave `top` dangling. The walk goes on after a match, since later siblings may
        // be `cfg_attr`s that need their own entry.
        const RecordRange attribute = top.attributes[top.next++];
        if (corresponds_meta(buffer, attribute, names)) {
            top.holds = true;
        } else {
            open(attribute);
        }
    }
    return holding;
}

bool holds_corresponds_in_cfg_attr(const TokenBuffer& buffer, RecordRange meta, const AttributeNames* names) {
    return !cfg_attrs_holding(buffer, meta, names).empty();
}

bool holds_corresponds(const TokenBuffer& buffer, RecordRange meta, const AttributeNames* names) {
    return corresponds_meta(buffer, meta, names) || holds_corresponds_in_cfg_attr(buffer, meta, names);
}

// Lists the values the `path` attribute may take, in source order, with a final nullopt for the
// case where no `path` applies. `#[cfg_attr(unix, path = "a.rs")]` alone gives `a.rs` and nullopt;
// a following `#[path = "b.rs"]` gives `a.rs` and `b.rs`, without nullopt, because a plain path
// holds whatever the configuration.
std::vector<std::optional<std::string>> path_choices(const TokenBuffer& buffer,
                                                     const std::vector<uint32_t>& attribute_brackets) {
    std::vector<std::optional<std::string>> choices;
    auto path_value = [&](RecordRange meta) -> std::optional<std::string> {
        if (meta.begin + 3 != meta.end || !TokenTree(buffer, meta.begin).is_ident("path") ||
            !TokenTree(buffer, meta.begin + 1).is_punct('=') || !TokenTree(buffer, meta.begin + 2).is_literal()) {
            return std::nullopt;
        }
        return string_value(view(TokenTree(buffer, meta.begin + 2).as_literal().text()));
    };
    // The lists being read, innermost last: a plain path ends its own list,
    // and at the top level the search.
    struct List {
        std::vector<RecordRange> items;
        size_t next = 0;
    };
    std::vector<List> lists(1);
    for (uint32_t brackets : attribute_brackets) lists[0].items.push_back(contents(buffer, brackets));
    while (!lists.empty()) {
        List& list = lists.back();
        if (list.next == list.items.size()) {
            lists.pop_back();
            continue;
        }
        const RecordRange meta = list.items[list.next++];
        if (std::optional<std::string> path = path_value(meta)) {
            choices.push_back(std::move(path));
            if (lists.size() == 1) return choices;
            // Later attributes of this `cfg_attr` apply under the same predicate as the path just
            // found, so they cannot come first. The list around it goes on, for when that
            // predicate is false.
            lists.pop_back();
        } else if (std::optional<CfgAttr> cfg_attr = cfg_attr_of(buffer, meta)) {
            lists.push_back(List{std::move(cfg_attr->attributes), 0});
        }
    }
    choices.push_back(std::nullopt);
    return choices;
}

std::string compact_text(const TokenBuffer& buffer, uint32_t begin, uint32_t end) {
    std::string out;
    std::vector<std::pair<uint32_t, char>> open;  // group end, closing character
    bool word = false, lifetime = false;
    for (uint32_t index = begin; index < end; ++index) {
        // Several groups can end at the same index, so this loops, closing the innermost first.
        // Groups that end at `end` are closed after the main loop.
        for (; !open.empty() && open.back().first == index; open.pop_back()) {
            out.push_back(open.back().second);
            word = false;
        }
        TokenTree tree(buffer, index);
        const bool is_word = tree.is_ident() || tree.is_literal();
        // Two adjacent words would otherwise merge, and a lifetime needs a space before a group
        // too: `&'a [u8]` keeps its space, while `f(x)` gets none.
        if ((is_word && word) || (lifetime && (is_word || tree.is_group()))) out.push_back(' ');
        lifetime = tree.is_ident() && index > 0 && TokenTree(buffer, index - 1).is_punct('\'');
        word = is_word;
        if (tree.is_ident()) out.append(view(tree.as_ident().text()));
        if (tree.is_literal()) out.append(view(tree.as_literal().text()));
        if (tree.is_group()) {
            const auto [opening, closing] = delimiter_chars(tree.as_group().delimiter());
            if (opening) out.push_back(opening);
            open.emplace_back(tree.next_index(), closing);
        }
        if (tree.is_punct()) append_compact_punct(out, tree.as_punct());
    }
    for (; !open.empty(); open.pop_back()) out.push_back(open.back().second);
    std::erase(out, '\0');  // the ends of invisible groups
    return out;
}

// Predicates new to `all_predicates` are appended to it once each, compared by their compact text,
// so spacing in the source makes no difference. `made` is called for each `corresponds` taken out
// of a `cfg_attr`, with the span of its first record and its predicates from the outermost in; a
// plain `#[corresponds]` is copied without a call.
void expand_cfg_attrs(const TokenBuffer& buffer, RecordRange item, Tape& tape,
                      const std::function<void(uint32_t span, const std::vector<std::string>& predicates)>& made,
                      std::vector<std::string>& all_predicates, const AttributeNames* names) {
    std::unordered_set<std::string> seen(all_predicates.begin(), all_predicates.end());
    // The predicates opened, each with the one around it (-1: none), so that
    // no depth of nesting copies the chain per level.
    std::vector<std::pair<std::string, int32_t>> chain;
    uint32_t at = item.begin;
    for (; is_outer_attribute(buffer, at, item.end); at = buffer.at(at + 1).end) {
        const RecordRange meta = contents(buffer, at + 1);
        const std::unordered_set<uint32_t> holding = cfg_attrs_holding(buffer, meta, names);
        if (holding.empty()) {
            copy_records(buffer, at, buffer.at(at + 1).end, tape);
            continue;
        }
        // The attributes it holds, in order, each under the predicates of the
        // cfg_attr around it; one that holds the attribute is opened in turn.
        struct List {
            std::vector<RecordRange> items;
            size_t next = 0;
            int32_t predicate = -1;
        };
        const cr_token pound = buffer.at(at), brackets = buffer.at(at + 1);
        std::vector<List> lists(1, List{{meta}, 0, -1});
        while (!lists.empty()) {
            if (lists.back().next == lists.back().items.size()) {
                lists.pop_back();
                continue;
            }
            // The first range taken is `meta` itself, which is in `holding` whenever the set is
            // not empty, because each holder marks the one around it. Everything in `holding` was
            // parsed by cfg_attr_of before, so the result below has a value.
            const RecordRange attribute = lists.back().items[lists.back().next++];
            if (holding.count(attribute.begin)) {
                std::optional<CfgAttr> cfg_attr = cfg_attr_of(buffer, attribute);
                std::string predicate = compact_text(buffer, cfg_attr->predicate.begin, cfg_attr->predicate.end);
                if (seen.insert(predicate).second) all_predicates.push_back(predicate);
                chain.emplace_back(std::move(predicate), lists.back().predicate);
                lists.push_back(List{std::move(cfg_attr->attributes), 0, static_cast<int32_t>(chain.size() - 1)});
                continue;
            }
            // `#[ATTRIBUTE]` with the cfg_attr's own `#` and brackets, as rustc makes it.
            tape.records.push_back(pound);
            // A single record ends right after itself. The brackets' end is set only once the
            // attribute's records are copied, when the size of the tape is known.
            tape.records.back().end = static_cast<uint32_t>(tape.records.size());
            const size_t group = tape.records.size();
            tape.records.push_back(brackets);
            copy_records(buffer, attribute.begin, attribute.end, tape);
            tape.records[group].end = static_cast<uint32_t>(tape.records.size());
            if (corresponds_meta(buffer, attribute, names)) {
                std::vector<std::string> predicates;
                // Follows the links outwards, so the order is reversed afterwards. For
                // `cfg_attr(a, cfg_attr(b, corresponds))` the chain is (a, -1), (b, 0); starting
                // from 1 it gives b, a, and `made` receives a, b.
                for (int32_t link = lists.back().predicate; link >= 0; link = chain[link].second) {
                    predicates.push_back(chain[link].first);
                }
                std::reverse(predicates.begin(), predicates.end());
                made(buffer.at(attribute.begin).span, predicates);
            }
        }
    }
    // From the first record that starts no outer attribute, the item goes over unchanged,
    // including attributes nested in its body.
    copy_records(buffer, at, item.end, tape);
}

// Repeated predicates count once, in the order first met: none gives an empty string, one stands
// as it is, and `unix`, `test`, `unix` give `all(unix, test)`. The pointers and views refer to the
// caller's strings, which outlive the call.
std::string conjunction(const std::vector<std::string>& predicates) {
    std::vector<const std::string*> distinct;
    std::unordered_set<std::string_view> seen;
    for (const std::string& predicate : predicates) {
        if (seen.insert(predicate).second) distinct.push_back(&predicate);
    }
    if (distinct.empty()) return "";
    if (distinct.size() == 1) return *distinct.front();
    std::string all = "all(";
    for (size_t i = 0; i < distinct.size(); ++i) all.append(i ? ", " : "").append(*distinct[i]);
    return all + ")";
}

}  // namespace corresponds::standalone
