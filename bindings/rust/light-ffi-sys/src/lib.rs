//! Raw declarations of `liblight_ffi.z.so` (`light_ffi.h`) and of the light
//! service's C types that its callers build and read (`light_service.h`),
//! under their C names. Their sizes, alignments, offsets and values are
//! tested against the headers themselves. The `light-ffi` crate is the safe
//! interface over them.
#![deny(missing_docs)]

use std::os::raw::{c_char, c_void};

/// The major version of the interface declared here.
pub const LIGHT_FFI_VERSION_MAJOR: u32 = 1;
/// The minor version of the interface declared here.
pub const LIGHT_FFI_VERSION_MINOR: u32 = 0;
/// The patch version of the interface declared here.
pub const LIGHT_FFI_VERSION_PATCH: u32 = 0;

/// The library's one status of its own: an argument refused before the light
/// service was called.
pub const LIGHT_FFI_INVALID_ARGUMENT: i32 = -22;

/// One light as `get_light_info` hands it out: 28 bytes, alignment 4.
#[repr(C)]
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub struct OrvLightInfoOfC {
    /// The name's bytes, zero-filled after its end; 16 bytes with no zero
    /// when the name fills the field; a longer name cut to 16 bytes.
    pub name: [c_char; 16],
    /// The light's id.
    pub first_value: u32,
    /// Its `LIGHT_CAP_*` bits.
    pub second_value: u32,
    /// Its number of colour zones.
    pub third_value: u32,
}

/// The callback that receives the light list: `records_size` bytes of
/// records, valid only until it returns; its non-zero result becomes
/// `get_light_info`'s.
pub type AllocCMemCallback = Option<
    unsafe extern "C" fn(
        context_a: *mut c_void,
        context_b: *mut c_void,
        records: *const OrvLightInfoOfC,
        records_size: u64,
    ) -> i32,
>;

/// A colour: `0x00RRGGBB`; the top byte is reserved.
#[repr(C)]
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub struct LightColorValue {
    /// Red in bits 16-23, green in bits 8-15, blue in bits 0-7.
    pub rgb: u32,
}

/// The colour bits that must be 0.
pub const LIGHT_COLOR_RESERVED_BITS: u32 = 0xFF00_0000;

/// On until switched off.
pub const LIGHT_EFFECT_STEADY: u32 = 0;
/// On for `on_ms`, off for `off_ms`, repeated.
pub const LIGHT_EFFECT_BLINK: u32 = 1;
/// Up from dark to the colour over `on_ms`, back down over `off_ms`, repeated.
pub const LIGHT_EFFECT_BREATHE: u32 = 2;

/// The effect record that `turn_on_light` hands the light service.
#[repr(C)]
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub struct LightEffect {
    /// The colour.
    pub color: LightColorValue,
    /// `LIGHT_EFFECT_STEADY`, `LIGHT_EFFECT_BLINK` or `LIGHT_EFFECT_BREATHE`.
    pub mode: u32,
    /// Blink and breathe only: the time on, in milliseconds.
    pub on_ms: u32,
    /// Blink and breathe only: the time off, in milliseconds.
    pub off_ms: u32,
}

/// Success.
pub const LIGHT_SERVICE_OK: i32 = 0;
/// The light id names no light.
pub const LIGHT_SERVICE_NO_SUCH_LIGHT: i32 = 1;
/// A null effect record, an unknown mode, or a blink without times.
pub const LIGHT_SERVICE_BAD_EFFECT: i32 = 2;
/// Reserved colour bits set, no colour, or more colours than zones.
pub const LIGHT_SERVICE_BAD_COLOR: i32 = 3;
/// The light lacks the capability the call needs.
pub const LIGHT_SERVICE_UNSUPPORTED: i32 = 4;
/// The light may not be read or switched by this user.
pub const LIGHT_SERVICE_PERMISSION_DENIED: i32 = 5;
/// The light could not be read or switched.
pub const LIGHT_SERVICE_IO_ERROR: i32 = 6;

/// Shows colours other than white.
pub const LIGHT_CAP_COLOR: u32 = 1 << 0;
/// Takes `LIGHT_EFFECT_BLINK`.
pub const LIGHT_CAP_BLINK: u32 = 1 << 1;
/// Takes `LIGHT_EFFECT_BREATHE`.
pub const LIGHT_CAP_BREATHE: u32 = 1 << 2;
/// The light's name is longer than the record holds.
pub const LIGHT_CAP_NAME_CUT: u32 = 1 << 3;

