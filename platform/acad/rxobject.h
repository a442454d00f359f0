// Run-time class information of the host's objects: every class has a descriptor
// (desc()), every object answers isA() and isKindOf().
#pragma once

#include "AdAChar.h"

class AcRxClass {
 public:
  AcRxClass(const ACHAR* name, const AcRxClass* parent) : mName(name), mParent(parent) {}
  const ACHAR* name() const { return mName; }
  const AcRxClass* myParent() const { return mParent; }
  // True when this class is cls or derives from it.
  bool isDerivedFrom(const AcRxClass* cls) const {
    for (const AcRxClass* c = this; c; c = c->mParent)
      if (c == cls) return true;
    return false;
  }

 private:
  const ACHAR* mName;
  const AcRxClass* mParent;
};

class AcRxObject {
 public:
  virtual ~AcRxObject() = default;
  static AcRxClass* desc();
  static AcRxObject* cast(const AcRxObject* p) { return const_cast<AcRxObject*>(p); }
  virtual AcRxClass* isA() const { return desc(); }
  bool isKindOf(const AcRxClass* cls) const { return isA()->isDerivedFrom(cls); }
};

// Declares the run-time class members of a class derived from AcRxObject.
#define ACRX_DECLARE_MEMBERS(CLASS)                                                    \
 public:                                                                               \
  static AcRxClass* desc();                                                            \
  static CLASS* cast(const AcRxObject* p) {                                            \
    return p && p->isKindOf(CLASS::desc()) ? static_cast<CLASS*>(const_cast<AcRxObject*>(p)) \
                                           : nullptr;                                  \
  }                                                                                    \
  AcRxClass* isA() const override { return desc(); }

// Defines them, naming the parent class.
#define ACRX_DEFINE_MEMBERS(CLASS, PARENT)                 \
  AcRxClass* CLASS::desc() {                               \
    static AcRxClass cls(ACRX_T(#CLASS), PARENT::desc()); \
    return &cls;                                           \
  }
