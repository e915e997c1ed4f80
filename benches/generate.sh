# The generated binding crates of the benchmarks, sourced by them: each
# sets `root` (this repository), `work` (where the crates go) and
# `functions` (how many each crate holds) first.
# Variants: `hand` writes the three documentation attributes itself, `ours`
# depends on this crate, and each other variant on the yardstick macro of
# benches/VARIANT under the name `corresponds`.

# The attribute line of a function: the macro, or for `hand` the three
# documentation attributes written out.
attribute() {
    local variant=$1 indent=$2 name=$3
    if [ "$variant" = hand ]; then
        echo "$indent#[doc = \"\"]"
        echo "$indent#[doc = \"This corresponds to [\`$name\`](https://man.example.org/docs/manmaster/man3/$name.html).\"]"
        echo "$indent#[doc(alias = \"$name\")]"
    else
        echo "$indent#[corresponds::corresponds($name)]"
    fi
}

manifest() {
    local name=$1 variant=$2
    echo '[package]'; echo "name = \"$name\""; echo 'version = "0.1.0"'; echo 'edition = "2021"'
    echo '[workspace]'
    case $variant in
        ours) echo '[dependencies]'; echo "corresponds = { path = \"$root\" }" ;;
        baseline) echo '[dependencies]'; echo "corresponds = { path = \"$BASELINE_ROOT\" }" ;;
        identity | walk | rebuild | rebuild_documented | bridge_floor)
            echo '[dependencies]'; echo "corresponds = { package = \"$variant\", path = \"$root/benches/$variant\" }" ;;
    esac
}

# The plain crate: N methods of one short body each.
generate_plain() {
    local variant=$1 i
    echo '#![allow(dead_code)]'
    echo 'pub struct Buffer { data: Vec<u8> }'
    echo 'impl Buffer {'
    for ((i = 0; i < functions; i++)); do
        echo "    /// Copies \`n\` bytes into the buffer at \`offset\`."
        attribute "$variant" "    " "c_copy_$i"
        echo "    pub fn copy_$i(&mut self, offset: usize, n: usize) -> Option<&[u8]> {"
        echo "        let end = offset.checked_add(n)?;"
        echo "        if end > self.data.len() { return None; }"
        echo "        Some(&self.data[offset..end])"
        echo "    }"
    done
    echo '}'
}

# The real crate: N functions with bodies like a binding's, 5 in 7 of them
# methods: matches on C return codes, closures, `?`, method chains, generic
# methods with bounds and `where` clauses, `unsafe` blocks, C strings and
# iterator chains.
generate_real() {
    local variant=$1 i
    cat <<'RUST'
#![allow(dead_code, non_camel_case_types, clippy::all)]
use std::ffi::{CStr, CString};
use std::os::raw::{c_char, c_int, c_void};

mod ffi {
    use std::os::raw::{c_char, c_int, c_void};
    pub enum raw_handle {}
    extern "C" {
        pub fn lib_open(path: *const c_char, flags: c_int, out: *mut *mut raw_handle) -> c_int;
        pub fn lib_read(handle: *mut raw_handle, buffer: *mut c_void, len: usize) -> isize;
        pub fn lib_write(handle: *mut raw_handle, buffer: *const c_void, len: usize) -> isize;
        pub fn lib_set_option(handle: *mut raw_handle, name: *const c_char, value: *const c_char) -> c_int;
        pub fn lib_count(handle: *mut raw_handle) -> c_int;
        pub fn lib_name(handle: *mut raw_handle, index: c_int) -> *const c_char;
        pub fn lib_errno() -> c_int;
    }
}

#[derive(Debug)]
pub enum Error { Invalid, NoMemory, Io(i32), Nul(std::ffi::NulError), Utf8 }

impl From<std::ffi::NulError> for Error {
    fn from(error: std::ffi::NulError) -> Error { Error::Nul(error) }
}

fn check(code: c_int) -> Result<(), Error> {
    match code { 0 => Ok(()), -1 => Err(Error::Invalid), -2 => Err(Error::NoMemory), n => Err(Error::Io(n)) }
}

pub struct Handle { raw: *mut ffi::raw_handle, names: Vec<String> }

RUST
    echo 'impl Handle {'
    for ((i = 0; i < functions; i++)); do
        case $((i % 7)) in
            0) echo "    /// Sets the option \`name\` to \`value\`."
               attribute "$variant" "    " "lib_set_option_$i"
               cat <<RUST
    pub fn set_option_$i<K, V>(&mut self, name: K, value: V) -> Result<&mut Self, Error>
    where
        K: AsRef<str>,
        V: Into<Vec<u8>>,
    {
        let name = CString::new(name.as_ref())?;
        let value = CString::new(value)?;
        let code = unsafe { ffi::lib_set_option(self.raw, name.as_ptr(), value.as_ptr()) };
        match code {
            0 => Ok(self),
            -1 => Err(Error::Invalid),
            -2 => Err(Error::NoMemory),
            n if n > 0 => Err(Error::Io(n)),
            _ => Err(Error::Io(unsafe { ffi::lib_errno() })),
        }
    }
RUST
               ;;
            1) echo "    /// Reads into each buffer in turn, as much as it holds."
               attribute "$variant" "    " "lib_read_$i"
               cat <<RUST
    pub fn read_$i(&mut self, buffers: &mut [Vec<u8>]) -> Result<usize, Error> {
        let raw = self.raw;
        let read_one = |buffer: &mut Vec<u8>| -> Result<usize, Error> {
            let n = unsafe { ffi::lib_read(raw, buffer.as_mut_ptr() as *mut c_void, buffer.capacity()) };
            if n < 0 {
                return Err(Error::Io(n as i32));
            }
            unsafe { buffer.set_len(n as usize) };
            Ok(n as usize)
        };
        buffers.iter_mut().map(read_one).try_fold(0usize, |total, n| Ok(total + n?))
    }
