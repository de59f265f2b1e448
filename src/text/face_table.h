// The scripts that font character sets name, and the Linux families that stand
// in for the Windows face names that settings files use.
#pragma once

#include <string>
#include <vector>

namespace talvo {

// Latin stands for every script without a face table of its own (Cyrillic,
// Greek, Thai, ...): for those the named face or fontconfig's match is used.
enum class Script { kLatin, kJapanese, kKorean, kTraditionalChinese, kSimplifiedChinese };

// The script of a code page's text: 932 Japanese, 949 and 1361 Korean, 950
// Traditional and 936 Simplified Chinese, Latin for all others. Never fails.
Script ScriptOfCodePage(int code_page);

// "Japanese", "Korean", "Traditional Chinese", "Simplified Chinese", "Latin";
// never fails.
const char* ScriptName(Script script);

// The Debian package that brings a face for the script; empty for Latin.
// Never fails.
const char* FacePackageForScript(Script script);

// The family that FacePackageForScript's package installs (the face the Linux
// settings file names for the script); empty for Latin. Never fails.
const char* FamilyOfFacePackage(Script script);

// The optional Windows feature that adds the script's faces beyond those every
// Windows has (its language's supplemental fonts), as Settings lists it; empty
// for Latin. Never fails.
const char* SupplementalFontsFeature(Script script);

// True when the table knows the name (compared as SameFamilyName) as one of
// Windows' own faces made for the script. Never fails.
bool IsWindowsFaceOfScript(const std::string& name, Script script);

// The families to try, best first, for a face name (compared ignoring case and
// blanks) that draws text of a script. A name of the script's own gives its
// stand-ins; a name of another script, or for a CJK script an unknown or empty
// name, gives the script's faces of the same design (Gothic/Hei/sans, or
// Mincho/Ming/Sun/serif). Empty for a Latin-script request with an unknown
// name, which is left to fontconfig. Never fails.
std::vector<std::string> StandInFamilies(const std::string& name, Script script);

// Every family the table knows for a script, best first: the order in which
// faces of the same script are tried for characters the chosen face lacks.
// Empty for Latin. Never fails.
std::vector<std::string> ScriptFamilies(Script script);

// The Latin faces of the table, then the faces of every script but this one:
// the last faces tried for a character that the chosen face and its script's
// faces lack (a symbol, a character of another script). Never fails.
std::vector<std::string> OtherScriptFamilies(Script script);

// True when two family names are the same, ignoring ASCII case and blanks, as
// fontconfig compares them. Never fails.
bool SameFamilyName(const std::string& a, const std::string& b);

}  // namespace talvo
