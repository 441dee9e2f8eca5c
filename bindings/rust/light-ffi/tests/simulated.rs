//! Every call over the simulated device of four lights: what it lists and
//! each status it answers.
mod support;

use std::sync::Once;

use light_ffi::{lights, turn_off, turn_on, turn_on_multi, Color, Effect, Error, ErrorKind};

fn setup() {
    static PINNED: Once = Once::new();
    PINNED.call_once(|| support::pin_environment(None));
}

#[test]
fn the_four_lights_are_listed() {
    setup();
    assert_eq!(
        support::listed(),
        [
            "power: color false, blink true, zones 1",
            "notification: color true, blink true, zones 3",
            // 16 bytes fill the record, which then holds no zero byte.
            "keyboard-backlit: color true, blink false, zones 4",
            // Cut to the 16 bytes a record holds.
            "rear-camera-flas: color false, blink false, zones 1",
        ]
    );
    let ids: Vec<_> = lights().unwrap().iter().map(|light| light.id).collect();
    assert_eq!(ids, [1, 2, 3, 4]);
    assert_eq!(lights().unwrap()[2].name, b"keyboard-backlit");
}

#[test]
fn debug_shows_each_light_as_text_and_flags() {
    setup();
    let shown: Vec<_> = lights()
        .unwrap()
        .iter()
        .map(|light| format!("{light:?}"))
        .collect();
    assert_eq!(
        shown,
        [
            r#"Light { id: 1, name: "power", capabilities: BLINK, zones: 1 }"#,
            r#"Light { id: 2, name: "notification", capabilities: COLOR | BLINK, zones: 3 }"#,
            r#"Light { id: 3, name: "keyboard-backlit", capabilities: COLOR, zones: 4 }"#,
            r#"Light { id: 4, name: "rear-camera-flas", capabilities: 0x0, zones: 1 }"#,
        ]
    );
}

#[test]
fn each_call_gives_its_status() {
    setup();
    let orange = Color::rgb(0xFF, 0x88, 0x00);
    let calls: Vec<(&str, Result<(), Error>, Option<ErrorKind>)> = vec![
        ("steady", turn_on(2, Effect::steady(orange)), None),
        (
            "blinking",
            turn_on(2, Effect::blink(orange, 200, 800)),
            None,
        ),
        (
            "white without colour",
            turn_on(1, Effect::steady(Color(0xFF_FFFF))),
            None,
        ),
        (
            "a colour per zone",
            turn_on_multi(3, &[Color(1), Color(2), Color(3), Color(4)]),
            None,
        ),
        ("off", turn_off(4), None),
        (
            "no such light, on",
            turn_on(99, Effect::steady(orange)),
            Some(ErrorKind::NoSuchLight),
        ),
        (
            "no such light, multi",
            turn_on_multi(99, &[orange]),
            Some(ErrorKind::NoSuchLight),
        ),
        (
            "no such light, off",
            turn_off(99),
            Some(ErrorKind::NoSuchLight),
        ),
        (
            "no on time",
            turn_on(2, Effect::blink(orange, 0, 1)),
            Some(ErrorKind::BadEffect),
        ),
        (
            "reserved bits",
            turn_on(2, Effect::steady(Color(0x0100_0000))),
            Some(ErrorKind::BadColor),
        ),
        (
            "more colours than zones",
            turn_on_multi(2, &[orange; 4]),
            Some(ErrorKind::BadColor),
        ),
        (
            "no colour",
            turn_on_multi(2, &[]),
            Some(ErrorKind::BadColor),
        ),
        (
            "colour without colour",
            turn_on(1, Effect::steady(orange)),
            Some(ErrorKind::Unsupported),
        ),
        (
            "blink that cannot",
            turn_on(3, Effect::blink(orange, 1, 1)),
            Some(ErrorKind::Unsupported),
        ),
    ];
    for (what, result, expected) in calls {
        assert_eq!(result.err().map(|error| error.kind()), expected, "{what}");
    }
}

#[test]
fn a_failure_keeps_its_status_and_says_what_failed() {
    setup();
    let error = turn_off(99).unwrap_err();
    assert_eq!((error.status(), error.kind()), (1, ErrorKind::NoSuchLight));
    assert_eq!(
        error.to_string(),
        "turn_off_light failed: no such light (status 1)"
    );
    let boxed: Box<dyn std::error::Error> = Box::new(error);
    assert!(boxed.source().is_none());
}

#[test]
fn breathe_is_its_own_mode() {
    setup();
    // Light 1 blinks and shows white, but no light of the simulated device breathes.
    let white = Color(0xFF_FFFF);
    assert_eq!(turn_on(1, Effect::blink(white, 200, 800)), Ok(()));
    let kind = turn_on(1, Effect::breathe(white, 200, 800))
        .unwrap_err()
        .kind();
    assert!(
        matches!(kind, ErrorKind::BadEffect | ErrorKind::Unsupported),
        "{kind:?}"
    );
}

#[test]
fn colours_are_red_green_blue() {
    assert_eq!(Color::rgb(0x12, 0x34, 0x56), Color(0x12_3456));
    assert_eq!(Color::rgb(0xFF, 0, 0), Color(0xFF_0000));
    assert_eq!(Color::rgb(0, 0, 0xFF), Color(0xFF));
}

#[test]
fn calls_from_several_threads_at_once() {
    setup();
    let threads: Vec<_> = (0..4)
        .map(|_| {
            std::thread::spawn(|| {
                for round in 0..300 {
                    assert_eq!(lights().unwrap().len(), 4);
                    turn_on(2, Effect::steady(Color(round))).unwrap();
                    turn_off(2).unwrap();
                }
            })
        })
        .collect();
    for thread in threads {
        thread.join().unwrap();
    }
}
