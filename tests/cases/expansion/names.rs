// The name text goes into the link line and the alias unchanged.
#[corresponds(r#type)] fn get_type() {}
#[corresponds(strtok)] fn r#strtok() {}
#[corresponds(strlen)] fn strlen() {}
#[corresponds(union)] fn f() {}
#[corresponds(héllo_wörld)] fn g() {}
