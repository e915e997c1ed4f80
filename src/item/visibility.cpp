/*
 * Reads an optional visibility from the front of a cursor, either returned as a record or emitted
 * to the reader's tape. Absent visibility is no failure: the default record comes back. After
 * `pub`, a parenthesised group is taken only if it proves to be a restriction, since it may
 * equally begin a tuple field's type.
 */
#include "item/visibility.hpp"

#include "item/keywords.hpp"
#include "item/emit.hpp"
#include "item/path.hpp"

namespace corresponds {

namespace {

// An invisible group with nothing in it, as a macro's empty `vis` fragment.
bool next_is_empty_invisible_group(const Cursor& cursor) {
    Opt<TokenTree> tree = cursor.next_tree();
    if (!tree || !tree->is_group(Delimiter::None)) return false;
    Group group = tree->as_group();
    return cursor.within(group).at_end();
}

// `(crate)`, `(self)`, `(super)` or `(in path)` after `pub`. Anything else
// leaves the parentheses unread and the visibility plain `pub`.
Failure read_restriction(Reader& reader, Cursor& cursor, Visibility& visibility) {
    // The caller has already checked that a parenthesis group comes next.
    Group parentheses = cursor.peek()->as_group();
    // Lookahead runs on this second cursor; the outer one moves only once a restriction is
    // accepted, so each early return leaves the parentheses for the next reader.
    Cursor inside = cursor.inside(parentheses);
    Opt<TokenTree> first = inside.peek();
    if (!first) return none;
    if (is_ident_in(*first, VISIBILITY_RESTRICTIONS)) {
        inside.bump();
        // In `pub (crate::A)`, tokens remain after `crate`, so the group is a type and the kind
        // stays Pub.
        if (!inside.at_end()) return none;
        visibility.kind = Visibility::Kind::Restricted;
    } else if (first->is_ident("in")) {
        inside.bump();
        Result<Path> path = read_simple_path(inside);
        // After `in` there is no falling back to plain `pub`: a bad path fails the whole
        // visibility.
        if (!path) return path.error();
        visibility.kind = Visibility::Kind::In;
        visibility.path = move(*path);
        finish_group(reader, inside);
    } else {
        return none;
    }
    visibility.restriction = first->as_ident();
    visibility.parentheses = parentheses;
    cursor.bump();
    return none;
}

}  // namespace

Result<Visibility> read_visibility(Reader& reader, Cursor& cursor) {
    Visibility visibility;
    if (next_is_empty_invisible_group(cursor)) {
        cursor.bump_tree();
        return visibility;
    }
    if (!cursor.peek_ident("pub")) return visibility;
    visibility.kind = Visibility::Kind::Pub;
    visibility.pub = cursor.bump().as_ident();
    if (cursor.peek_group(Delimiter::Parenthesis)) {
        if (Failure failure = read_restriction(reader, cursor, visibility)) return move(*failure);
    }
    return visibility;
}

Failure read_visibility_to_tape(Reader& reader, Cursor& cursor) {
    Result<Visibility> visibility = read_visibility(reader, cursor);
    if (!visibility) return visibility.error();
    emit_visibility(reader.tape, *visibility);
    return none;
}

}  // namespace corresponds
