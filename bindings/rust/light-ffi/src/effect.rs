use light_ffi_sys as sys;

/// A colour, `0x00RRGGBB`; the light service refuses a colour whose top byte
/// is not 0.
#[repr(transparent)]
#[derive(Debug, Clone, Copy, PartialEq, Eq, Hash)]
pub struct Color(pub u32);

// turn_on_multi hands a slice of colours to the library as LightColorValues.
const _: () = assert!(
    std::mem::size_of::<Color>() == std::mem::size_of::<sys::LightColorValue>()
        && std::mem::align_of::<Color>() == std::mem::align_of::<sys::LightColorValue>()
);

impl Color {
    /// The colour of these red, green and blue levels.
    pub const fn rgb(red: u8, green: u8, blue: u8) -> Color {
        Color((red as u32) << 16 | (green as u32) << 8 | blue as u32)
    }
}

/// How a light shows its colour: steady, blinking or breathing.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub struct Effect(sys::LightEffect);

impl Effect {
    /// On in `color` until switched off.
    pub const fn steady(color: Color) -> Effect {
        Effect::new(color, sys::LIGHT_EFFECT_STEADY, 0, 0)
    }

    /// On in `color` for `on_ms` milliseconds, off for `off_ms`, repeated.
    pub const fn blink(color: Color, on_ms: u32, off_ms: u32) -> Effect {
        Effect::new(color, sys::LIGHT_EFFECT_BLINK, on_ms, off_ms)
    }

    /// Up from dark to `color` over `on_ms` milliseconds, back down over
    /// `off_ms`, repeated.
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
