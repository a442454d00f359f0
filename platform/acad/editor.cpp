// The command line and the user's selections.
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <map>
#include <set>
#include <deque>

#include "acadhost.h"
#include "acutads.h"
#include "adslib.h"
#include "dbmain.h"
#include "textconv.h"

namespace {

struct EditorState {
  std::wstring transcript;
  bool echo = false;
  std::deque<kvhost::Selection> answers;
  std::vector<std::wstring> modes;
  std::map<Adesk::Int64, std::vector<AcDbObjectId>> sets;
  Adesk::Int64 nextSet = 1;
  std::set<std::wstring> lispFunctions;
};

EditorState& editor() {
  static EditorState state;
  return state;
}

// Selection set names carry this tag in their second word, entity names a database
// serial number, so that one is never taken for the other.
constexpr Adesk::Int64 kSetTag = 0x5353;

// The host's formats take wide text for %s and %c, and 8-bit text for %hs, %hc and %S;
// the C library's wide formats need %ls and %lc for wide text.
std::wstring hostFormatToC(const ACHAR* format) {
  std::wstring out;
  for (const ACHAR* p = format; *p; ++p) {
    out += *p;
    if (*p != L'%') continue;
    if (p[1] == L'%') {
      out += *++p;
      continue;
    }
    // Flags, width, precision.
    while (p[1] && std::wcschr(L"-+ #0123456789.*", p[1])) out += *++p;
    bool narrow = false, wide = false;
    if (p[1] == L'h' && (p[2] == L's' || p[2] == L'c')) {
      narrow = true;
      ++p;
    } else if (p[1] == L'l' && (p[2] == L's' || p[2] == L'c')) {
      wide = true;
      ++p;
    }
    if (!p[1]) break;
    ACHAR conv = p[1];
    if (conv == L's' || conv == L'c') {
      if (!narrow) out += L'l';
      (void)wide;
      out += *++p;
    } else if (conv == L'S' || conv == L'C') {
      out += conv == L'S' ? L's' : L'c';
      ++p;
    }
  }
  return out;
}

}  // namespace

int acutPrintf(const ACHAR* format, ...) {
  if (!format) return 0;
  std::wstring fmt = hostFormatToC(format);
  std::vector<wchar_t> buffer(256);
  int n = -1;
  // vswprintf gives no length on overflow: grow until the text fits.
  while (buffer.size() <= (1u << 24)) {
    va_list args;
    va_start(args, format);
    n = std::vswprintf(buffer.data(), buffer.size(), fmt.c_str(), args);
    va_end(args);
    if (n >= 0) break;
    buffer.resize(buffer.size() * 4);
  }
  if (n < 0) return 0;
  std::wstring text(buffer.data(), static_cast<size_t>(n));
  EditorState& ed = editor();
  ed.transcript += text;
  if (ed.echo) {
    std::string utf8 = kvWideToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
  }
  return n;
}

std::wstring kvhost::transcript() { return editor().transcript; }
void kvhost::clearTranscript() { editor().transcript.clear(); }
void kvhost::setTranscriptEcho(bool echo) { editor().echo = echo; }

// ---------------------------------------------------------------------------------------
// Selections

kvhost::Selection kvhost::Selection::objects(const std::vector<AcDbObjectId>& ids) {
  Selection s;
  s.kind = kObjects;
  s.ids = ids;
  s.result = RTNORM;
  return s;
}
kvhost::Selection kvhost::Selection::empty() {
  Selection s;
  s.kind = kEmpty;
  s.result = RTNORM;
  return s;
}
kvhost::Selection kvhost::Selection::enter() {
  Selection s;
  s.kind = kEnter;
  s.result = RTERROR;
  return s;
}
kvhost::Selection kvhost::Selection::cancel() {
  Selection s;
  s.kind = kCancel;
  s.result = RTCAN;
  return s;
}
kvhost::Selection kvhost::Selection::error(int code) {
  Selection s;
  s.kind = kError;
  s.result = code;
  return s;
}

