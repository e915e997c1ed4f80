// An attribute with nothing after it gets an empty item.
#[corresponds(x)]
