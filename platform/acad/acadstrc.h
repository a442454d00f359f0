// Status codes of the host's database and application services.
#pragma once

namespace Acad {
// Each value is set explicitly, with gaps between the groups: ids from 20, erasure and open states
// from 30, transactions from 40, files from 50, geometry from 60 and DXF codes at 70. Only eOk is
// zero, so a zero status means success.
enum ErrorStatus {
  eOk = 0,
  eNotImplementedYet = 1,
  eNotApplicable = 2,
  eInvalidInput = 3,
  eAmbiguousInput = 4,
  eAmbiguousOutput = 5,
  eOutOfMemory = 6,
  eBufferTooSmall = 7,
  eInvalidOpenState = 8,
  eEntityInInactiveLayout = 9,
  eDuplicateKey = 10,
  eKeyNotFound = 11,
  eInvalidIndex = 12,
  eNullObjectId = 20,
  eNullObjectPointer = 21,
  eNullEntityPointer = 22,
  eNotInDatabase = 23,
  eNoDatabase = 24,
  eAlreadyInDb = 25,
  eWasErased = 30,
  eWasOpenForRead = 31,
  eWasOpenForWrite = 32,
  eWasNotOpenForWrite = 33,
  eAtMaxReaders = 34,
  eNotOpenForWrite = 35,
  eNoActiveTransactions = 40,
  eNotTopTransaction = 41,
  eFileAccessErr = 50,
  eFileNotFound = 51,
  eDegenerateGeometry = 60,
  eCannotScaleNonUniformly = 61,
  eInvalidDxfCode = 70,
};
}  // namespace Acad
