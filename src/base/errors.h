// Error kinds thrown by the services and operations. The dispatcher's branch
// handlers turn any of them into "Parameter error." (or "<FAIL>" for -z); the
// uncaught-error report prints Kind() and what().
#pragma once

#include <stdexcept>
#include <string>

namespace talvo {

class Error : public std::runtime_error {
 public:
  Error(const char* kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  const char* Kind() const { return kind_; }

 private:
  const char* kind_;
};

// Each kind is a plain function returning the error to throw, so call sites
// read `throw InvalidNumber(text)`.
inline Error InvalidNumber(const std::string& text) {
  return Error("EConvertError", "'" + text + "' is not a valid integer value");
}
inline Error BitmapNotValid() { return Error("EInvalidGraphic", "Bitmap image is not valid"); }
inline Error StreamReadError() { return Error("EReadError", "Stream read error"); }
inline Error StreamWriteError() { return Error("EWriteError", "Stream write error"); }
inline Error FileOpenError(const std::string& path, const std::string& reason) {
  return Error("EFOpenError", "Cannot open file \"" + path + "\". " + reason);
}
inline Error FileCreateError(const std::string& path, const std::string& reason) {
  return Error("EFCreateError", "Cannot create file \"" + path + "\". " + reason);
}
inline Error InvalidPixelFormat() {
  return Error("EInvalidGraphicOperation", "Invalid pixel format");
}
inline Error ImageTooLarge() {
  return Error("EOutOfResources", "Not enough storage is available to process this command");
}
inline Error RegistryError(const std::string& message) {
  return Error("ERegistryException", message);
}
inline Error IniFileError(const std::string& message) {
  return Error("EIniFileException", message);
}
inline Error CodePageError(const std::string& message) { return Error("ECodePageError", message); }
inline Error FontError(const std::string& message) { return Error("EFontError", message); }

}  // namespace talvo
