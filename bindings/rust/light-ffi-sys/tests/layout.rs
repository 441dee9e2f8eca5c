//! The crate's types and constants against the C headers: tests/layout.c,
//! compiled with the headers of this tree, prints what C makes of each, and
//! every line must match what Rust makes of the declaration.
// The sizes, offsets and flags of a few small C types, as the i64 facts that
// the C program prints: none comes near wrapping, and the names follow C's.
#![allow(
    clippy::cast_possible_wrap,
    clippy::cast_lossless,
    clippy::similar_names
)]

use std::collections::BTreeMap;
use std::mem::{align_of, size_of, MaybeUninit};
use std::path::Path;
use std::process::Command;

use light_ffi_sys::*;

#[path = "support/target_command.rs"]
mod target_command;
use target_command::target_command;

type Facts = BTreeMap<String, i64>;

trait Integer {
    const SIGNED: bool;
}
impl Integer for u32 {
    const SIGNED: bool = false;
}
impl Integer for i32 {
    const SIGNED: bool = true;
}

fn size_of_pointee<T>(_: *const T) -> usize {
    size_of::<T>()
}

fn signed_pointee<T: Integer>(_: *const T) -> bool {
    T::SIGNED
}

macro_rules! record_type {
    ($facts:ident, $type:ident) => {
        $facts.insert(
            format!("size {}", stringify!($type)),
            size_of::<$type>() as i64,
        );
        $facts.insert(
            format!("align {}", stringify!($type)),
            align_of::<$type>() as i64,
        );
    };
}

// The field's offset and size, and the field's address for more.
macro_rules! record_field {
    ($facts:ident, $type:ident, $field:ident) => {{
        let value = MaybeUninit::<$type>::uninit();
        let base = value.as_ptr();
        // SAFETY: only the field's address is taken, nothing is read.
        let field = unsafe { std::ptr::addr_of!((*base).$field) };
        let name = format!("{}.{}", stringify!($type), stringify!($field));
        $facts.insert(
            format!("offset {}", name),
            (field as usize - base as usize) as i64,
        );
        $facts.insert(format!("size {}", name), size_of_pointee(field) as i64);
        (name, field)
    }};
}

macro_rules! record_integer_field {
    ($facts:ident, $type:ident, $field:ident) => {{
        let (name, field) = record_field!($facts, $type, $field);
        $facts.insert(format!("signed {}", name), signed_pointee(field) as i64);
    }};
}

macro_rules! record_values {
    ($facts:ident, $($constant:ident),+) => {
        $($facts.insert(format!("value {}", stringify!($constant)), i64::from($constant));)+
    };
}

fn rust_facts() -> Facts {
    let mut facts = Facts::new();
    record_type!(facts, OrvLightInfoOfC);
    record_field!(facts, OrvLightInfoOfC, name);
    record_integer_field!(facts, OrvLightInfoOfC, first_value);
    record_integer_field!(facts, OrvLightInfoOfC, second_value);
    record_integer_field!(facts, OrvLightInfoOfC, third_value);
    record_type!(facts, LightColorValue);
    record_integer_field!(facts, LightColorValue, rgb);
    record_type!(facts, LightEffect);
    record_field!(facts, LightEffect, color);
    record_integer_field!(facts, LightEffect, mode);
    record_integer_field!(facts, LightEffect, on_ms);
    record_integer_field!(facts, LightEffect, off_ms);
    record_values!(
        facts,
        LIGHT_FFI_VERSION_MAJOR,
        LIGHT_FFI_VERSION_MINOR,
        LIGHT_FFI_VERSION_PATCH,
        LIGHT_FFI_INVALID_ARGUMENT,
        LIGHT_COLOR_RESERVED_BITS,
        LIGHT_EFFECT_STEADY,
        LIGHT_EFFECT_BLINK,
        LIGHT_EFFECT_BREATHE,
        LIGHT_SERVICE_OK,
        LIGHT_SERVICE_NO_SUCH_LIGHT,
        LIGHT_SERVICE_BAD_EFFECT,
        LIGHT_SERVICE_BAD_COLOR,
        LIGHT_SERVICE_UNSUPPORTED,
        LIGHT_SERVICE_PERMISSION_DENIED,
        LIGHT_SERVICE_IO_ERROR,
        LIGHT_CAP_COLOR,
        LIGHT_CAP_BLINK,
        LIGHT_CAP_BREATHE,
        LIGHT_CAP_NAME_CUT
    );
    facts
}

// Compiles tests/layout.c with $CC (else cc) and the tree's headers, and
// reads what it prints.
fn c_facts() -> Facts {
    let crate_folder = Path::new(env!("CARGO_MANIFEST_DIR"));
    let tree = crate_folder.join("../../..");
    let program = Path::new(env!("CARGO_TARGET_TMPDIR")).join("layout");
    let compiler = std::env::var("CC").unwrap_or_else(|_| String::from("cc"));
    let compiled = Command::new(&compiler)
        .args(["-std=gnu11", "-Wall", "-Wextra", "-Werror", "-I"])
        .arg(tree.join("ffi/include"))
        .arg("-I")
        .arg(tree.join("service/include"))
        .arg(crate_folder.join("tests/layout.c"))
        .arg("-o")
        .arg(&program)
        .status()
        .unwrap_or_else(|error| panic!("{compiler}: {error}"));
    assert!(
        compiled.success(),
        "{compiler} could not compile tests/layout.c"
    );
    let output = target_command(&program)
        .output()
        .expect("tests/layout.c runs");
    assert!(output.status.success());
    String::from_utf8(output.stdout)
        .expect("text")
        .lines()
        .map(|line| {
            let (name, value) = line.rsplit_once(' ').expect("NAME VALUE");
            (name.to_string(), value.parse().expect("a number"))
        })
        .collect()
}

#[test]
fn declarations_match_the_headers() {
    let c = c_facts();
    assert!(
        c.len() > 40,
        "tests/layout.c printed only {} lines",
        c.len()
    );
    let rust = rust_facts();
    let differing: Vec<_> = c
        .keys()
        .chain(rust.keys())
        .filter(|key| c.get(*key) != rust.get(*key))
        .map(|key| format!("{}: C {:?}, Rust {:?}", key, c.get(key), rust.get(key)))
        .collect();
    assert!(differing.is_empty(), "{differing:#?}");
}
