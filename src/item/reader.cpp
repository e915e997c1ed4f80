/*
 * Appends keywords, punctuation, lifetimes and groups to the reader's tape, each with the span its
 * caller hands over.
 */
#include "item/reader.hpp"

namespace corresponds {

void Reader::keyword(const Ident& word) { tape.ident(word.text(), false, word.span()); }

void Reader::punct(const Punct& punct) { tape.punct(punct.as_char(), Spacing::Alone, punct.span()); }

void Reader::inserted_punct(char ch, Span span) {
    tape.punct(static_cast<unsigned char>(ch), Spacing::Alone, span);
}

void Reader::lifetime(const Punct& quote, const Ident& name) {
    tape.punct('\'', Spacing::Joint, quote.span());
    tape.copy(name);
}

void Reader::begin(const Group& group) {
    tape.begin_group(group.delimiter(), group.span());
    // Must directly follow begin_group, while the opening is still the last instruction;
    // end_group_read later looks the group up by this index.
    tape.raw_instructions().back().other = group.index();
}

void Reader::verbatim(const Group& group) {
    begin(group);
    tape.contents(group);
    end();
}

}  // namespace corresponds
