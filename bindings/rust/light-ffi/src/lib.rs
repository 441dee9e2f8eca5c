//! The device's lights, through `liblight_ffi.z.so`: list them, switch one
//! on with a steady, blinking or breathing colour or with a colour for each
//! zone, switch one off.
//!
//! Every call runs on the calling thread and returns when the library does;
//! calls from several threads at once are safe. A non-zero status is an
//! [`Error`] that keeps it unchanged.
#![deny(missing_docs)]

mod effect;
mod error;
mod light;
mod records;

pub use effect::{Color, Effect};
pub use error::{Error, ErrorKind};
pub use light::{Capabilities, Light};

use light_ffi_sys as sys;

/// The lights, in the light service's order.
pub fn lights() -> Result<Vec<Light>, Error> {
    let mut lights = Vec::new();
    records::with_records(|records| {
        lights = records.iter().map(Light::from_record).collect();
    })?;
    Ok(lights)
}

/// Switches light `id` on with `effect`.
pub fn turn_on(id: u32, effect: Effect) -> Result<(), Error> {
    let record = effect.record();
    // SAFETY: the record lives through the call, which only borrows it.
    let status = unsafe { sys::turn_on_light(id, (&record as *const sys::LightEffect).cast()) };
    Error::check(status, "turn_on_light")
}

/// Switches light `id` on with one colour for each of its zones.
pub fn turn_on_multi(id: u32, colors: &[Color]) -> Result<(), Error> {
    // SAFETY: Color is a LightColorValue in layout (effect.rs), and the
    // library reads colors.len() of them, copying them, within the call.
    let status = unsafe { sys::turn_on_multi_lights(id, colors.as_ptr().cast(), colors.len()) };
    Error::check(status, "turn_on_multi_lights")
}

/// Switches light `id` off.
pub fn turn_off(id: u32) -> Result<(), Error> {
    // SAFETY: takes only a value.
    Error::check(unsafe { sys::turn_off_light(id) }, "turn_off_light")
}
