// The C library's function names, against which `--symbols` checks bindings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corresponds::standalone {

class SymbolList {
public:
    // One name a line, or the lines of `nm -D --defined-only` (`ADDRESS TYPE
    // NAME`, of which the code symbols count: types T, t, W, w, i). A version
    // after `@` or `@@` is dropped; `#` starts a comment to the line's end;
    // blank lines are skipped. Fails with the number of the first line of
    // another shape.
    static std::optional<SymbolList> parse(std::string_view text, size_t& bad_line);
    // Adds the names of one more such text (a second library, or names
    // written by hand) to the list: how many it holds, or none, with
    // `bad_line`, when a line has another shape (nothing is added then).
    std::optional<size_t> add_text(std::string_view text, size_t& bad_line);

    bool contains(std::string_view name) const { return index_.count(std::string(name)) != 0; }
    void mark_bound(std::string_view name);
    // The names no binding marked, in the list's order.
    std::vector<std::string> unbound() const;
    size_t size() const { return names_.size(); }
    const std::vector<std::string>& names() const { return names_; }
    size_t bound_count() const { return bound_count_; }
    // Names that start with `_`, the library's internals, which coverage
    // leaves out unless asked for all names.
    static bool is_internal(std::string_view name) { return name.starts_with('_'); }
    size_t internal_count() const { return internal_count_; }
    size_t internal_bound_count() const { return internal_bound_count_; }
    // How many functions are bound, of how many: without `all_names`, the
    // internal ones neither way.
    struct Coverage {
        size_t bound = 0, functions = 0;
    };
    Coverage coverage(bool all_names) const {
        return all_names ? Coverage{bound_count_, names_.size()}
                         : Coverage{bound_count_ - internal_bound_count_, names_.size() - internal_count_};
    }

private:
    void add(std::string_view name);
    std::vector<std::string> names_;
    std::vector<bool> bound_;
    std::unordered_map<std::string, size_t> index_;
    size_t bound_count_ = 0;
    size_t internal_count_ = 0, internal_bound_count_ = 0;
};

}  // namespace corresponds::standalone
