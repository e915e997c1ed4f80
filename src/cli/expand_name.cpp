/*
 * Picks out, from the expansions a run produces, those that one NAME refers to, and holds them
 * back until print. An expansion comes in through begin, which classifies it and either turns it
 * away with a null sink or appends an entry and returns a sink over one shared buffer. end then
 * moves that buffer into the newest entry, so it has to follow each begin that gave a sink, before
 * the next begin. A failed expansion leaves only a flag. print decides from the entries whether to
 * write them, list the candidates or suggest a near name.
 */
#include "cli/expand_name.hpp"

#include <algorithm>
#include <cstdio>

#include "cli/messages.hpp"
#include "standalone/suggest.hpp"

namespace corresponds::cli {

namespace text = messages::cli;

// A non-empty in_macro adds a last part, ` [in MACRO]`, after the cfg one.
std::string listing_line(std::string_view file, const standalone::Binding& binding, std::string_view rust_path) {
    std::string line(file);
    line.append(":").append(std::to_string(binding.line)).append(": ").append(rust_path).append(" -> ");
    line.append(binding.c_name);
    if (!binding.cfg.empty()) line.append(" [cfg(").append(binding.cfg).append(")]");
    if (!binding.in_macro.empty()) line.append(" [in ").append(binding.in_macro).append("]");
    return line;
}

namespace {

// A path without the `r#` of its raw identifiers: Rust names the same item
// either way (`r#match`, `match`).
std::string without_raw(std::string_view path) {
    std::string plain;
    for (size_t at = 0; at < path.size();) {
        // `r#` is dropped only at the start of a segment: in `a::r#match`, position 3 follows
        // `::`, so the result is `a::match`. After the skip the two characters before are `r#`,
        // not `::`, so a segment loses the prefix at most once.
        const bool segment_starts = at == 0 || (at >= 2 && path.substr(at - 2, 2) == "::");
        if (segment_starts && path.substr(at).starts_with("r#")) at += 2;
        else plain.push_back(path[at++]);
    }
    return plain;
}

}  // namespace

// The parameter is moved from first, so plain_name_ is built from name_. That relies on name_
// being declared before plain_name_ in the class.
NameSearch::NameSearch(std::string name, bool json)
    : name_(std::move(name)), plain_name_(without_raw(name_)), json_(json) {}

// Both sides are compared without `r#`, so `r#match` and `match` find the same binding.
NameSearch::Naming NameSearch::naming(std::string_view listed_path,
                                      const std::vector<standalone::Binding>& bindings) const {
    const std::string_view name = plain_name_;
    const std::string plain_path = without_raw(listed_path);
    const std::string_view rust_path = plain_path;
    if (rust_path == name) return Naming::Exact;
    // A suffix counts only after a `::` with something before it. For `len` and `Buffer::len`, 11
    // > 5 and the text from position 6 is `::len`, a match; `strlen` also ends in `len` but has no
    // `::` there. The size test also keeps the subtraction from wrapping below zero.
    if (rust_path.size() > name.size() + 2 && rust_path.ends_with(name) &&
        rust_path.substr(rust_path.size() - name.size() - 2).starts_with("::")) {
        return Naming::Other;
    }
    for (const standalone::Binding& binding : bindings) {
        if (binding.c_name == name) return Naming::Other;
    }
    return Naming::None;
}

void NameSearch::note_names(const std::string& rust_path, const std::vector<standalone::Binding>& bindings) {
    const size_t last = rust_path.rfind("::");
    for (const std::string& name :
         {rust_path, last == std::string::npos ? std::string() : rust_path.substr(last + 2)}) {
        // The set rejects duplicates, while the vector keeps the order in which names were first
        // seen, which a hash set does not. A path without `::` gives an empty last segment,
        // skipped here.
        if (!name.empty() && known_names_.insert(name).second) names_in_order_.push_back(name);
    }
    for (const standalone::Binding& binding : bindings) {
        if (known_names_.insert(binding.c_name).second) names_in_order_.push_back(binding.c_name);
    }
}

standalone::TokenSink* NameSearch::begin(const TargetContext& context, const std::string& title,
                                         const standalone::Place& place, const standalone::Expansion& expansion,
                                         const std::string& rust_path) {
    // Names are noted before the filter below, so that bindings NAME does not match can still be
    // suggested.
    note_names(rust_path, expansion.bindings);
    const Naming found = naming(rust_path, expansion.bindings);
    if (found == Naming::None || (found == Naming::Other && exact_found_)) return nullptr;
    // Only the first exact match clears the list. Later exact ones, from other targets for
    // instance, are added beside it, and weaker ones are turned away above.
    if (found == Naming::Exact && !exact_found_) {
        exact_found_ = true;
        named_.clear();  // the other namings give way to the path itself
    }
    // Needs at least one binding in the expansion, since front() on an empty vector is undefined.
    const std::string listing = listing_line(place.file, expansion.bindings.front(), rust_path);
    named_.push_back(Named{title, context.target->edition, listing, rust_path, {}});
    kept_.text().clear();
    if (json_) {
        kept_json_.emplace(kept_);
        return &kept_json_->begin(context, place, expansion);
    }
    kept_layout_.emplace(kept_);
    return &*kept_layout_;
}

void NameSearch::end() {
    if (json_) {
        kept_json_->end();
    } else {
        kept_layout_->restart();
    }
    // back() is the entry that the matching begin appended. A moved-from string has unspecified
    // contents, hence the clear after it.
    named_.back().printed = std::move(kept_.text());
    kept_.text().clear();
}

void NameSearch::failed(const std::string& rust_path, const std::vector<standalone::Binding>& bindings) {
    if (naming(rust_path, bindings) != Naming::None) names_a_failure_ = true;
}

bool NameSearch::print(ExpandedText& text, standalone::Output& out, const Console& console) const {
    if (named_.empty()) {
        // The failure already has its own error, so nothing more is printed and the result is
        // true.
        if (names_a_failure_) return true;
        const std::optional<std::string> close = standalone::closest_name(name_, names_in_order_);
        // `text::` still means the messages namespace although a parameter is called text: a name
        // before `::` is looked up among namespaces, types and templates only.
        console.error(close ? text::no_binding_close_to(name_, *close) : text::no_binding_listed(name_));
        return false;
    }
    // Several entries of one path, as when two targets contain it, are no ambiguity, and each is
    // printed.
    const bool one_path = std::all_of(named_.begin(), named_.end(),
                                      [&](const Named& named) { return named.rust_path == named_[0].rust_path; });
    if (!one_path) {
        std::string message = text::several_bindings(name_, std::to_string(named_.size()));
        for (const Named& named : named_) message += "\n  " + named.listing + "  (" + named.title + ")";
        console.error(message);
        return false;
    }
    for (const Named& named : named_) {
        if (json_) {
            out.text().append(named.printed);
            continue;
        }
        // Repeating the title of the entry before changes nothing, so neighbours from one target
        // share one title line.
        text.start_target(named.title, named.edition);
        text.add_text(named.printed);
    }
    text.flush();
    out.flush();
    return true;
}

}  // namespace corresponds::cli
