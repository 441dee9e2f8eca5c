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
///
/// ```
/// # std::env::remove_var("LIGHT_SERVICE_LEDS");
/// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
/// let lights = light_ffi::lights()?;
/// assert_eq!(lights.len(), 4);
/// assert_eq!(
///     format!("{:?}", lights[1]),
///     r#"Light { id: 2, name: "notification", capabilities: COLOR | BLINK, zones: 3 }"#
/// );
/// # Ok::<(), light_ffi::Error>(())
/// ```
///
/// # Errors
///
/// The light service's status when it cannot list the lights: for one,
/// [`ErrorKind::Io`] when the LED folder cannot be read, or
/// [`ErrorKind::PermissionDenied`].
pub fn lights() -> Result<Vec<Light>, Error> {
    let mut lights = Vec::new();
    records::with_records(|records| {
        lights = records.iter().map(Light::from_record).collect();
    })?;
    Ok(lights)
}

/// Switches light `id` on with `effect`.
///
/// ```
/// # std::env::remove_var("LIGHT_SERVICE_LEDS");
/// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
/// use light_ffi::{turn_on, Color, Effect, ErrorKind};
///
/// turn_on(2, Effect::blink(Color::rgb(0xFF, 0x88, 0x00), 200, 800))?;
/// // The power light shows white only.
/// let refused = turn_on(1, Effect::steady(Color(0xFF_8800))).unwrap_err();
/// assert_eq!(refused.kind(), ErrorKind::Unsupported);
/// # Ok::<(), light_ffi::Error>(())
/// ```
///
/// # Errors
///
/// The light service's status when it does not switch the light:
/// [`ErrorKind::NoSuchLight`] for an id that names none,
/// [`ErrorKind::BadEffect`] (a blink or breathe time of 0),
/// [`ErrorKind::BadColor`] (reserved bits set), [`ErrorKind::Unsupported`]
/// (a colour, blink or breathe the light cannot show),
/// [`ErrorKind::PermissionDenied`] or [`ErrorKind::Io`].
pub fn turn_on(id: u32, effect: Effect) -> Result<(), Error> {
    let record = effect.record();
    // SAFETY: the record lives through the call, which only borrows it.
    let status = unsafe { sys::turn_on_light(id, std::ptr::addr_of!(record).cast()) };
    Error::check(status, "turn_on_light")
}

/// Switches light `id` on with one colour for each of its zones.
///
/// ```
/// # std::env::remove_var("LIGHT_SERVICE_LEDS");
/// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
/// use light_ffi::{turn_on_multi, Color, ErrorKind};
///
/// // The keyboard's four zones, one colour each.
/// turn_on_multi(3, &[Color(0xFF_0000), Color(0xFF00), Color(0xFF), Color(0xFF_FFFF)])?;
/// // The notification light has three.
/// let refused = turn_on_multi(2, &[Color(0xFF); 4]).unwrap_err();
/// assert_eq!(refused.kind(), ErrorKind::BadColor);
/// # Ok::<(), light_ffi::Error>(())
/// ```
///
/// # Errors
///
/// The light service's status when it does not switch the light:
/// [`ErrorKind::NoSuchLight`], [`ErrorKind::BadColor`] for no colour, more
/// colours than the light has zones or reserved bits set,
/// [`ErrorKind::Unsupported`] for a light that shows no colours,
/// [`ErrorKind::PermissionDenied`] or [`ErrorKind::Io`].
pub fn turn_on_multi(id: u32, colors: &[Color]) -> Result<(), Error> {
    // SAFETY: Color is a LightColorValue in layout (effect.rs), and the
    // library reads colors.len() of them, copying them, within the call.
    let status = unsafe { sys::turn_on_multi_lights(id, colors.as_ptr().cast(), colors.len()) };
    Error::check(status, "turn_on_multi_lights")
}

/// Switches light `id` off.
///
/// ```
/// # std::env::remove_var("LIGHT_SERVICE_LEDS");
/// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
/// use light_ffi::{turn_off, ErrorKind};
///
/// turn_off(2)?;
/// assert_eq!(turn_off(99).unwrap_err().kind(), ErrorKind::NoSuchLight);
/// # Ok::<(), light_ffi::Error>(())
/// ```
///
/// # Errors
///
/// The light service's status when it does not switch the light off:
/// [`ErrorKind::NoSuchLight`], [`ErrorKind::PermissionDenied`] or
/// [`ErrorKind::Io`].
pub fn turn_off(id: u32) -> Result<(), Error> {
    // SAFETY: takes only a value.
    Error::check(unsafe { sys::turn_off_light(id) }, "turn_off_light")
}