// Each example pins the simulated device before its first call, since the
// light service reads its variables once per process.
extern "C" {
    /// Lists the lights through `alloc_c_mem`, called once on this thread
    /// before it returns.
    ///
    /// ```
    /// # std::env::remove_var("LIGHT_SERVICE_LEDS");
    /// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
    /// use light_ffi_sys::{get_light_info, OrvLightInfoOfC};
    /// use std::os::raw::c_void;
    ///
    /// // Counts the records; context_a is the count.
    /// unsafe extern "C" fn count(
    ///     context_a: *mut c_void,
    ///     _context_b: *mut c_void,
    ///     _records: *const OrvLightInfoOfC,
    ///     records_size: u64,
    /// ) -> i32 {
    ///     *context_a.cast::<u64>() = records_size / 28;
    ///     0
    /// }
    /// let mut lights = 0_u64;
    /// let context = (&mut lights as *mut u64).cast();
    /// // SAFETY: count writes the u64 that context_a points at, which lives
    /// // through the call.
    /// let status = unsafe { get_light_info(Some(count), context, std::ptr::null_mut()) };
    /// assert_eq!((status, lights), (0, 4));
    /// ```
    ///
    /// # Errors
    ///
    /// Returns 0, or else the light service's non-zero status, the
    /// callback's non-zero result, or `LIGHT_FFI_INVALID_ARGUMENT` for no
    /// callback.
    pub fn get_light_info(
        alloc_c_mem: AllocCMemCallback,
        context_a: *mut c_void,
        context_b: *mut c_void,
    ) -> i32;

    /// Switches light `light_id` on with the effect record (a `LightEffect`),
    /// borrowed for the call.
    ///
    /// ```
    /// # std::env::remove_var("LIGHT_SERVICE_LEDS");
    /// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
    /// use light_ffi_sys::*;
    ///
    /// let effect = LightEffect {
    ///     color: LightColorValue { rgb: 0xFF_8800 },
    ///     mode: LIGHT_EFFECT_BLINK,
    ///     on_ms: 200,
    ///     off_ms: 800,
    /// };
    /// // SAFETY: the record lives through the call.
    /// let status = unsafe { turn_on_light(2, std::ptr::addr_of!(effect).cast()) };
    /// assert_eq!(status, LIGHT_SERVICE_OK);
    /// ```
    ///
    /// # Errors
    ///
    /// Returns 0, or else the light service's status: `LIGHT_SERVICE_*`.
    pub fn turn_on_light(light_id: u32, effect: *const c_void) -> i32;

    /// Switches light `light_id` on with `color_count` colours, copied.
    ///
    /// ```
    /// # std::env::remove_var("LIGHT_SERVICE_LEDS");
    /// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
    /// use light_ffi_sys::*;
    ///
    /// let colors = [LightColorValue { rgb: 0xFF_0000 }; 4];
    /// // SAFETY: the library reads the four colours within the call.
    /// let status = unsafe { turn_on_multi_lights(2, colors.as_ptr(), colors.len()) };
    /// // The notification light has three zones.
    /// assert_eq!(status, LIGHT_SERVICE_BAD_COLOR);
    /// ```
    ///
    /// # Errors
    ///
    /// Returns 0, or else the light service's status, or
    /// `LIGHT_FFI_INVALID_ARGUMENT` for colours it refuses before the call.
    pub fn turn_on_multi_lights(
        light_id: u32,
        colors: *const LightColorValue,
        color_count: usize,
    ) -> i32;

    /// Switches light `light_id` off.
    ///
    /// ```
    /// # std::env::remove_var("LIGHT_SERVICE_LEDS");
    /// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
    /// use light_ffi_sys::*;
    ///
    /// // SAFETY: takes only a value.
    /// assert_eq!(unsafe { turn_off_light(99) }, LIGHT_SERVICE_NO_SUCH_LIGHT);
    /// ```
    ///
    /// # Errors
    ///
    /// Returns 0, or else the light service's status.
    pub fn turn_off_light(light_id: u32) -> i32;
}
