/*
 * lightctl list: the lights as a table for people, or as JSON for scripts.
 */
#ifndef LIGHTCTL_LISTING_H
#define LIGHTCTL_LISTING_H

#ifdef __cplusplus
extern "C" {
#endif

/* Lists the lights on standard output, as a table or, when as_json is not 0,
 * as one line of JSON. A failed listing writes get_light_info's status where
 * report_listing does: on standard output for the table, on standard error
 * for JSON, whose standard output then stays empty. An empty list is said
 * on standard error (see write_no_lights). Returns the exit status. */
int list_lights(int as_json);

#ifdef __cplusplus
}
#endif

#endif /* LIGHTCTL_LISTING_H */
