// What the core asks of the compiler beyond standard C++, in the form each
// compiler family takes: GCC and Clang (clang-cl included) their attributes
// and builtins, cl.exe its own keywords, any other the portable fallback.
#pragma once

// Keeps a function out of its callers: a rare form off the frames of the
// recursive rules, so that one level of nesting costs little stack.
#if defined(__GNUC__) || defined(__clang__)
#define CORRESPONDS_NOINLINE __attribute__((noinline))
#define CORRESPONDS_ALWAYS_INLINE __attribute__((always_inline)) inline
#elif defined(_MSC_VER)
#define CORRESPONDS_NOINLINE __declspec(noinline)
#define CORRESPONDS_ALWAYS_INLINE __forceinline
#else
#define CORRESPONDS_NOINLINE
#define CORRESPONDS_ALWAYS_INLINE inline
#endif

// Whether the compiler has a builtin: cl.exe has no __has_builtin, so it
// takes the fallbacks.
#ifdef __has_builtin
#define CORRESPONDS_HAS_BUILTIN(name) __has_builtin(name)
#else
#define CORRESPONDS_HAS_BUILTIN(name) 0
#endif
