#ifndef SANITIZEDBUILD_H
#define SANITIZEDBUILD_H

// Whether this is the sanitizer build (scripts/sanitize: AddressSanitizer
// with UndefinedBehaviorSanitizer), whose runtime keeps memory and file
// descriptors of its own beside the program's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizedBuild = true;
#else
constexpr bool sanitizedBuild = false;
#endif

// A test that uses up every file descriptor leaves the sanitizers' runtime
// none to check memory through, so that sound objects fail its type checks.
#define SKIP_WHERE_SANITIZERS_NEED_DESCRIPTORS()                                                                 \
    if (sanitizedBuild)                                                                                        \
    GTEST_SKIP() << "the sanitizers' runtime checks memory through descriptors of its own, which this test uses up"

#endif // SANITIZEDBUILD_H