void kvhost::queueSelection(const Selection& answer) { editor().answers.push_back(answer); }
void kvhost::clearSelections() { editor().answers.clear(); }
int kvhost::pendingSelections() { return static_cast<int>(editor().answers.size()); }
std::vector<std::wstring> kvhost::selectionModes() { return editor().modes; }
void kvhost::clearSelectionModes() { editor().modes.clear(); }
int kvhost::openSelectionSets() { return static_cast<int>(editor().sets.size()); }

int acedSSGet(const ACHAR* str, const void* pt1, const void* pt2, const struct resbuf* filter,
              ads_name ss) {
  EditorState& ed = editor();
  std::wstring mode = str ? str : L"";
  ed.modes.push_back(mode);
  if (pt1 || pt2 || filter) return RTREJ;
  if (!(mode.empty() || mode == L":S" || mode == L":E" || mode == L":S:E" || mode == L":E:S"))
    return RTREJ;
  kvhost::Selection answer = kvhost::Selection::enter();
  if (!ed.answers.empty()) {
    answer = ed.answers.front();
    ed.answers.pop_front();
  }
  if (answer.kind == kvhost::Selection::kObjects || answer.kind == kvhost::Selection::kEmpty) {
    // Only entities of the working database that are not erased can be picked. An
    // entity open for writing elsewhere is picked all the same: the host selects what it
    // sees, and whoever opens the pick learns that it cannot be opened.
    std::vector<AcDbObjectId> picked;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    for (const AcDbObjectId& id : answer.ids) {
      if (!kvhost::isEntity(id) || id.database() != db || id.isErased()) continue;
      picked.push_back(id);
    }
    // A pick that finds nothing is the same as pressing Enter.
    if (answer.kind == kvhost::Selection::kObjects && picked.empty()) return RTERROR;
    Adesk::Int64 name = ed.nextSet++;
    ed.sets[name] = picked;
    ss[0] = name;
    ss[1] = kSetTag;
    if (answer.afterPick) answer.afterPick();
    return RTNORM;
  }
  return answer.result == RTNORM ? RTERROR : answer.result;
}

namespace {
std::vector<AcDbObjectId>* setOf(const ads_name sname) {
  if (!sname || sname[1] != kSetTag) return nullptr;
  auto it = editor().sets.find(sname[0]);
  return it == editor().sets.end() ? nullptr : &it->second;
}
}  // namespace

int acedSSLength(const ads_name sname, Adesk::Int32* len) {
  std::vector<AcDbObjectId>* set = setOf(sname);
  if (!set || !len) return RTERROR;
  *len = static_cast<Adesk::Int32>(set->size());
  return RTNORM;
}

int acedSSName(const ads_name ss, Adesk::Int32 i, ads_name entres) {
  std::vector<AcDbObjectId>* set = setOf(ss);
  if (!set || i < 0 || static_cast<size_t>(i) >= set->size()) return RTERROR;
  return acdbGetAdsName(entres, (*set)[static_cast<size_t>(i)]) == Acad::eOk ? RTNORM : RTERROR;
}

int acedSSFree(const ads_name sname) {
  if (!setOf(sname)) return RTERROR;
  editor().sets.erase(sname[0]);
  return RTNORM;
}

// ---------------------------------------------------------------------------------------
// LISP functions

namespace {
int gFunCode = RTERROR;
}

int acedDefun(const ACHAR* sname, short) {
  if (!sname || !*sname) return RTERROR;
  editor().lispFunctions.insert(sname);
  return RTNORM;
}

int acedUndef(const ACHAR* sname, short) {
  if (!sname) return RTERROR;
  return editor().lispFunctions.erase(sname) ? RTNORM : RTERROR;
}

int acedGetFunCode() { return gFunCode; }

int kvhost::definedLispFunctions() { return static_cast<int>(editor().lispFunctions.size()); }
