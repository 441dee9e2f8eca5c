//! Links `liblight_ffi.z.so`: from the folder that `LIGHT_FFI_LIB_DIR` names
//! when it is set, else where `pkg-config light_ffi` says.
use std::env;
use std::process::Command;

fn main() {
    println!("cargo:rerun-if-env-changed=LIGHT_FFI_LIB_DIR");
    println!("cargo:rerun-if-env-changed=PKG_CONFIG_PATH");
    match env::var("LIGHT_FFI_LIB_DIR") {
        Ok(folder) if !folder.is_empty() => {
            println!("cargo:rustc-link-search=native={folder}");
            println!("cargo:rustc-link-lib=dylib=light_ffi.z");
        }
        _ => link_through_pkg_config(),
    }
}

fn link_through_pkg_config() {
    let output = Command::new("pkg-config")
        .args(["--libs", "light_ffi"])
        .output()
        .unwrap_or_else(|error| panic!("{}", not_found(&format!("pkg-config: {error}"))));
    assert!(
        output.status.success(),
        "{}",
        not_found(String::from_utf8_lossy(&output.stderr).trim())
    );
    let flags = String::from_utf8(output.stdout).expect("pkg-config's flags are text");
    for flag in flags.split_whitespace() {
        if let Some(folder) = flag.strip_prefix("-L") {
            println!("cargo:rustc-link-search=native={folder}");
        } else if let Some(library) = flag.strip_prefix("-l") {
            println!("cargo:rustc-link-lib=dylib={library}");
        }
    }
}

fn not_found(why: &str) -> String {
    format!(
        "liblight_ffi.z.so not found ({why}): install light-ffi-dev, or set \
         LIGHT_FFI_LIB_DIR to the folder that holds it"
    )
}
