#pragma once

namespace korpel::classlib {

// Makes assistive technology read a TextView through an interface that
// converts positions in the time of one line. Safe to call more than once.
void InstallTextViewAccessibility();

}  // namespace korpel::classlib
