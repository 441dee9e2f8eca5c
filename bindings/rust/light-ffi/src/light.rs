use std::borrow::Cow;
use std::fmt;

use light_ffi_sys as sys;

/// One light, as [`lights`](crate::lights) lists it.
///
/// Its fields are read as they are; a later version may add fields, so a
/// `Light` is made only by the list.
#[derive(Clone, PartialEq, Eq)]
#[non_exhaustive]
pub struct Light {
    /// The id that the switching calls take.
    pub id: u32,
    /// The name's bytes: at most 16, all a record holds, up to the first zero byte.
    pub name: Vec<u8>,
    /// What the light can do.
    pub capabilities: Capabilities,
    /// The number of colour zones: the most colours
    /// [`turn_on_multi`](crate::turn_on_multi) takes.
    pub zones: u32,
}

impl Light {
    /// The name as text, a byte that is not UTF-8 as U+FFFD.
    ///
    /// ```
    /// # std::env::remove_var("LIGHT_SERVICE_LEDS");
    /// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
    /// let lights = light_ffi::lights()?;
    /// assert_eq!(lights[1].name_lossy(), "notification");
    /// // A longer name is cut to the 16 bytes a record holds.
    /// assert_eq!(lights[3].name_lossy(), "rear-camera-flas");
    /// # Ok::<(), light_ffi::Error>(())
    /// ```
    #[must_use]
    pub fn name_lossy(&self) -> Cow<'_, str> {
        String::from_utf8_lossy(&self.name)
    }

    pub(crate) fn from_record(record: &sys::OrvLightInfoOfC) -> Light {
        // c_char is i8 on some targets and u8 on others; the byte is the same.
        let bytes = record.name.map(|byte| byte.to_ne_bytes()[0]);
        let end = bytes
            .iter()
            .position(|&byte| byte == 0)
            .unwrap_or(bytes.len());
        Light {
            id: record.first_value,
            name: bytes[..end].to_vec(),
            capabilities: Capabilities(record.second_value),
            zones: record.third_value,
        }
    }
}

// The name as text and the capabilities as flags, where the derived form
// would show a list of numbers.
impl fmt::Debug for Light {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_struct("Light")
            .field("id", &self.id)
            .field("name", &self.name_lossy())
            .field("capabilities", &self.capabilities)
            .field("zones", &self.zones)
            .finish()
    }
}

/// A light's capability bits, the light service's `LIGHT_CAP_*`.
///
/// ```
/// # std::env::remove_var("LIGHT_SERVICE_LEDS");
/// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
/// let notification = &light_ffi::lights()?[1];
/// assert_eq!(format!("{:?}", notification.capabilities), "COLOR | BLINK");
/// # Ok::<(), light_ffi::Error>(())
/// ```
#[derive(Clone, Copy, PartialEq, Eq, Hash)]
pub struct Capabilities(u32);

// Each bit with a method, by the name that Debug shows.
const NAMED: [(u32, &str); 4] = [
    (sys::LIGHT_CAP_COLOR, "COLOR"),
    (sys::LIGHT_CAP_BLINK, "BLINK"),
    (sys::LIGHT_CAP_BREATHE, "BREATHE"),
    (sys::LIGHT_CAP_NAME_CUT, "NAME_CUT"),
];

impl Capabilities {
    /// Shows colours other than white.
    ///
    /// ```
    /// # std::env::remove_var("LIGHT_SERVICE_LEDS");
    /// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
    /// let lights = light_ffi::lights()?;
    /// assert!(lights[1].capabilities.color());
    /// assert!(!lights[0].capabilities.color());
    /// # Ok::<(), light_ffi::Error>(())
    /// ```
    #[must_use]
    pub fn color(self) -> bool {
        self.0 & sys::LIGHT_CAP_COLOR != 0
    }

    /// Takes [`Effect::blink`](crate::Effect::blink).
    ///
    /// ```
    /// # std::env::remove_var("LIGHT_SERVICE_LEDS");
    /// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
    /// let lights = light_ffi::lights()?;
    /// assert!(lights[0].capabilities.blink());
    /// assert!(!lights[2].capabilities.blink());
    /// # Ok::<(), light_ffi::Error>(())
    /// ```
    #[must_use]
    pub fn blink(self) -> bool {
        self.0 & sys::LIGHT_CAP_BLINK != 0
    }

