# Sourced: offline_cargo_config DIR REGISTRY writes DIR/.cargo/config.toml,
# so that cargo run below DIR takes every crate from REGISTRY, an unpacked
# crate directory such as Debian's /usr/share/cargo/registry, offline.
offline_cargo_config() {
    mkdir -p "$1/.cargo"
    cat > "$1/.cargo/config.toml" <<CONFIG
[source.crates-io]
replace-with = "local-packages"
[source.local-packages]
directory = "$2"
[net]
offline = true
CONFIG
}
