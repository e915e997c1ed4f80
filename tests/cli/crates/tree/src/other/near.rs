#[corresponds(qsort)] fn sort() {}
