// `cargo corresponds expand NAME`: the bindings NAME names, by the Rust path
// that `list` prints, by its last segments (`len` for `Buffer::len`) or by a
// C name. The path itself wins over the others; bindings of several paths
// are listed for the user to choose from. What NAME names is kept until
// every target is read, since a later target may hold the path itself.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "cli/console.hpp"
#include "cli/expand_output.hpp"
#include "cli/report.hpp"

namespace corresponds::cli {

// `FILE:LINE: RUST_PATH -> C_NAME`, with ` [cfg(PREDICATE)]` when `cfg_attr` holds the attribute.
std::string listing_line(std::string_view file, const standalone::Binding& binding, std::string_view rust_path);

class NameSearch {
public:
    NameSearch(std::string name, bool json);

    // Where the expansion's tokens go when NAME names it; none when it does not.
    standalone::TokenSink* begin(const TargetContext& context, const std::string& title,
                                 const standalone::Place& place, const standalone::Expansion& expansion,
                                 const std::string& rust_path);
    // After the tokens of an expansion that begin took.
    void end();
    // An expansion that failed, whose error is reported: when NAME names
    // it, a NAME that names nothing else is no error of its own.
    void failed(const std::string& rust_path, const std::vector<standalone::Binding>& bindings);
    // Prints the expansions NAME names; false, with an error on standard
    // error, when it names bindings of several paths (listed) or none (with
    // the nearest name, if one is near) but a failed one.
    bool print(ExpandedText& text, standalone::Output& out, const Console& console) const;

private:
    enum class Naming { None, Other, Exact };
    struct Named {
        std::string title, edition, listing, rust_path, printed;
    };
    Naming naming(std::string_view rust_path, const std::vector<standalone::Binding>& bindings) const;
    void note_names(const std::string& rust_path, const std::vector<standalone::Binding>& bindings);

    const std::string name_;
    const std::string plain_name_;  // without the `r#` of raw identifiers
    const bool json_;
    std::vector<Named> named_;
    bool exact_found_ = false;
    bool names_a_failure_ = false;
    standalone::Output kept_;  // the expansion being printed
    std::optional<LayoutTokens> kept_layout_;
    std::optional<ExpandedJson> kept_json_;
    // Every path, last segment and C name seen, for the suggestion.
    std::unordered_set<std::string> known_names_;
    std::vector<std::string> names_in_order_;
};

}  // namespace corresponds::cli
