// The name text, without a leading `r#`, goes into the link line and the alias.
#[corresponds(r#type)] fn get_type() {}
#[corresponds(strtok)] fn r#strtok() {}
#[corresponds(strlen)] fn strlen() {}
#[corresponds(union)] fn f() {}
#[corresponds(héllo_wörld)] fn g() {}
#[corresponds(r#type)] fn r#type() {}  // no alias: the function's own name
#[corresponds(r#memcmp)] fn memcmp() {}
#[corresponds(r#qsort)] fn sort() {}
