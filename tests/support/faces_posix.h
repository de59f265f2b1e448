// Face files the Linux tests draw with, from the packages the build installs.
#pragma once

namespace talvo_test {

// A Latin face: no ideographs, so that other faces lend those.
constexpr char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace talvo_test
