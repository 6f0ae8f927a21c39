#pragma once
// How many generated cases a randomized test runs: all of them in an
// optimized build, a tenth where assertions or sanitizers slow every call.

namespace vesperin::testing {

#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
inline constexpr bool kSlowBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSlowBuild = true;
#else
inline constexpr bool kSlowBuild = false;
#endif
#else
inline constexpr bool kSlowBuild = false;
#endif

// Under AddressSanitizer a program reserves terabytes of address space, so
// it cannot start under a memory limit (ulimit -v).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

inline constexpr int Scaled(int count) { return kSlowBuild ? (count >= 10 ? count / 10 : 1) : count; }

}  // namespace vesperin::testing
