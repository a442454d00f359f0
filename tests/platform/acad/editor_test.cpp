/*
 * Checks the host's selection prompt and printing. acedSSGet is answered from a queue of scripted
 * Selection answers, and the set functions are used to read and free the result. acutPrintf's
 * formatting into the transcript is checked too. ask reads one prompt the way a command does and
 * frees the set, so every case can also check that no selection set stays open.
 */
#include <gtest/gtest.h>

#include "acutads.h"
#include "adslib.h"
#include "dbents.h"
#include "drawing_fixture.h"

using kvhost::Selection;

class EditorTest : public DrawingTest {};

// What a command reads from one prompt, the way a command asks: the set's members as ids.
struct Answer {
  int result = 0;
  std::vector<AcDbObjectId> ids;
};

// Returns the prompt's result code, and only on RTNORM also the members as ids in set order.
static Answer ask(const ACHAR* mode) {
  Answer a;
  ads_name ss;
  a.result = acedSSGet(mode, nullptr, nullptr, nullptr, ss);
  if (a.result != RTNORM) return a;
  // Starting at -1 means a failing length call leaves the loop with no iterations.
  Adesk::Int32 len = -1;
  EXPECT_EQ(acedSSLength(ss, &len), RTNORM);
  for (Adesk::Int32 i = 0; i < len; ++i) {
    ads_name ent;
    EXPECT_EQ(acedSSName(ss, i, ent), RTNORM);
    AcDbObjectId id;
    EXPECT_EQ(acdbGetObjectId(id, ent), Acad::eOk);
    a.ids.push_back(id);
  }
  EXPECT_EQ(acedSSFree(ss), RTNORM);
  return a;
}

