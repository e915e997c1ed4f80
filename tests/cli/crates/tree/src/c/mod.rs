// A mod-rs file: its modules are beside it.
mod d;
