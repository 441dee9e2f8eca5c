//! Over a fake LED folder through `LIGHT_SERVICE_LEDS`, laid out as the kernel
//! lays out /sys/class/leds: lights switched and their files read back, a
//! group of three LEDs, a name that is not UTF-8, a listing that fails, and
//! statuses 5 and 6.
mod support;
// Shared with light-ffi-sys's tests.
#[path = "../../light-ffi-sys/tests/support/target_command.rs"]
mod target_command;

use std::ffi::OsStr;
use std::fs;
use std::os::unix::ffi::OsStrExt;
use std::os::unix::fs::{symlink, PermissionsExt};
use std::os::unix::process::CommandExt;
use std::path::{Path, PathBuf};
use std::sync::{Mutex, MutexGuard, Once};

use light_ffi::{lights, turn_off, turn_on, turn_on_multi, Color, Effect, ErrorKind, Light};

const PART: &[(&str, &str)] = &[
    ("brightness", "0\n"),
    ("max_brightness", "255\n"),
    ("trigger", "[none]\n"),
];
const LATIN_1_CAFE: &[u8] = b"caf\xe9";

// The process's folder: each entry of ROOT/leds a link to the LED's
// directory in ROOT/devices.
fn root() -> PathBuf {
    Path::new(env!("CARGO_TARGET_TMPDIR")).join(format!("led-folder-{}", std::process::id()))
}

fn add(name: &[u8], attributes: &[(&str, &str)]) {
    let name = OsStr::from_bytes(name);
    let device = root().join("devices").join(name);
    fs::create_dir_all(&device).unwrap();
    for (attribute, text) in attributes {
        fs::write(device.join(attribute), text).unwrap();
    }
    symlink(
        Path::new("../devices").join(name),
        root().join("leds").join(name),
    )
    .unwrap();
}

fn read(name: &str, attribute: &str) -> String {
    fs::read_to_string(root().join("devices").join(name).join(attribute)).unwrap()
}

fn set(name: &str, attribute: &str, text: &str) {
    fs::write(root().join("devices").join(name).join(attribute), text).unwrap();
}

// The folder is made and the environment pinned once, before the first
// call; the tests take turns, since each rewrites files that listing reads.
fn setup() -> MutexGuard<'static, ()> {
    static MADE: Once = Once::new();
    static TURN: Mutex<()> = Mutex::new(());
    MADE.call_once(|| {
        let _ = fs::remove_dir_all(root());
        fs::create_dir_all(root().join("leds")).unwrap();
        // Open to every user, for the test that runs as an unprivileged one.
        fs::set_permissions(root(), fs::Permissions::from_mode(0o755)).unwrap();
        add(
            b"mmc0::",
            &[
                ("brightness", "0\n"),
                ("max_brightness", "255\n"),
                ("trigger", "none [mmc0] timer heartbeat\n"),
                ("delay_on", "500\n"),
                ("delay_off", "500\n"),
            ],
        );
        for part in ["red:status", "green:status", "blue:status"] {
            add(part.as_bytes(), PART);
        }
        add(LATIN_1_CAFE, PART);
        add(
            b"broken",
            &[
                ("brightness", "0\n"),
                ("max_brightness", "1\n"),
                ("trigger", "none [mmc0 timer\n"),
            ],
        );
        support::pin_environment(Some(&root().join("leds")));
    });
    TURN.lock()
        .unwrap_or_else(std::sync::PoisonError::into_inner)
}

fn by_name(name: &[u8]) -> Light {
    let mut found: Vec<_> = lights()
        .unwrap()
        .into_iter()
        .filter(|light| light.name == name)
        .collect();
    assert_eq!(found.len(), 1, "{}", String::from_utf8_lossy(name));
    found.remove(0)
}

#[test]
fn the_folder_is_listed_with_a_group() {
    let _turn = setup();
    assert_eq!(
        support::listed(),
        [
            "blue:status: color false, blink false, zones 1",
            "broken: color false, blink false, zones 1",
            "caf\u{FFFD}: color false, blink false, zones 1",
            "green:status: color false, blink false, zones 1",
            "mmc0::: color false, blink true, zones 1",
            "red:status: color false, blink false, zones 1",
            "rgb:status: color true, blink false, zones 1",
        ]
    );
    assert_eq!(by_name(LATIN_1_CAFE).name, LATIN_1_CAFE);
}

