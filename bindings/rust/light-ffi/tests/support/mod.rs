//! What the tests share: the environment they pin before the first call.
use std::env;

/// Pins the variables that the light service and the log stand-in read at
/// their first use: the simulated device, or the LED folder `leds`, and no
/// log output.
pub fn pin_environment(leds: Option<&std::path::Path>) {
    if let Some(folder) = leds {
        env::remove_var("LIGHT_SERVICE_SIMULATED");
        env::set_var("LIGHT_SERVICE_LEDS", folder);
    } else {
        env::set_var("LIGHT_SERVICE_SIMULATED", "1");
        env::remove_var("LIGHT_SERVICE_LEDS");
    }
    env::set_var("NIVLO_OUTPUT", "none");
    env::remove_var("NIVLO_PRIVATE_SWITCH");
    env::remove_var("NIVLO_DEBUG");
}

/// Each listed light's name as text, capabilities and zones, in list order.
pub fn listed() -> Vec<String> {
    light_ffi::lights()
        .unwrap()
        .iter()
        .map(|light| {
            let can = light.capabilities;
            format!(
                "{}: color {}, blink {}, zones {}",
                light.name_lossy(),
                can.color(),
                can.blink(),
                light.zones
            )
        })
        .collect()
}
