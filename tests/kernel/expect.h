/* The kernel test's checks: each failed check prints one line naming what was
 * expected and what was found, and counts; the test fails when any did. */
#ifndef EXPECT_H
#define EXPECT_H

extern int expect_failures;

/* Counts a failure and prints the message when ok is 0; returns ok. */
int expect(int ok, const char *format, ...) __attribute__((format(printf, 2, 3)));

/* Compares two texts, printing both when they differ. */
int expect_text(const char *what, const char *found, const char *expected);

#endif