    /// Takes [`Effect::breathe`](crate::Effect::breathe).
    ///
    /// ```
    /// # std::env::remove_var("LIGHT_SERVICE_LEDS");
    /// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
    /// // No light of the simulated device breathes.
    /// assert!(light_ffi::lights()?.iter().all(|light| !light.capabilities.breathe()));
    /// # Ok::<(), light_ffi::Error>(())
    /// ```
    #[must_use]
    pub fn breathe(self) -> bool {
        self.0 & sys::LIGHT_CAP_BREATHE != 0
    }

    /// The light's name is longer than the 16 bytes that [`Light::name`] holds.
    ///
    /// ```
    /// # std::env::remove_var("LIGHT_SERVICE_LEDS");
    /// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
    /// // The simulated device cuts "rear-camera-flash-torch" to 16 bytes, and
    /// // does not say so.
    /// let flash = &light_ffi::lights()?[3];
    /// assert_eq!((flash.name.len(), flash.capabilities.name_cut()), (16, false));
    /// # Ok::<(), light_ffi::Error>(())
    /// ```
    #[must_use]
    pub fn name_cut(self) -> bool {
        self.0 & sys::LIGHT_CAP_NAME_CUT != 0
    }

    /// The whole word, bits that have no method included.
    ///
    /// ```
    /// # std::env::remove_var("LIGHT_SERVICE_LEDS");
    /// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
    /// let notification = &light_ffi::lights()?[1];
    /// assert_eq!(notification.capabilities.bits(), 0b11);
    /// # Ok::<(), light_ffi::Error>(())
    /// ```
    #[must_use]
    pub fn bits(self) -> u32 {
        self.0
    }
}

// The named bits joined by " | ", then any others in hex; 0x0 for none.
impl fmt::Debug for Capabilities {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        let mut rest = self.0;
        let mut first = true;
        let mut separate = |f: &mut fmt::Formatter<'_>| {
            let separator = if first { "" } else { " | " };
            first = false;
            f.write_str(separator)
        };
        for (bit, name) in NAMED {
            if rest & bit != 0 {
                rest &= !bit;
                separate(f)?;
                f.write_str(name)?;
            }
        }
        if rest != 0 || self.0 == 0 {
            separate(f)?;
            write!(f, "{rest:#x}")?;
        }
        Ok(())
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn each_bit_is_its_capability_and_every_bit_is_kept() {
        let flags = |c: Capabilities| [c.color(), c.blink(), c.breathe(), c.name_cut()];
        let cases = [
            (0, [false; 4]),
            (1, [true, false, false, false]),
            (2, [false, true, false, false]),
            (4, [false, false, true, false]),
            (8, [false, false, false, true]),
            (0xFFFF_FFF0, [false; 4]),
        ];
        for (bits, expected) in cases {
            assert_eq!(flags(Capabilities(bits)), expected, "{bits:#x}");
            assert_eq!(Capabilities(bits).bits(), bits);
        }
    }

    fn record(name: &[u8], bits: u32) -> Light {
        let mut field = [0; 16];
        for (to, from) in field.iter_mut().zip(name) {
            *to = std::os::raw::c_char::from_ne_bytes([*from]);
        }
        Light::from_record(&sys::OrvLightInfoOfC {
            name: field,
            first_value: 7,
            second_value: bits,
            third_value: 2,
        })
    }

    #[test]
    fn debug_shows_the_name_as_text_and_the_capabilities_as_flags() {
        let cases = [
            (
                &b"status"[..],
                0b11,
                r#"Light { id: 7, name: "status", capabilities: COLOR | BLINK, zones: 2 }"#,
            ),
            (
                b"caf\xe9",
                0,
                "Light { id: 7, name: \"caf\u{FFFD}\", capabilities: 0x0, zones: 2 }",
            ),
            (
                b"",
                0b1100,
                r#"Light { id: 7, name: "", capabilities: BREATHE | NAME_CUT, zones: 2 }"#,
            ),
            (
                b"x",
                0x8000_0011,
                r#"Light { id: 7, name: "x", capabilities: COLOR | 0x80000010, zones: 2 }"#,
            ),
        ];
        for (name, bits, shown) in cases {
            assert_eq!(format!("{:?}", record(name, bits)), shown);
        }
    }

    #[test]
    fn a_name_is_its_bytes_up_to_the_first_zero() {
        assert_eq!(record(b"", 0).name, b"");
        assert_eq!(record(b"caf\xe9\0x", 0).name, b"caf\xe9");
        assert_eq!(record(b"caf\xe9", 0).name_lossy(), "caf\u{FFFD}");
        assert_eq!(record(b"keyboard-backlit", 0).name, b"keyboard-backlit");
        let light = record(b"a", u32::MAX);
        assert_eq!(
            (light.id, light.capabilities.bits(), light.zones),
            (7, u32::MAX, 2)
        );
    }
}