TEST_F(EditorTest, ScriptedAnswersGiveTheHostsResultCodes) {
  AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  AcDbObjectId point = append(new AcDbPoint(AcGePoint3d(2, 0, 0)));
  struct Case {
    const char* name;
    Selection answer;
    const ACHAR* mode;
    int result;
    std::vector<AcDbObjectId> ids;
  };
  // A pick-box answer keeps duplicates, Enter gives RTERROR rather than an empty set, and a pick
  // containing only a null id fails with RTERROR.
  const Case cases[] = {
      {"single pick", Selection::objects({line}), ACRX_T(":S"), RTNORM, {line}},
      {"window keeps set order", Selection::objects({point, line}), ACRX_T(":S"), RTNORM,
       {point, line}},
      {"pick box picks", Selection::objects({line, point, line}), ACRX_T(":E"), RTNORM,
       {line, point, line}},
      {"empty set", Selection::empty(), ACRX_T(":E"), RTNORM, {}},
      {"enter", Selection::enter(), ACRX_T(":E"), RTERROR, {}},
      {"cancel", Selection::cancel(), ACRX_T(":S"), RTCAN, {}},
      {"error", Selection::error(RTREJ), ACRX_T(":S"), RTREJ, {}},
      {"pick of nothing pickable", Selection::objects({AcDbObjectId()}), ACRX_T(":S"), RTERROR,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvhost::queueSelection(c.answer);
    Answer a = ask(c.mode);
    EXPECT_EQ(a.result, c.result);
    EXPECT_EQ(a.ids, c.ids);
    EXPECT_EQ(kvhost::openSelectionSets(), 0);
  }
  // Each prompt records its mode string, one per case in the order asked.
  std::vector<std::wstring> modes = kvhost::selectionModes();
  ASSERT_EQ(modes.size(), std::size(cases));
  EXPECT_EQ(modes[0], L":S");
  EXPECT_EQ(modes[2], L":E");
}

TEST_F(EditorTest, UnscriptedPromptIsEnterAndSetsAreTracked) {
  ads_name ss;
  // With nothing queued, the prompt behaves as Enter.
  EXPECT_EQ(acedSSGet(ACRX_T(":E"), nullptr, nullptr, nullptr, ss), RTERROR);
  kvhost::queueSelection(Selection::empty());
  ASSERT_EQ(acedSSGet(ACRX_T(":S"), nullptr, nullptr, nullptr, ss), RTNORM);
  EXPECT_EQ(kvhost::openSelectionSets(), 1);
  ads_name member;
  // An empty set has no member at index 0.
  EXPECT_EQ(acedSSName(ss, 0, member), RTERROR);
  EXPECT_EQ(acedSSFree(ss), RTNORM);
  // A set freed once is unknown afterwards, so a second free and a length query both fail.
  EXPECT_EQ(acedSSFree(ss), RTERROR);
  Adesk::Int32 len = 0;
  EXPECT_EQ(acedSSLength(ss, &len), RTERROR);
}

TEST_F(EditorTest, ErasedEntitiesCannotBePicked) {
  AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  AcDbObjectId point = append(new AcDbPoint(AcGePoint3d(2, 0, 0)));
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(obj, line, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(obj->erase(), Acad::eOk);
  obj->close();
  kvhost::queueSelection(Selection::objects({line, point}));
  Answer a = ask(ACRX_T(":E"));
  EXPECT_EQ(a.result, RTNORM);
  // The erased line is dropped and only the point is handed over.
  EXPECT_EQ(a.ids, std::vector<AcDbObjectId>{point});
}

TEST_F(EditorTest, APickIsHandedOverEvenWhenItCannotBeOpenedNow) {
  AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  AcDbObjectId point = append(new AcDbPoint(AcGePoint3d(2, 0, 0)));
  AcDbObject* busy = nullptr;
  // The line stays open for write during the prompt, and it is still handed over.
  ASSERT_EQ(acdbOpenAcDbObject(busy, line, AcDb::kForWrite), Acad::eOk);
  // A table record is not an entity, so it is never picked.
  AcDbObjectId layerTable = acdbHostApplicationServices()->workingDatabase()->layerTableId();
  Selection pick = Selection::objects({line, layerTable, point});
  bool ran = false;
  // The hook runs as part of the prompt, before ask returns.
  pick.afterPick = [&] { ran = true; };
  kvhost::queueSelection(pick);
  Answer a = ask(ACRX_T(":S"));
  busy->close();
  EXPECT_EQ(a.result, RTNORM);
  EXPECT_EQ(a.ids, (std::vector<AcDbObjectId>{line, point}));
  EXPECT_TRUE(ran);
}

TEST_F(EditorTest, EntityNamesOfAnotherDrawingAreRefused) {
  AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  ads_name name;
  ASSERT_EQ(acdbGetAdsName(name, line), Acad::eOk);
  AcDbObjectId back;
  EXPECT_EQ(acdbGetObjectId(back, name), Acad::eOk);
  EXPECT_EQ(back, line);
  // Opening a new drawing closes the one the name was taken from, so the name no longer resolves
  // and the id is left null.
  kvhost::newDrawing();  // the name now points into a closed drawing
  EXPECT_NE(acdbGetObjectId(back, name), Acad::eOk);
  EXPECT_TRUE(back.isNull());
}

TEST_F(EditorTest, PrintfTakesWideTextAndKeepsTheTranscript) {
  acutPrintf(ACRX_T("\n Selected %s:"), ACRX_T("Surface"));
  // %s takes wide text and %hs narrow text. %5.2f of 3.14159 pads to " 3.14", giving two spaces
  // after 42.
  acutPrintf(ACRX_T(" %d %5.2f %hs %c%%"), 42, 3.14159, "narrow", L'w');
  acutPrintf(ACRX_T(" the boundary for the sruface is not closed within the tolerance: %f \n"),
             0.001);
  EXPECT_EQ(kvhost::transcript(),
            L"\n Selected Surface: 42  3.14 narrow w%"
            L" the boundary for the sruface is not closed within the tolerance: 0.001000 \n");
  std::wstring longText(5000, L'x');
  kvhost::clearTranscript();
  // The return value is the number of characters written, 5000 here, and the transcript holds all
  // of them.
  EXPECT_EQ(acutPrintf(ACRX_T("%s"), longText.c_str()), 5000);
  EXPECT_EQ(kvhost::transcript(), longText);
}
