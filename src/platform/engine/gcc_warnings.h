// Silences one of GCC's warnings around the statements where it is a proven false
// positive. Say at each use why it is false there, and GCC's bug where it has one:
//
//   // GCC 12: <why it cannot happen here> (GCC bug NNNNNN).
//   VESTIGE_GCC_IGNORE("-Wmaybe-uninitialized");
//   statement;
//   VESTIGE_GCC_IGNORE_END;
//
// Other compilers see nothing (clang does not know GCC's middle-end warnings).
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#define VESTIGE_GCC_PRAGMA(text) _Pragma(#text)
#define VESTIGE_GCC_IGNORE(warning) \
    _Pragma("GCC diagnostic push") VESTIGE_GCC_PRAGMA(GCC diagnostic ignored warning) static_assert(true)
#define VESTIGE_GCC_IGNORE_END _Pragma("GCC diagnostic pop") static_assert(true)
#else
#define VESTIGE_GCC_IGNORE(warning) static_assert(true)
#define VESTIGE_GCC_IGNORE_END static_assert(true)
#endif
