use std::fmt;

use light_ffi_sys as sys;

/// A call's non-zero status, as the library returned it.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub struct Error {
    status: i32,
    call: &'static str,
}

/// What a status means, for the light service's statuses.
#[derive(Debug, Clone, Copy, PartialEq, Eq, Hash)]
#[non_exhaustive]
pub enum ErrorKind {
    /// The id names no light.
    NoSuchLight,
    /// The light service cannot use the effect: a blink or breathe time of 0, say.
    BadEffect,
    /// The light service cannot use the colours: reserved bits, none, or
    /// more than the light has zones.
    BadColor,
    /// The light lacks what the call needs: colour, blinking or breathing.
    Unsupported,
    /// This user may not read or switch the light.
    PermissionDenied,
    /// The light could not be read or switched.
    Io,
    /// Any other status, kept.
    Other(i32),
}

impl Error {
    pub(crate) fn check(status: i32, call: &'static str) -> Result<(), Error> {
        if status == 0 {
            Ok(())
        } else {
            Err(Error { status, call })
        }
    }

    /// The status the library returned.
    ///
    /// ```
    /// # std::env::remove_var("LIGHT_SERVICE_LEDS");
    /// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
    /// let error = light_ffi::turn_off(99).unwrap_err();
    /// assert_eq!(error.status(), 1);
    /// assert_eq!(error.to_string(), "turn_off_light failed: no such light (status 1)");
    /// ```
    #[must_use]
    pub fn status(&self) -> i32 {
        self.status
    }

    /// What the status means.
    ///
    /// ```
    /// # std::env::remove_var("LIGHT_SERVICE_LEDS");
    /// # std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
    /// use light_ffi::ErrorKind;
    ///
    /// let error = light_ffi::turn_off(99).unwrap_err();
    /// assert_eq!(error.kind(), ErrorKind::NoSuchLight);
    /// ```
    #[must_use]
    pub fn kind(&self) -> ErrorKind {
        match self.status {
            sys::LIGHT_SERVICE_NO_SUCH_LIGHT => ErrorKind::NoSuchLight,
            sys::LIGHT_SERVICE_BAD_EFFECT => ErrorKind::BadEffect,
            sys::LIGHT_SERVICE_BAD_COLOR => ErrorKind::BadColor,
            sys::LIGHT_SERVICE_UNSUPPORTED => ErrorKind::Unsupported,
            sys::LIGHT_SERVICE_PERMISSION_DENIED => ErrorKind::PermissionDenied,
            sys::LIGHT_SERVICE_IO_ERROR => ErrorKind::Io,
            other => ErrorKind::Other(other),
        }
    }
}

impl fmt::Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        let meaning = match self.kind() {
            ErrorKind::NoSuchLight => "no such light",
            ErrorKind::BadEffect => "unusable effect",
            ErrorKind::BadColor => "unusable colours",
            ErrorKind::Unsupported => "not supported by this light",
            ErrorKind::PermissionDenied => "permission denied",
            ErrorKind::Io => "input/output error",
            ErrorKind::Other(_) => "unknown status",
        };
        write!(
            f,
            "{} failed: {meaning} (status {})",
            self.call, self.status
        )
    }
}

impl std::error::Error for Error {}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn a_status_keeps_its_number_and_is_named() {
        let cases = [
            (1, ErrorKind::NoSuchLight, "no such light"),
            (2, ErrorKind::BadEffect, "unusable effect"),
            (3, ErrorKind::BadColor, "unusable colours"),
            (4, ErrorKind::Unsupported, "not supported by this light"),
            (5, ErrorKind::PermissionDenied, "permission denied"),
            (6, ErrorKind::Io, "input/output error"),
            (7, ErrorKind::Other(7), "unknown status"),
            (-22, ErrorKind::Other(-22), "unknown status"),
            (i32::MIN, ErrorKind::Other(i32::MIN), "unknown status"),
        ];
        for (status, kind, meaning) in cases {
            let error = Error::check(status, "turn_off_light").unwrap_err();
            assert_eq!((error.status(), error.kind()), (status, kind));
            assert_eq!(
                error.to_string(),
                format!("turn_off_light failed: {meaning} (status {status})")
            );
        }
        assert_eq!(Error::check(0, "turn_off_light"), Ok(()));
    }
}
