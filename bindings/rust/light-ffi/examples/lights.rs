//! Lists the lights, blinks the first that shows colours in orange and
//! switches it off, then asks for a light that does not exist.
use light_ffi::{lights, turn_off, turn_on, Color, Effect, ErrorKind};

fn main() -> Result<(), light_ffi::Error> {
    let all = lights()?;
    for light in &all {
        let can = light.capabilities;
        println!(
            "{} {}: colour {}, blink {}, {} zone(s)",
            light.id,
            light.name_lossy(),
            can.color(),
            can.blink(),
            light.zones
        );
    }

    if let Some(light) = all.iter().find(|light| light.capabilities.color()) {
        turn_on(
            light.id,
            Effect::blink(Color::rgb(0xFF, 0x88, 0x00), 200, 800),
        )?;
        turn_off(light.id)?;
    }

    match turn_off(12345) {
        Err(error) if error.kind() == ErrorKind::NoSuchLight => println!("light 12345: {error}"),
        other => other?,
    }
    Ok(())
}