#[test]
fn a_light_switched_steady_blinking_and_off() {
    let _turn = setup();
    let id = by_name(b"mmc0::").id;
    turn_on(id, Effect::steady(Color(0x33_6699))).unwrap();
    assert_eq!(
        (read("mmc0::", "trigger"), read("mmc0::", "brightness")),
        ("none".into(), "153".into())
    );
    // As the kernel shows it again: a file holds what was last written.
    set("mmc0::", "trigger", "[none] mmc0 timer heartbeat\n");
    turn_on(id, Effect::blink(Color(0xFF), 200, 800)).unwrap();
    let files: Vec<_> = ["brightness", "trigger", "delay_on", "delay_off"]
        .iter()
        .map(|file| read("mmc0::", file))
        .collect();
    assert_eq!(files, ["255", "timer", "200", "800"]);
    turn_off(id).unwrap();
    assert_eq!(read("mmc0::", "brightness"), "0");
}

#[test]
fn a_group_switched_part_by_part() {
    let _turn = setup();
    let id = by_name(b"rgb:status").id;
    let levels = || -> Vec<String> {
        ["red", "green", "blue"]
            .iter()
            .map(|colour| read(&format!("{colour}:status"), "brightness"))
            .collect()
    };
    turn_on(id, Effect::steady(Color::rgb(0xFF, 0x88, 0))).unwrap();
    assert_eq!(levels(), ["255", "136", "0"]);
    turn_on_multi(id, &[Color(0xFF)]).unwrap();
    assert_eq!(levels(), ["0", "0", "255"]);
    turn_off(id).unwrap();
    assert_eq!(levels(), ["0", "0", "0"]);
}

#[test]
fn a_trigger_not_in_the_kernels_form_is_an_io_error() {
    let _turn = setup();
    let error = turn_off(by_name(b"broken").id).unwrap_err();
    assert_eq!((error.kind(), error.status()), (ErrorKind::Io, 6));
}

extern "C" {
    fn geteuid() -> u32;
}

// The result of a call made in a process of its own: this test binary run
// again for the test child_call alone, with LIGHT_FFI_TEST_CALL set; as
// root, with unprivileged, as the user nobody.
fn in_a_child(call: &str, leds: &Path, unprivileged: bool) -> String {
    let mut command = target_command::target_command(&std::env::current_exe().unwrap());
    command
        .args(["child_call", "--exact", "--nocapture", "--test-threads=1"])
        .env("LIGHT_FFI_TEST_CALL", call)
        .env("LIGHT_SERVICE_LEDS", leds);
    // SAFETY: geteuid has no preconditions.
    if unprivileged && unsafe { geteuid() } == 0 {
        command.uid(65534).gid(65534);
    }
    let output = command.output().unwrap();
    assert!(
        output.status.success(),
        "{}",
        String::from_utf8_lossy(&output.stderr)
    );
    let stdout = String::from_utf8(output.stdout).unwrap();
    // The harness may print the test's name on the same line.
    let result = stdout
        .lines()
        .find_map(|line| line.split_once("result: ").map(|(_, result)| result));
    result.expect("the child's result").to_string()
}

#[test]
fn child_call() {
    let call = match std::env::var("LIGHT_FFI_TEST_CALL") {
        Ok(call) => call,
        Err(_) => return, // only ever run by in_a_child
    };
    let result = match call.strip_prefix("off ") {
        Some(id) => turn_off(id.parse().unwrap()),
        None => lights().map(|_| ()),
    };
    println!(
        "result: {:?}",
        result.map_err(|error| (error.kind(), error.status()))
    );
}

#[test]
fn a_listing_that_fails_gives_its_status() {
    let _turn = setup();
    // A folder that is a file cannot be read.
    let file = root().join("devices/mmc0::/brightness");
    assert_eq!(in_a_child("list", &file, false), "Err((Io, 6))");
}

#[test]
fn files_the_user_may_not_write_are_permission_denied() {
    let _turn = setup();
    let id = by_name(b"red:status").id;
    // As the kernel makes them for a user who is not root; read-only for the
    // owner too, so that a run as another user than root shows it as well.
    let brightness = root().join("devices/red:status/brightness");
    let mode = |mode| fs::set_permissions(&brightness, fs::Permissions::from_mode(mode)).unwrap();
    mode(0o444);
    let result = in_a_child(&format!("off {id}"), &root().join("leds"), true);
    mode(0o644);
    assert_eq!(result, "Err((PermissionDenied, 5))");
}
