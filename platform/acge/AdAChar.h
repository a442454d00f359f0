// The host's character type: wide characters throughout.
#pragma once

#include <cwchar>

typedef wchar_t ACHAR;

#ifndef _T
#define _T_HELPER(x) L##x
#define _T(x) _T_HELPER(x)
#endif

#ifndef ACRX_T
#define ACRX_T_HELPER(x) L##x
#define ACRX_T(x) ACRX_T_HELPER(x)
#endif
