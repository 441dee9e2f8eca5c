//! Runs a program built for the target, as the tests of both crates do.
use std::path::Path;
use std::process::Command;

// A command that runs program, built for the target: under the emulator whose
// words LIGHT_FFI_TEST_RUNNER gives when the tests run on another
// architecture, as cargo's runner runs the tests themselves.
pub fn target_command(program: &Path) -> Command {
    let runner = std::env::var("LIGHT_FFI_TEST_RUNNER").unwrap_or_default();
    let mut words = runner.split_whitespace();
    if let Some(emulator) = words.next() {
        let mut command = Command::new(emulator);
        command.args(words).arg(program);
        command
    } else {
        Command::new(program)
    }
}
