// Postfix forms: `?`, `.await`, fields, tuple indexes, method calls, calls
// and indexing.
#[corresponds(x)] #[a = a? + b.await + c.d.e] fn try_await_fields() {}
#[corresponds(x)] #[a = t.0 + t.0.1 + t.0.1.2 + t.1 .0] fn tuple_indexes() {}
#[corresponds(x)] #[a = a.b().c(1, 2,).d::<u8>().e::<Vec<u8>, 3>(x)] fn method_calls() {}
#[corresponds(x)] #[a = f()(1)[2][i + 1]] fn calls_and_indexing() {}
#[corresponds(x)] #[a = a.b.c()?.d[0]?.await?] fn chain() {}
#[corresponds(x)] #[a = -a.b()? as u8] fn prefix_binds_looser() {}
#[corresponds(x)] #[a = x.r#match + x.r#await] fn raw_field_names() {}
