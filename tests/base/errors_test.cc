/*
 * Checks the error type. Each ErrorKind must have its own console name, an Error must keep its
 * kind, subject and reason apart from its what() sentence, and About must put a new subject before
 * a whole error's sentence while keeping the kind. Each table pairs an input with every expected
 * field, and each failure is labelled with the expected sentence or name.
 */
#include "base/errors.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace talvo {
namespace {

// The names are what the uncaught-error report prints: a script may match them.
TEST(ErrorKindName, EachKindHasItsOwnConsoleName) {
  const struct {
    ErrorKind kind;
    const char* name;
  } cases[] = {
      {ErrorKind::InvalidNumber, "EConvertError"},
      {ErrorKind::BitmapNotValid, "EInvalidGraphic"},
      {ErrorKind::StreamRead, "EReadError"},
      {ErrorKind::StreamWrite, "EWriteError"},
      {ErrorKind::FileOpen, "EFOpenError"},
      {ErrorKind::FileCreate, "EFCreateError"},
      {ErrorKind::InvalidPixelFormat, "EInvalidGraphicOperation"},
      {ErrorKind::OutOfResources, "EOutOfResources"},
      {ErrorKind::Registry, "ERegistryException"},
      {ErrorKind::IniFile, "EIniFileException"},
      {ErrorKind::CodePage, "ECodePageError"},
      {ErrorKind::Font, "EFontError"},
      {ErrorKind::Other, "Exception"},
  };
  std::set<std::string> seen;
  for (const auto& c : cases) {
    EXPECT_STREQ(ErrorKindName(c.kind), c.name);
    // The second field of insert is false when a name has already been seen, so two kinds sharing
    // a name fail here, labelled by the expected name.
    EXPECT_TRUE(seen.insert(ErrorKindName(c.kind)).second) << c.name;
  }
}

// what() is the sentence the user reads; kind, subject and reason stay apart.
TEST(Error, KeepsKindSubjectAndReasonApartFromItsSentence) {
  const struct {
    Error error;
    ErrorKind kind;
    const char* subject;
    const char* reason;
    const char* what;
  } cases[] = {
      {FileOpenError("a.bmp", "It is missing."), ErrorKind::FileOpen, "a.bmp", "It is missing.",
       "Cannot open file \"a.bmp\". It is missing."},
      {FileCreateError("b.bmp", "Access denied."), ErrorKind::FileCreate, "b.bmp", "Access denied.",
       "Cannot create file \"b.bmp\". Access denied."},
      {StreamReadError(), ErrorKind::StreamRead, "", "Stream read error", "Stream read error"},
      {Error(ErrorKind::StreamWrite, "c.bmp", "Stream write error (disk full)"),
       ErrorKind::StreamWrite, "c.bmp", "Stream write error (disk full)",
       "c.bmp: Stream write error (disk full)"},
      {InvalidNumber("x1"), ErrorKind::InvalidNumber, "", "'x1' is not a valid integer value",
       "'x1' is not a valid integer value"},
  };
  // From the cases, an empty subject makes what() the reason alone, file errors quote the subject
  // before the reason, and a plain Error with a subject reads "subject: reason".
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.Kind(), c.kind) << c.what;
    EXPECT_EQ(c.error.Subject(), c.subject) << c.what;
    EXPECT_EQ(c.error.Reason(), c.reason) << c.what;
    EXPECT_STREQ(c.error.what(), c.what);
  }
}

TEST(Error, AboutNamesTheSubjectBeforeTheWholeSentenceAndKeepsTheKind) {
  // The error passed in has no subject, so the given name becomes the subject and leads the
  // sentence.
  const Error named = About("ResID (argument 4)", InvalidNumber("q"));
  EXPECT_EQ(named.Kind(), ErrorKind::InvalidNumber);
  EXPECT_EQ(named.Subject(), "ResID (argument 4)");
  EXPECT_STREQ(named.what(), "ResID (argument 4): 'q' is not a valid integer value");

  // The outer subject replaces e.bmp, and the inner error's whole sentence becomes the reason, so
  // what() names both files.
  const Error opened = About("d.bmp", FileOpenError("e.bmp", "Gone."));
  EXPECT_EQ(opened.Kind(), ErrorKind::FileOpen);
  EXPECT_EQ(opened.Reason(), "Cannot open file \"e.bmp\". Gone.");
  EXPECT_STREQ(opened.what(), "d.bmp: Cannot open file \"e.bmp\". Gone.");
}

}  // namespace
}  // namespace talvo