RUST
               ;;
            2) echo "    /// The names the handle knows, in the library's order."
               attribute "$variant" "    " "lib_names_$i"
               cat <<RUST
    pub fn names_$i(&self) -> Result<Vec<String>, Error> {
        let count = unsafe { ffi::lib_count(self.raw) };
        check(if count < 0 { count } else { 0 })?;
        (0..count)
            .map(|index| unsafe { ffi::lib_name(self.raw, index) })
            .filter(|name| !name.is_null())
            .map(|name| unsafe { CStr::from_ptr(name) }.to_str().map(str::to_owned).map_err(|_| Error::Utf8))
            .collect()
    }
RUST
               ;;
            3) echo "    /// Writes all of \`data\`, retrying short writes."
               attribute "$variant" "    " "lib_write_$i"
               cat <<RUST
    pub fn write_all_$i<T: AsRef<[u8]> + ?Sized>(&mut self, data: &T) -> Result<(), Error> {
        let mut rest = data.as_ref();
        while !rest.is_empty() {
            let written = unsafe { ffi::lib_write(self.raw, rest.as_ptr().cast::<c_void>(), rest.len()) };
            match written {
                n if n > 0 => rest = &rest[n as usize..],
                0 => return Err(Error::Invalid),
                n => return Err(Error::Io(n as i32)),
            }
        }
        Ok(())
    }
RUST
               ;;
            4) echo "    /// The first known name that \`predicate\` accepts."
               attribute "$variant" "    " "lib_find_$i"
               cat <<RUST
    pub fn find_$i<'a, P>(&'a self, predicate: P) -> Option<&'a str>
    where
        P: Fn(&str) -> bool,
    {
        self.names.iter().map(String::as_str).filter(|name| !name.is_empty()).find(|name| predicate(name))
    }
RUST
               ;;
        esac
    done
    echo '}'
    for ((i = 0; i < functions; i++)); do
        case $((i % 7)) in
            5) echo "/// Opens the resource at \`path\`."
               attribute "$variant" "" "lib_open_$i"
               cat <<RUST
pub fn open_$i<P: AsRef<std::path::Path>>(path: P, flags: u32) -> Result<Handle, Error> {
    let path = path.as_ref().to_str().ok_or(Error::Utf8)?;
    let path = CString::new(path)?;
    let mut raw = std::ptr::null_mut();
    check(unsafe { ffi::lib_open(path.as_ptr() as *const c_char, flags as c_int, &mut raw) })?;
    Ok(Handle { raw, names: Vec::new() })
}
RUST
               ;;
            6) echo "/// The first \`limit\` names, longest first."
               attribute "$variant" "" "lib_describe_$i"
               cat <<RUST
pub fn describe_$i(handle: &Handle, limit: usize) -> String {
    let mut parts: Vec<String> =
        handle.names.iter().take(limit).enumerate().map(|(i, name)| format!("{}={}", i, name)).collect();
    parts.sort_by(|a, b| b.len().cmp(&a.len()).then_with(|| a.cmp(b)));
    if let Some(first) = parts.first_mut() {
        first.insert(0, '[');
    }
    parts.join(", ")
}
RUST
               ;;
        esac
    done
}

# One binding crate per shape and variant: `hand` writes the attributes
# itself, the others depend on a macro crate as `corresponds`.
generate() {
    local shape=$1 variant=$2 dir="$work/$1-$2"
    mkdir -p "$dir/src"
    manifest "bindings_${shape}_$variant" "$variant" > "$dir/Cargo.toml"
    "generate_$shape" "$variant" > "$dir/src/lib.rs"
}

# Without the crates registry, the crates take theirs from Debian's
# registry directory: from a copy that holds only the crates they need,
# since cargo reads every crate of a registry directory on each build,
# which a user of the crates registry does not pay.
# local_registry DIR CRATE...: cargo below DIR takes the crates named (by
# name, each of one release there) from such a copy, DIR/registry.
registry_config=$("$root/scripts/cargo-config")
local_registry() {
    local dir=$1 crate
    shift
    [ -n "$registry_config" ] || return 0
    mkdir -p "$dir/.cargo" "$dir/registry"
    for crate in "$@"; do ln -sf /usr/share/cargo/registry/"$crate"-[0-9]* "$dir/registry/"; done
    sed "s|^directory = .*|directory = \"$dir/registry\"|" "$registry_config" > "$dir/.cargo/config.toml"
}
# The build script's Windows-only dependency.
: "${work:?generate.sh needs work set to the directory the crates go into}"
local_registry "$work" cc

# unpacked SOURCE NAME: the macro crate in SOURCE as its users get it,
# packaged and unpacked below the work directory; prints where. cargo walks
# a path dependency's directory on every build, and a checkout's own build
# products (a CMake tree of thousands of files) would cost it more than the
# build script's whole compile.
unpacked() {
    local source=$1 variant=$2 config=()
    [ -z "$registry_config" ] || config=(--config "$work/.cargo/config.toml")
    (cd "$source" && cargo package --quiet --no-verify --allow-dirty "${config[@]}" --target-dir "$work/package-$variant") >&2
    mkdir -p "$work/unpacked-$variant"
    tar -xzf "$work/package-$variant"/package/*.crate -C "$work/unpacked-$variant" --strip-components=1
    echo "$work/unpacked-$variant"
}
