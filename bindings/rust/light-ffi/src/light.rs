use std::borrow::Cow;

use light_ffi_sys as sys;

/// One light, as [`lights`](crate::lights) lists it.
#[derive(Debug, Clone, PartialEq, Eq)]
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
    pub fn name_lossy(&self) -> Cow<'_, str> {
        String::from_utf8_lossy(&self.name)
    }

    pub(crate) fn from_record(record: &sys::OrvLightInfoOfC) -> Light {
        let bytes = record.name.map(|byte| byte as u8);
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

/// A light's capability bits, the light service's `LIGHT_CAP_*`.
#[derive(Debug, Clone, Copy, PartialEq, Eq, Hash)]
pub struct Capabilities(u32);

impl Capabilities {
    /// Shows colours other than white.
    pub fn color(self) -> bool {
        self.0 & sys::LIGHT_CAP_COLOR != 0
    }

    /// Takes [`Effect::blink`](crate::Effect::blink).
    pub fn blink(self) -> bool {
        self.0 & sys::LIGHT_CAP_BLINK != 0
    }

    /// Takes [`Effect::breathe`](crate::Effect::breathe).
    pub fn breathe(self) -> bool {
        self.0 & sys::LIGHT_CAP_BREATHE != 0
    }

    /// The light's name is longer than the 16 bytes that [`Light::name`] holds.
    pub fn name_cut(self) -> bool {
        self.0 & sys::LIGHT_CAP_NAME_CUT != 0
    }

    /// The whole word, bits that have no method included.
    pub fn bits(self) -> u32 {
        self.0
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
            assert_eq!(flags(Capabilities(bits)), expected, "{:#x}", bits);
            assert_eq!(Capabilities(bits).bits(), bits);
        }
    }

    #[test]
    fn a_name_is_its_bytes_up_to_the_first_zero() {
        let record = |name: &[u8]| {
            let mut field = [0; 16];
            for (to, from) in field.iter_mut().zip(name) {
                *to = *from as std::os::raw::c_char;
            }
            Light::from_record(&sys::OrvLightInfoOfC {
                name: field,
                first_value: u32::MAX,
                second_value: 3,
                third_value: 2,
            })
        };
        assert_eq!(record(b"").name, b"");
        assert_eq!(record(b"caf\xe9\0x").name, b"caf\xe9");
        assert_eq!(record(b"caf\xe9").name_lossy(), "caf\u{FFFD}");
        assert_eq!(record(b"keyboard-backlit").name, b"keyboard-backlit");
        let light = record(b"a");
        assert_eq!(
            (light.id, light.capabilities.bits(), light.zones),
            (u32::MAX, 3, 2)
        );
    }
}
