impl Buffer { #[corresponds(free)] fn release(&self) {} }
