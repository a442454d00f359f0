// The host's editor functions of the classic interface: result codes and selection sets.
#pragma once

#include "adesk.h"
#include "AdAChar.h"

// Result codes.
#define RTNONE 5000
#define RTREAL 5001
#define RTPOINT 5002
#define RTSHORT 5003
#define RTSTR 5005
#define RTENAME 5006
#define RTPICKS 5007
#define RT3DPOINT 5009
#define RTLONG 5010
#define RTNORM 5100
#define RTERROR (-5001)
#define RTCAN (-5002)
#define RTREJ (-5003)
#define RTFAIL (-5004)
#define RTKWORD (-5005)

// Names of entities and selection sets.
typedef Adesk::Int64 ads_name[2];
typedef double ads_point[3];

struct resbuf;

// Asks the user for a selection set. Modes: null (ordinary selection), ":S" (one pick or
// one window, then the selection ends), ":E" (everything in the pick box, until the user
// ends). pt1, pt2 and filter are not supported and must be null. Answers RTNORM only when
// a set was made.
int acedSSGet(const ACHAR* str, const void* pt1, const void* pt2, const struct resbuf* filter,
              ads_name ss);
int acedSSLength(const ads_name sname, Adesk::Int32* len);
int acedSSName(const ads_name ss, Adesk::Int32 i, ads_name entres);
int acedSSFree(const ads_name sname);

// LISP functions of an application, defined per drawing.
int acedDefun(const ACHAR* sname, short funcno);
int acedUndef(const ACHAR* sname, short funcno);
// The function code of the LISP function being invoked (during the invoke message),
// or RTERROR outside it.
int acedGetFunCode();
