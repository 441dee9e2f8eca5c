//! `get_light_info` with a Rust closure for its callback.
use std::any::Any;
use std::os::raw::c_void;
use std::panic::{self, AssertUnwindSafe};
use std::{ptr, slice};

use light_ffi_sys as sys;

use crate::Error;

struct Visit<F> {
    visit: F,
    panic: Option<Box<dyn Any + Send>>,
}

// A panic must not unwind into C: it is caught here and kept, and the
// callback fails the call, which get_light_info then returns.
unsafe extern "C" fn visit_records<F: FnMut(&[sys::OrvLightInfoOfC])>(
    context_a: *mut c_void,
    _context_b: *mut c_void,
    records: *const sys::OrvLightInfoOfC,
    records_size: u64,
) -> i32 {
    // SAFETY: context_a is the Visit that with_records passed, alive and
    // not otherwise borrowed during the call.
    let state = &mut *context_a.cast::<Visit<F>>();
    let visited = panic::catch_unwind(AssertUnwindSafe(|| {
        // The records lie in this process's memory, whose size a usize holds.
        let size = usize::try_from(records_size).expect("records within memory");
        let count = size / std::mem::size_of::<sys::OrvLightInfoOfC>();
        // SAFETY: the library hands count records, aligned and never null
        // (the address 4 for none), valid until the callback returns, which
        // the slice does not outlive.
        (state.visit)(slice::from_raw_parts(records, count));
    }));
    match visited {
        Ok(()) => 0,
        Err(payload) => {
            state.panic = Some(payload);
            -1
        }
    }
}

/// Calls `get_light_info` with `visit` for its callback; a panic in `visit` fails
/// the call and goes on once the call has returned.
pub(crate) fn with_records<F: FnMut(&[sys::OrvLightInfoOfC])>(visit: F) -> Result<(), Error> {
    let mut state = Visit { visit, panic: None };
    let status = get_light_info(&mut state);
    if let Some(payload) = state.panic {
        panic::resume_unwind(payload);
    }
    Error::check(status, "get_light_info")
}

fn get_light_info<F: FnMut(&[sys::OrvLightInfoOfC])>(state: &mut Visit<F>) -> i32 {
    // SAFETY: visit_records::<F> takes context_a as the Visit<F> passed, which
    // outlives the call.
    unsafe {
        sys::get_light_info(
            Some(visit_records::<F>),
            (state as *mut Visit<F>).cast(),
            ptr::null_mut(),
        )
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    // The simulated device, chosen before the first call.
    fn simulated() {
        static CHOSEN: std::sync::Once = std::sync::Once::new();
        CHOSEN.call_once(|| {
            std::env::set_var("LIGHT_SERVICE_SIMULATED", "1");
            std::env::remove_var("LIGHT_SERVICE_LEDS");
            std::env::set_var("NIVLO_OUTPUT", "none");
        });
    }

    #[test]
    fn a_panic_in_the_callback_fails_the_call() {
        simulated();
        let mut seen = 0;
        let mut state = Visit {
            visit: |records: &[sys::OrvLightInfoOfC]| {
                seen = records.len();
                panic!("out of room");
            },
            panic: None,
        };
        assert_eq!(get_light_info(&mut state), -1);
        let payload = state.panic.take().expect("the panic kept");
        assert_eq!(payload.downcast_ref::<&str>(), Some(&"out of room"));
        drop(state);
        assert_eq!(seen, 4);
    }

    #[test]
    fn the_panic_goes_on_after_the_call() {
        simulated();
        let caught = panic::catch_unwind(|| with_records(|_| panic!("out of room")));
        let payload = caught.expect_err("the panic goes on");
        assert_eq!(payload.downcast_ref::<&str>(), Some(&"out of room"));
        // The library is none the worse for it.
        assert_eq!(crate::lights().map(|lights| lights.len()), Ok(4));
    }

    #[test]
    fn the_callback_may_call_the_library_again() {
        simulated();
        let mut inner = None;
        with_records(|records| {
            assert_eq!(records.len(), 4);
            inner = Some(crate::lights());
        })
        .unwrap();
        assert_eq!(inner.unwrap().map(|lights| lights.len()), Ok(4));
    }
}
