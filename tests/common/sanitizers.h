#pragma once
// VANTOR_SANITIZED is defined where the code is built under AddressSanitizer, by GCC or by Clang.
#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_SANITIZED 1
#endif
#endif
