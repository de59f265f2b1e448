// Errors thrown by the services and operations. An error keeps its kind, the
// file (or argument) it is about and its reason apart: code that decides by an
// error looks at Kind(), never at the text. The dispatcher's branch handlers
// turn any of them into "Parameter error." (or "<FAIL>" for -z); the
// uncaught-error report prints ErrorKindName(Kind()) and what().
#pragma once

#include <stdexcept>
#include <string>

namespace talvo {

enum class ErrorKind {
  InvalidNumber,       // text that is no integer
  BitmapNotValid,      // an image file that is no bitmap this tool reads
  StreamRead,          // a file ended or failed while it was read
  StreamWrite,         // a file failed while it was written
  FileOpen,            // a file that cannot be opened for reading
  FileCreate,          // a file that cannot be created
  InvalidPixelFormat,  // an operation on an image of no usable format
  OutOfResources,      // an image too large to hold
  Registry,            // a registry value that cannot be read as text
  IniFile,             // a settings file that cannot be written
  CodePage,            // a code page the system cannot convert
  Font,                // a font that cannot be found or opened
  Other,               // anything else thrown (the library's own errors)
};

// The name the console prints for a kind; never fails.
inline const char* ErrorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::InvalidNumber: return "EConvertError";
    case ErrorKind::BitmapNotValid: return "EInvalidGraphic";
    case ErrorKind::StreamRead: return "EReadError";
    case ErrorKind::StreamWrite: return "EWriteError";
    case ErrorKind::FileOpen: return "EFOpenError";
    case ErrorKind::FileCreate: return "EFCreateError";
    case ErrorKind::InvalidPixelFormat: return "EInvalidGraphicOperation";
    case ErrorKind::OutOfResources: return "EOutOfResources";
    case ErrorKind::Registry: return "ERegistryException";
    case ErrorKind::IniFile: return "EIniFileException";
    case ErrorKind::CodePage: return "ECodePageError";
    case ErrorKind::Font: return "EFontError";
    case ErrorKind::Other: break;
  }
  return "Exception";
}

class Error : public std::runtime_error {
 public:
  // subject: the file or argument the error is about, or "" for none.
  Error(ErrorKind kind, const std::string& subject, const std::string& reason)
      : std::runtime_error(Message(kind, subject, reason)),
        kind_(kind),
        subject_(subject),
        reason_(reason) {}
  Error(ErrorKind kind, const std::string& reason) : Error(kind, std::string(), reason) {}

  // The same error, said of subject (a file or argument its thrower did not
  // know): "<subject>: " before its whole sentence, whatever its kind.
  friend Error About(const std::string& subject, const Error& e) {
    return Error(e.Kind(), subject, e.what(), subject + ": " + e.what());
  }

  ErrorKind Kind() const { return kind_; }
  const std::string& Subject() const { return subject_; }
  const std::string& Reason() const { return reason_; }

 private:
  Error(ErrorKind kind, const std::string& subject, const std::string& reason,
        const std::string& sentence)
      : std::runtime_error(sentence), kind_(kind), subject_(subject), reason_(reason) {}

  // The sentence what() gives: the file named as its kind words it, or the
  // subject before the reason.
  static std::string Message(ErrorKind kind, const std::string& subject,
                             const std::string& reason) {
    if (kind == ErrorKind::FileOpen) return "Cannot open file \"" + subject + "\". " + reason;
    if (kind == ErrorKind::FileCreate) return "Cannot create file \"" + subject + "\". " + reason;
    return subject.empty() ? reason : subject + ": " + reason;
  }

  ErrorKind kind_;
  std::string subject_;
  std::string reason_;
};

Error About(const std::string& subject, const Error& e);

// Each kind is a plain function returning the error to throw, so call sites
// read `throw InvalidNumber(text)`.
inline Error InvalidNumber(const std::string& text) {
  return Error(ErrorKind::InvalidNumber, "'" + text + "' is not a valid integer value");
}
inline Error BitmapNotValid() {
  return Error(ErrorKind::BitmapNotValid, "Bitmap image is not valid");
}
inline Error StreamReadError() { return Error(ErrorKind::StreamRead, "Stream read error"); }
inline Error StreamWriteError() { return Error(ErrorKind::StreamWrite, "Stream write error"); }
inline Error FileOpenError(const std::string& path, const std::string& reason) {
  return Error(ErrorKind::FileOpen, path, reason);
}
inline Error FileCreateError(const std::string& path, const std::string& reason) {
  return Error(ErrorKind::FileCreate, path, reason);
}
inline Error InvalidPixelFormat() {
  return Error(ErrorKind::InvalidPixelFormat, "Invalid pixel format");
}
inline Error ImageTooLarge() {
  return Error(ErrorKind::OutOfResources,
               "Not enough storage is available to process this command");
}
inline Error RegistryError(const std::string& message) {
  return Error(ErrorKind::Registry, message);
}
inline Error CodePageError(const std::string& message) {
  return Error(ErrorKind::CodePage, message);
}
inline Error FontError(const std::string& message) { return Error(ErrorKind::Font, message); }

}  // namespace talvo
