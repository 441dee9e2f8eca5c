use std::fmt;

use light_ffi_sys as sys;

/// A colour, `0x00RRGGBB`; the light service refuses a colour whose top byte
/// is not 0. `Debug` shows it as `#RRGGBB`.
///
/// ```
/// use light_ffi::Color;
///
/// let orange = Color(0xFF_8800);
/// assert_eq!(format!("{:?}", orange), "#FF8800");
/// // Reserved bits are shown whole.
/// assert_eq!(format!("{:?}", Color(0x0100_0000)), "Color(0x01000000)");
/// ```
#[repr(transparent)]
#[derive(Clone, Copy, PartialEq, Eq, Hash)]
pub struct Color(pub u32);

// turn_on_multi hands a slice of colours to the library as LightColorValues.
const _: () = assert!(
    std::mem::size_of::<Color>() == std::mem::size_of::<sys::LightColorValue>()
        && std::mem::align_of::<Color>() == std::mem::align_of::<sys::LightColorValue>()
);

impl Color {
    /// The colour of these red, green and blue levels.
    ///
    /// ```
    /// use light_ffi::Color;
    ///
    /// assert_eq!(Color::rgb(0xFF, 0x88, 0x00), Color(0xFF_8800));
    /// ```
    #[must_use]
    pub const fn rgb(red: u8, green: u8, blue: u8) -> Color {
        Color((red as u32) << 16 | (green as u32) << 8 | blue as u32)
    }
}

impl fmt::Debug for Color {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        if self.0 & sys::LIGHT_COLOR_RESERVED_BITS == 0 {
            write!(f, "#{:06X}", self.0)
        } else {
            write!(f, "Color({:#010X})", self.0)
        }
    }
}

/// How a light shows its colour: steady, blinking or breathing.
///
/// ```
/// use light_ffi::{Color, Effect};
///
/// let blink = Effect::blink(Color(0xFF_8800), 200, 800);
/// assert_eq!(
///     format!("{:?}", blink),
///     "Blink { color: #FF8800, on_ms: 200, off_ms: 800 }"
/// );
/// ```
#[derive(Clone, Copy, PartialEq, Eq)]
pub struct Effect(sys::LightEffect);

impl Effect {
    /// On in `color` until switched off.
    ///
    /// ```
    /// # std::env::remove_var("LIGHT_SERVICE_LEDS");
    /// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
    /// use light_ffi::{turn_on, Color, Effect};
    ///
    /// // The notification light, in orange.
    /// turn_on(2, Effect::steady(Color(0xFF_8800)))?;
    /// # Ok::<(), light_ffi::Error>(())
    /// ```
    #[must_use]
    pub const fn steady(color: Color) -> Effect {
        Effect::new(color, sys::LIGHT_EFFECT_STEADY, 0, 0)
    }

    /// On in `color` for `on_ms` milliseconds, off for `off_ms`, repeated.
    ///
    /// ```
    /// # std::env::remove_var("LIGHT_SERVICE_LEDS");
    /// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
    /// use light_ffi::{turn_on, Color, Effect, ErrorKind};
    ///
    /// turn_on(2, Effect::blink(Color(0xFF_8800), 200, 800))?;
    /// // A time of 0 is the light service's to refuse.
    /// let refused = turn_on(2, Effect::blink(Color(0xFF_8800), 0, 800));
    /// assert_eq!(refused.unwrap_err().kind(), ErrorKind::BadEffect);
    /// # Ok::<(), light_ffi::Error>(())
    /// ```
    #[must_use]
    pub const fn blink(color: Color, on_ms: u32, off_ms: u32) -> Effect {
        Effect::new(color, sys::LIGHT_EFFECT_BLINK, on_ms, off_ms)
    }

    /// Up from dark to `color` over `on_ms` milliseconds, back down over
    /// `off_ms`, repeated.
    ///
    /// ```
    /// # std::env::remove_var("LIGHT_SERVICE_LEDS");
    /// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
    /// use light_ffi::{turn_on, Color, Effect};
    ///
    /// // No light of the simulated device breathes.
    /// let refused = turn_on(2, Effect::breathe(Color(0xFF_8800), 1000, 1000));
    /// assert!(refused.is_err());
    /// ```
    #[must_use]
    pub const fn breathe(color: Color, on_ms: u32, off_ms: u32) -> Effect {
        Effect::new(color, sys::LIGHT_EFFECT_BREATHE, on_ms, off_ms)
    }

    const fn new(color: Color, mode: u32, on_ms: u32, off_ms: u32) -> Effect {
        Effect(sys::LightEffect {
            color: sys::LightColorValue { rgb: color.0 },
            mode,
            on_ms,
            off_ms,
        })
    }

    pub(crate) fn record(self) -> sys::LightEffect {
        self.0
    }
}

// As the constructor that made it: the mode's name, the colour as #RRGGBB,
// and the times of a blink or a breathe.
impl fmt::Debug for Effect {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        let effect = &self.0;
        let color = Color(effect.color.rgb);
        let name = match effect.mode {
            sys::LIGHT_EFFECT_STEADY => return f.debug_tuple("Steady").field(&color).finish(),
            sys::LIGHT_EFFECT_BLINK => "Blink",
            _ => "Breathe",
        };
        f.debug_struct(name)
            .field("color", &color)
            .field("on_ms", &effect.on_ms)
            .field("off_ms", &effect.off_ms)
            .finish()
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn debug_shows_colours_as_hex_triplets() {
        let cases = [
            (Effect::steady(Color(0)), "Steady(#000000)"),
            (
                Effect::steady(Color::rgb(0x12, 0xAB, 0x05)),
                "Steady(#12AB05)",
            ),
            (
                Effect::breathe(Color(0xFF_FFFF), 1, u32::MAX),
                "Breathe { color: #FFFFFF, on_ms: 1, off_ms: 4294967295 }",
            ),
            (
                Effect::blink(Color(0xFF00_0001), 0, 0),
                "Blink { color: Color(0xFF000001), on_ms: 0, off_ms: 0 }",
            ),
        ];
        for (effect, shown) in cases {
            assert_eq!(format!("{effect:?}"), shown);
        }
    }
}
